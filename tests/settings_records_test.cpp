// The gas and the gradient factors where a user finds them later: the setting
// lines of profile files, the log header, the extension row's texts and the
// mark of the NDL rows beyond the maximum operating depth.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "display/settings_row.h"
#include "model/sample_view.h"
#include "records/log_file.h"
#include "records/profile_file.h"
#include "state/run_state.h"
#include "test_support.h"

namespace {

DecoSettings settings_of(double oxygen_percent, double limit_atm, double low, double high)
{
    DecoSettings deco;
    if (oxygen_percent > 0) {
        deco.gas.oxygen_percent = oxygen_percent;
        deco.gas.ppo2_limit_atm = limit_atm;
        deco.gas_set = true;
    }
    if (low > 0) {
        deco.gradient.low_percent = low;
        deco.gradient.high_percent = high;
        deco.gradient_set = true;
    }
    return deco;
}

TEST(ProfileSettings, LinesAfterTheUnitLineSetTheGasAndTheFactors)
{
    const struct {
        const char* name;
        const char* text;
        DecoSettings expected;
        float first_depth;  // of the record that follows; -1: none
    } cases[] = {
        {"both after the unit line", "u:ft:1.0000\nx:32\ng:30:85\n100.0 20\n", settings_of(32, 1.4, 30, 85), 100.0f},
        {"gas and limit without a unit line", "x:36:1.6\n60 10\n", settings_of(36, 1.6, 0, 0), 60.0f},
        {"any order, blanks at the ends of the lines", "g:40:80 \r\n  x:32.5\n\n30 5\n", settings_of(32.5, 1.4, 40, 80),
         30.0f},
        {"an older profile", "u:m:0.3048\n18.0 10\n", settings_of(0, 0, 0, 0), 18.0f},
        {"settings and no record", "x:32\n", settings_of(32, 1.4, 0, 0), -1.0f},
        {"an empty file", "", settings_of(0, 0, 0, 0), -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.text);
        DepthUnits units;
        read_profile_units(file.get(), units);
        DecoSettings deco;
        ProfileSettingsError error;
        ASSERT_TRUE(read_profile_settings(file.get(), deco, error)) << error.line << ": " << error.message;
        EXPECT_EQ(deco.gas_set, c.expected.gas_set);
        EXPECT_EQ(deco.gas.oxygen_percent, c.expected.gas.oxygen_percent);
        EXPECT_EQ(deco.gas.ppo2_limit_atm, c.expected.gas.ppo2_limit_atm);
        EXPECT_EQ(deco.gradient_set, c.expected.gradient_set);
        EXPECT_EQ(deco.gradient.low_percent, c.expected.gradient.low_percent);
        EXPECT_EQ(deco.gradient.high_percent, c.expected.gradient.high_percent);
        ProfileRecord record;
        int64_t line = 0;
        const ProfileRecordResult result = read_profile_record(file.get(), record, line);
        if (c.first_depth < 0) {
            EXPECT_EQ(result, ProfileRecordResult::end_of_file);
        } else {
            ASSERT_EQ(result, ProfileRecordResult::record);
            EXPECT_EQ(record.depth, c.first_depth);
        }
    }
}

TEST(ProfileSettings, BadSettingLinesAreRefusedWithTheirLine)
{
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"u:ft:1.0000\nx:20\n60 10\n", 2, "x: line: the oxygen percentage must be from 21 to 100"},
        // A NUL byte would cut "32junk" to "32" unseen.
        {std::string("x:32\0junk\n", 10), 1, "x: line: the line holds a NUL byte"},
        {"x:32:1.8\n", 1, "x: line: the ppO2 limit must be from 1.0 to 1.6"},
        {"u:ft:1.0000\nx:32\ng:\n", 3, "g: line: expected LOW:HIGH"},
        {"g:85:30\n60 10\n", 1, "g: line: the factors must be percentages with 1 <= LOW <= HIGH <= 100"},
        {"x:EAN32\n", 1, "x: line: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextFile file(c.text);
        DepthUnits units;
        read_profile_units(file.get(), units);
        DecoSettings deco;
        ProfileSettingsError error;
        EXPECT_FALSE(read_profile_settings(file.get(), deco, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_STREQ(error.message, c.message);
    }

    // A word that only begins like a setting line is left to the records.
    TextFile file("u:ft:1.0000\nxyz 10\n");
    DepthUnits units;
    read_profile_units(file.get(), units);
    DecoSettings deco;
    ProfileSettingsError error;
    EXPECT_TRUE(read_profile_settings(file.get(), deco, error));
    ProfileRecord record;
    int64_t line = 0;
    EXPECT_EQ(read_profile_record(file.get(), record, line), ProfileRecordResult::unreadable);
    EXPECT_EQ(line, 2);
}

TEST(ProfileSettings, WrittenOnlyForTheSettingsChosenAndReadBackTheSame)
{
    const struct {
        DecoSettings deco;
        const char* text;
    } cases[] = {
        {settings_of(0, 0, 0, 0), ""},
        {settings_of(32, 1.4, 0, 0), "x:32\n"},
        {settings_of(21, 1.4, 0, 0), "x:21\n"},
        {settings_of(32.5, 1.6, 0, 0), "x:32.5:1.6\n"},
        {settings_of(0, 0, 30, 85), "g:30:85\n"},
        {settings_of(36, 1.4, 100, 100), "x:36\ng:100:100\n"},
        {settings_of(33.3333333333333, 1.45, 12.5, 87.5), "x:33.3333333333333:1.45\ng:12.5:87.5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextFile file("");
        write_profile_settings(file.get(), c.deco);
        EXPECT_EQ(file.contents(), c.text);
        std::rewind(file.get());
        DecoSettings read;
        ProfileSettingsError error;
        ASSERT_TRUE(read_profile_settings(file.get(), read, error)) << error.message;
        EXPECT_EQ(read.gas_set, c.deco.gas_set);
        EXPECT_EQ(read.gas.oxygen_percent, c.deco.gas.oxygen_percent);
        EXPECT_EQ(read.gas.ppo2_limit_atm, c.deco.gas.ppo2_limit_atm);
        EXPECT_EQ(read.gradient_set, c.deco.gradient_set);
        EXPECT_EQ(read.gradient.low_percent, c.deco.gradient.low_percent);
        EXPECT_EQ(read.gradient.high_percent, c.deco.gradient.high_percent);
    }
}

TEST(LogHeaderSettings, GasAndFactorsFollowTheSamplePeriod)
{
    const struct {
        DecoSettings deco;
        const char* first_line;
    } cases[] = {
        {settings_of(0, 0, 0, 0), "Model: m.model   Sample period: 1.000000 min\n"},
        {settings_of(32, 1.4, 0, 0), "Model: m.model   Sample period: 1.000000 min   Gas: EAN32   ppO2 limit: 1.4\n"},
        {settings_of(21, 1.6, 0, 0), "Model: m.model   Sample period: 1.000000 min   Gas: Air   ppO2 limit: 1.6\n"},
        {settings_of(0, 0, 30, 85), "Model: m.model   Sample period: 1.000000 min   GF: 30/85\n"},
        {settings_of(32, 1.4, 30, 85),
         "Model: m.model   Sample period: 1.000000 min   Gas: EAN32   ppO2 limit: 1.4   GF: 30/85\n"},
    };
    for (const auto& c : cases) {
        RunState run;
        std::snprintf(run.model_name, sizeof run.model_name, "m.model");
        run.sample_period = 1.0f;
        run.deco = c.deco;
        CompartmentTable table = table_of({{5, 104, 26.07f}});
        TextFile file("");
        write_log_header(file.get(), run, table);
        EXPECT_EQ(file.contents(), std::string(c.first_line) + "\nDepth\t% Allowed Nitrogen\n(ft)\tc01   \n");
    }
}

// The view of an empty table at depth_ft with settings, over an axis of 11
// rows 20 ft apart.
std::unique_ptr<SampleView> view_at(const DecoSettings& settings, float depth_ft)
{
    auto view = std::make_unique<SampleView>();
    LimitState limits;
    const AxisRows axis {11, 20.0f, 1.0f};
    compute_sample_view(table_of({}), static_cast<float>(inspired_pressure(depth_ft, settings.gas)), axis, 1.0f, limits,
                        *view, settings, depth_ft);
    return view;
}

TEST(SettingsRow, TextsOfTheGasTheFactorsAndTheWarning)
{
    const struct {
        const char* name;
        DecoSettings deco;
        float depth_ft;
        const char* gas;
        const char* gradient;
        const char* warning;
    } cases[] = {
        {"EAN32 within its operating depth", settings_of(32, 1.4, 0, 0), 100.0f, "EAN32", "", ""},
        {"EAN32 beyond it", settings_of(32, 1.4, 0, 0), 120.0f, "EAN32", "", "ppO2 1.48"},
        {"EAN32 to 1.6", settings_of(32, 1.6, 0, 0), 120.0f, "EAN32", "", ""},
        {"air beyond 1.4", settings_of(21, 1.4, 0, 0), 190.0f, "Air", "", "ppO2 1.42"},
        {"factors only", settings_of(0, 0, 30, 85), 190.0f, "", "GF 30/85", ""},
        {"both", settings_of(40, 1.4, 42.5, 100), 90.0f, "EAN40", "GF 42.5/100", "ppO2 1.49"},
        {"an absurd depth", settings_of(100, 1.4, 0, 0), 10000.0f, "EAN100", "", "ppO2 304.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRowTexts texts;
        build_settings_row_texts(c.deco, *view_at(c.deco, c.depth_ft), texts);
        EXPECT_STREQ(texts.gas, c.gas);
        EXPECT_STREQ(texts.gradient, c.gradient);
        EXPECT_STREQ(texts.ppo2_warning, c.warning);
        EXPECT_TRUE(settings_row_shown(c.deco, SampleView {}));
    }
    EXPECT_FALSE(settings_row_shown(DecoSettings {}, SampleView {}));
}

// The conventions and the gas's name of one sample after another: each text
// is that of its own sample's rates, stop step, unit and gas, whatever the
// samples before showed (the same values again, others, a value that differs
// only in its sign, the same rates in another unit).
TEST(SettingsRow, TextsFollowEachSamplesConventionsAndGas)
{
    BreathingGas trimix;
    trimix.oxygen_percent = 18.0;
    trimix.helium_percent = 45.0;
    BreathingGas nitrox;
    nitrox.oxygen_percent = 50.0;
    BreathingGas nitrox_to_1_6 = nitrox;
    nitrox_to_1_6.ppo2_limit_atm = 1.6;
    const struct {
        double ascent_rate;
        double descent_rate;
        double stop_step;
        const char* unit_name;
        BreathingGas gas;
        const char* conventions;
        const char* gas_text;
    } samples[] = {
        {10.0, 20.0, 3.0, "m", trimix, "10/20 m/min, 3 m stops", "Tx18/45"},
        {10.0, 20.0, 3.0, "m", trimix, "10/20 m/min, 3 m stops", "Tx18/45"},
        {9.0, 20.0, 3.0, "m", nitrox, "9/20 m/min, 3 m stops", "EAN50"},
        {9.0, 20.0, 3.0, "ft", nitrox_to_1_6, "9/20 ft/min, 3 ft stops", "EAN50"},
        {0.0, 0.0, 0.0, "ft", BreathingGas {}, "0 ft stops", "Air"},
        {0.0, 0.0, -0.0, "ft", BreathingGas {}, "-0 ft stops", "Air"},
        {10.0, 20.0, 3.0, "m", trimix, "10/20 m/min, 3 m stops", "Tx18/45"},
        {10.0, 20.0, 3.0, "a unit far longer than any the options allow, to the end of its field",
         trimix, "10/20 a unit far longer than any the options allow, to the end of its field/min, 3 a", "Tx18/45"},
        {10.0, 20.0, 3.0, "m", trimix, "10/20 m/min, 3 m stops", "Tx18/45"},
    };
    DecoSettings deco;
    deco.gas_set = true;
    auto view = std::make_unique<SampleView>();
    view->conventions_shown = true;
    view->gas_shown = true;
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.conventions);
        view->ascent_rate = sample.ascent_rate;
        view->descent_rate = sample.descent_rate;
        view->stop_step = sample.stop_step;
        view->shown_gas = sample.gas;
        SettingsRowTexts texts;
        build_settings_row_texts(deco, *view, texts, sample.unit_name);
        EXPECT_EQ(std::string(texts.conventions), std::string(sample.conventions).substr(0, CONVENTIONS_FIELD_WIDTH));
        EXPECT_STREQ(texts.gas, sample.gas_text);
    }
}

TEST(SettingsRow, NdlRowsBeyondTheOperatingDepthAreMarked)
{
    const struct {
        const char* name;
        DecoSettings deco;
        std::string marks;  // rows of 0 to 200 ft: 'x' beyond the operating depth
        bool shown;
    } cases[] = {
        {"EAN32: beyond 111.4 ft", settings_of(32, 1.4, 0, 0), "      xxxxx", true},
        {"EAN32 to 1.6 atm: beyond 132 ft", settings_of(32, 1.6, 0, 0), "       xxxx", true},
        {"air with -x: beyond 187 ft", settings_of(21, 1.4, 0, 0), "          x", true},
        {"air without -x: no marks", settings_of(0, 0, 0, 0), "           ", false},
        {"factors alone: no marks", settings_of(0, 0, 30, 85), "           ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SampleView> view = view_at(c.deco, 0.0f);
        ASSERT_EQ(view->axis_row_count, 11);
        std::string marks;
        for (int row = 0; row < view->axis_row_count; ++row)
            marks += view->beyond_operating_depth_by_row[row] ? 'x' : ' ';
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(view->gas_shown, c.shown);
    }
}

}  // namespace
