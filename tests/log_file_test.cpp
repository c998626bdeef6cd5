// The log file: its header and one line per sample with the depth and every
// compartment's loading or pressure.

#include "records/log_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "model/compartments.h"
#include "state/run_state.h"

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

TEST(WriteLogHeader, PercentagesInTheDefaultUnit)
{
    const RunState run = run_with_model("m.model", 1.0f);
    EXPECT_EQ(header_of(run, saturated_table(3)),
              "Model: m.model   Sample period: 1.000000 min\n\n"
              "Depth\t% Allowed Nitrogen\n"
              "(ft)\tc01   c02   c03   \n");
}

TEST(WriteLogHeader, PressuresInTheDisplayUnit)
{
    RunState run = run_with_model("air.model", 0.5f);
    run.log_pressures = 1;
    std::snprintf(run.units.name, sizeof run.units.name, "m");
    run.units.factor = 0.3048f;
    EXPECT_EQ(header_of(run, saturated_table(2)),
              "Model: air.model   Sample period: 0.500000 min\n\n"
              "Depth\tCompartment pressures (m sea water abs.)\n"
              "(m)\tc01   c02   \n");
}

TEST(WriteLogHeader, NoCompartmentsAndTwoDigitLabels)
{
    const RunState run = run_with_model("", 2.25f);
    EXPECT_EQ(header_of(run, saturated_table(0)),
              "Model:    Sample period: 2.250000 min\n\n"
              "Depth\t% Allowed Nitrogen\n"
              "(ft)\t\n");
    const std::string twelve = header_of(run, saturated_table(12));
    const std::string labels = "(ft)\tc01   c02   c03   c04   c05   c06   c07   c08   c09   c10   c11   c12   \n";
    ASSERT_GE(twelve.size(), labels.size());
    EXPECT_EQ(twelve.substr(twelve.size() - labels.size()), labels);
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
