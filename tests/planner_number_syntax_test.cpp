// The planner options and a profile's convention lines read their numbers as
// every other option does: a sign, digits, a point and digits, and nothing
// else (no hexadecimal, no exponent, no blanks); the convention lines a run
// writes read back under that syntax whatever the value.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/decimal_number.h"
#include "model/planner_settings.h"
#include "records/profile_file.h"
#include "test_support.h"

namespace {

TEST(PlannerNumberSyntax, OptionsRefuseHexadecimalExponentsAndBlanks)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.profile", "40 20\n");
    const std::vector<std::string> base = {"-m", "zhl16c", "-u", "m", "--plan", "40:20"};
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--ascent-rate", "0x10"},
         "decosim: --ascent-rate 0x10: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--planner", "--descent-rate=1e1"},
         "decosim: --descent-rate 1e1: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--altitude", "3e3"}, "decosim: --altitude 3e3: the altitude must be a number of metres from 0 to 6000\n"},
        {{"--surface-pressure", "0x1p0"},
         "decosim: --surface-pressure 0x1p0: the surface pressure must be a number of bar from 0.5 to 1.1\n"},
        {{"--water", "1.02e0"},
         "decosim: --water 1.02e0: the water must be salt, fresh, en13319 or a density of 0.9 to 1.3 kg/l\n"},
        {{"--stop-step", " 3"}, "decosim: --stop-step  3: the stop step must be a number of m from 0.1 to 100\n"},
        {{"--last-stop", "INF"}, "decosim: --last-stop INF: the last stop must be a number of m from 0.1 to 100\n"},
        {{"--water-vapour", "6.27E-2"},
         "decosim: --water-vapour 6.27E-2: the water vapour must be a number of bar from 0 to 0.1\n"},
        {{"--planner", "--deco-ppo2", "0x1"},
         "decosim: --deco-ppo2 0x1: the ppO2 limit must be a number of atm from 1 to 1.6\n"},
    };
    for (const auto& c : cases)
        expect_refused_leaving(with(base, c.arguments), directory, c.error, "dive.profile", "40 20\n");
    // The same values written plainly are taken.
    const CommandResult plain = run_decosim(with(
        base, {"--ascent-rate", "16", "--altitude", "3000", "--water", "1.02", "--planner", "--water-vapour", ".0627"}));
    EXPECT_EQ(plain.status, 0) << plain.error_output;
}

TEST(PlannerNumberSyntax, ConventionLinesRefuseHexadecimalAndExponents)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"c:ascent-rate=0x10",
         "decosim: in.prof: c: lines: --ascent-rate 0x10: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {"c:altitude=3e3",
         "decosim: in.prof: c: lines: --altitude 3e3: the altitude must be a number of metres from 0 to 6000\n"},
        {"c:stop-step=3.0e0",
         "decosim: in.prof: c: lines: --stop-step 3.0e0: the stop step must be a number of m from 0.1 to 100\n"},
    };
    for (const auto& c : cases) {
        const std::string profile = "u:m:0.3048\nc:planner\n" + c.line + "\n40 20\n";
        directory.write("in.prof", profile);
        expect_refused_leaving({"-m", "zhl16c", "-p", "in.prof", "--batch"}, directory, c.error, "in.prof", profile);
    }
}

// Each value of a convention line as the reader takes it: the text after "="
// of every "c:NAME=VALUE" line.
std::vector<double> convention_values(const std::string& lines)
{
    std::vector<double> values;
    for (const std::string& line : lines_of(lines)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        // A gas: its switch depth after '@'.
        const std::size_t at = value.find('@');
        if (at != std::string::npos)
            value = value.substr(at + 1);
        double read = 0.0;
        EXPECT_TRUE(read_decimal_number(value.c_str(), read)) << line;
        values.push_back(read);
    }
    return values;
}

// Values whose shortest exact text takes an exponent are written without one,
// to the same double.
TEST(PlannerNumberSyntax, ConventionLinesAreWrittenWithoutExponents)
{
    PlannerSettings settings;
    settings.water_vapour_bar = 0.00001;
    settings.surface_pressure_bar = 1.0 / 3.0;
    settings.stop_step = 3.0;
    settings.last_stop = 3.0;
    settings.end_limit = default_end_limit(settings.depth_unit_m);
    settings.deco_gas_count = 1;
    settings.deco_gas[0].gas.oxygen_percent = 50.0;
    settings.deco_gas[0].switch_depth = 0.00002;
    ConventionsText text;
    format_conventions(text, settings, "c:", "\n");
    const std::vector<double> values = convention_values(text.text);
    ASSERT_EQ(values.size(), 6u) << text.text;
    EXPECT_EQ(values[0], 0.00001);
    EXPECT_EQ(values[1], 1.0 / 3.0);
    EXPECT_EQ(values[5], 0.00002);
}

}  // namespace
