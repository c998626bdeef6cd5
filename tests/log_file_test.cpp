// The log file: its header and one line per sample with the depth and every
// compartment's loading or pressure.

#include "records/log_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "model/compartments.h"
#include "state/run_state.h"
#include "test_support.h"

namespace {

// Runs a writer on a temporary file and returns what it wrote.
template<typename Writer> std::string written_by(Writer write)
{
    FILE* file = std::tmpfile();
    if (file == nullptr)
        throw std::runtime_error("tmpfile failed");
    write(file);
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::getc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

RunState run_with_model(const char* model_name, float sample_period)
{
    RunState run;
    std::snprintf(run.model_name, sizeof run.model_name, "%s", model_name);
    run.sample_period = sample_period;
    return run;
}

// n compartments at surface saturation with distinct M-values.
CompartmentTable saturated_table(int n)
{
    CompartmentTable table;
    saturate_at_surface(table);
    table.compartment_count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i)
        table.m_value[i] = 52.0f + 4.0f * i;
    return table;
}

std::string header_of(const RunState& run, const CompartmentTable& table)
{
    return written_by([&](FILE* file) { write_log_header(file, run, table); });
}

std::string sample_of(const RunState& run, const CompartmentTable& table)
{
    return written_by([&](FILE* file) { write_log_sample(file, run, table); });
}

// The model line, an empty line, the column titles in the form and unit in
// force, and one six-character label per compartment.
TEST(WriteLogHeader, ModelLineTitlesAndLabels)
{
    struct Case {
        const char* name;
        const char* model_name;
        float sample_period;
        int16_t log_pressures;
        DepthUnits units;
        int compartments;
        std::string header;
    };
    const Case cases[] = {
        {"percentages in the default unit", "m.model", 1.0f, 0, DepthUnits {}, 3,
         "Model: m.model   Sample period: 1.000000 min\n\n"
         "Depth\t% Allowed Nitrogen\n"
         "(ft)\tc01   c02   c03   \n"},
        {"pressures in the display unit", "air.model", 0.5f, 1, units_of("m", 0.3048f), 2,
         "Model: air.model   Sample period: 0.500000 min\n\n"
         "Depth\tCompartment pressures (m sea water abs.)\n"
         "(m)\tc01   c02   \n"},
        {"no compartments", "", 2.25f, 0, DepthUnits {}, 0,
         "Model:    Sample period: 2.250000 min\n\n"
         "Depth\t% Allowed Nitrogen\n"
         "(ft)\t\n"},
        {"two-digit labels", "", 2.25f, 0, DepthUnits {}, 12,
         "Model:    Sample period: 2.250000 min\n\n"
         "Depth\t% Allowed Nitrogen\n"
         "(ft)\tc01   c02   c03   c04   c05   c06   c07   c08   c09   c10   c11   c12   \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunState run = run_with_model(c.model_name, c.sample_period);
        run.log_pressures = c.log_pressures;
        run.units = c.units;
        EXPECT_EQ(header_of(run, saturated_table(c.compartments)), c.header);
    }
}

TEST(WriteLogSample, SurfaceSaturationLogsZeroPercent)
{
    const RunState run = run_with_model("m.model", 1.0f);
    EXPECT_EQ(sample_of(run, saturated_table(3)), "0.0\t0     0     0     \n");
}

TEST(WriteLogSample, PercentagesTruncatedTowardZero)
{
    RunState run = run_with_model("m.model", 1.0f);
    run.depth_ft = 99.96f;
    CompartmentTable table = saturated_table(5);
    table.m_value[0] = 126.07f;
    table.n2_pressure[0] = 125.97f;  // 99.9 % of the margin
    table.m_value[1] = 52.0f;
    table.n2_pressure[1] = 52.0f;  // exactly at the M-value
    table.m_value[2] = 52.0f;
    table.n2_pressure[2] = 20.0f;  // below surface saturation: -23.4 %
    table.m_value[3] = 27.07f;
    table.n2_pressure[3] = 2026.07f;  // 200000 %: wider than five characters
    table.m_value[4] = 52.0f;
    table.n2_pressure[4] = 39.035f;  // a hair under 50 % in single precision
    EXPECT_EQ(sample_of(run, table), "100.0\t99    100   -23   200000 49    \n");
}

TEST(WriteLogSample, PressuresInTheDisplayUnit)
{
    RunState run = run_with_model("m.model", 1.0f);
    run.log_pressures = 1;
    run.units.factor = 0.3048f;
    run.depth_ft = 100.0f;
    CompartmentTable table = saturated_table(3);
    table.n2_pressure[1] = 100.0f;
    table.n2_pressure[2] = 1234.5f / 0.3048f;  // wider than five characters in metres
    EXPECT_EQ(sample_of(run, table), "30.5\t7.9   30.5  1234.5 \n");
}

TEST(WriteLogSample, NoCompartmentsLogsOnlyTheDepth)
{
    RunState run = run_with_model("m.model", 1.0f);
    run.depth_ft = 33.0f;
    EXPECT_EQ(sample_of(run, saturated_table(0)), "33.0\t\n");
    run.log_pressures = 1;
    EXPECT_EQ(sample_of(run, saturated_table(0)), "33.0\t\n");
}

}  // namespace
