// Per-compartment M-value slopes: the model file's columns line, the slope in
// the ceiling and the stops, and the shipped models with their published
// slopes.
//
// Stop waits were worked out separately with single-precision pressures as in
// ascent_test.cpp, the tolerated pressure at the next stop being M-value +
// slope x depth.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/ascent.h"
#include "model/compartments.h"
#include "model/limits.h"
#include "model/model_file.h"
#include "test_support.h"

namespace {

// Runs models through the loader and the decompression arithmetic and compares the slopes,
// ceilings and waits with known figures. Small texts go through load, which returns the success
// flag, table and error together, so accepting and refusing cases share one helper. The slope
// tests build a table by hand, overwrite its slope, and pass the ceiling from evaluate_limits on
// to time_to_surface. The last test reads model files from disk and compares them with a plain
// twin.
struct Loaded {
    bool ok = false;
    CompartmentTable table;
    ModelLoadError error;
};

// Parses the text through an in-memory stream, so the cases need no files on disk. The sample
// period is a local that is dropped on return: an "s:2" line must be accepted, but its value is
// not checked here.
Loaded load(const std::string& text)
{
    Loaded result;
    float sample_period = 0.0f;
    // fmemopen works on the caller's storage, so this copy must outlive the stream. The size
    // passed leaves out the terminating null, which puts the end of the file right after the last
    // character of the text.
    std::string buffer = text;
    FILE* file = fmemopen(buffer.data(), buffer.size(), "r");
    // ADD_FAILURE marks the test as failed without leaving the function, so the return is still
    // needed to keep the null stream from load_model.
    if (file == nullptr) {
        ADD_FAILURE() << "fmemopen failed";
        return result;
    }
    result.ok = load_model(file, sample_period, result.table, result.error);
    std::fclose(file);
    return result;
}

TEST(ModelColumns, ColumnsLineGivesEachCompartmentItsSlope)
{
    // The length of slopes is also the expected compartment count. The texts share a first
    // compartment of 5 and 104, which the fixed checks in the loop rely on. In the freely laid out
    // case the numbers are grouped in threes across line breaks: 5 104 1.8, then 10 88 1.6.
    const struct {
        const char* name;
        const char* text;
        std::vector<float> slopes;
    } cases[] = {
        {"three columns", "columns: half-time m-value slope\n5 104 1.8\n10 88 1.6\n", {1.8f, 1.6f}},
        {"after the period line and comments",
         "s:2\n# Workman\n\ncolumns: half-time m-value slope\n5 104 1.8\n",
         {1.8f}},
        {"blanks, tabs and a name attached to the colon", "columns:half-time\tm-value   slope  \n5 104 1.8\n", {1.8f}},
        {"the numbers laid out freely", "columns: half-time m-value slope\n5 104\n1.8 10\n88 1.6\n", {1.8f, 1.6f}},
        {"two columns are today's pairs", "columns: half-time m-value\n5 104\n10 88\n", {1.0f, 1.0f}},
        {"no columns line", "5 104\n10 88\n", {1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.text);
        ASSERT_TRUE(loaded.ok) << loaded.error.line << ": " << loaded.error.message;
        // This has to stop the test on a mismatch, because the loop below uses the table's count
        // to index c.slopes.
        ASSERT_EQ(loaded.table.compartment_count, static_cast<int>(c.slopes.size()));
        EXPECT_EQ(loaded.table.half_time[0], 5.0f);
        EXPECT_EQ(loaded.table.m_value[0], 104.0f);
        for (int i = 0; i < loaded.table.compartment_count; ++i)
            EXPECT_EQ(loaded.table.m_value_slope[i], c.slopes[i]) << "compartment " << i + 1;
    }
}

TEST(ModelColumns, BadColumnsLinesAndSlopesAreRefusedWithTheirLine)
{
    const struct {
        const char* name;
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"a missing third number", "columns: half-time m-value slope\n5 104 1.8\n10 88\n", 3,
         "half-time 10 has no slope"},
        {"a slope of 0", "columns: half-time m-value slope\n5 104 0\n", 2, "slope must be a positive number: 0"},
        {"a negative slope", "columns: half-time m-value slope\n5 104\n-1.5\n", 3,
         "slope must be a positive number: -1.5"},
        {"an infinite slope", "columns: half-time m-value slope\n5 104 inf\n", 2, "slope is not a finite number"},
        {"a word for a slope", "columns: half-time m-value slope\n5 104 steep\n", 2, "slope is not a number"},
        {"other names", "# model\ncolumns: half-time slope\n5 1.8\n", 2, "expected \"columns: half-time m-value\""},
        {"names in another order", "columns: m-value half-time\n104 5\n", 1, "expected \"columns:"},
        {"a fourth column", "columns: half-time m-value slope depth\n", 1, "expected \"columns:"},
        {"no names", "columns:\n5 104\n", 1, "expected \"columns:"},
        {"after the first compartment", "5 104\ncolumns: half-time m-value\n", 2,
         "a columns line must come before the first compartment"},
        {"twice", "columns: half-time m-value\ncolumns: half-time m-value\n", 2,
         "a columns line must come before the first compartment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.text);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.line, c.line);
        // A substring is enough, so a row can hold just the telling part of a message.
        EXPECT_NE(std::string(loaded.error.message).find(c.message), std::string::npos) << loaded.error.message;
    }
}

TEST(ModelSlopes, CeilingDividesTheExcessByTheSlope)
{
    // The expected ceiling is (pressure - 40) / slope, rounded up to whole feet: 3 / 2 = 1.5 gives
    // 2 and 3.5 / 1.5 = 2.33 gives 3, while 3 / 1.5 is exactly 2 and must not become 3.
    const struct {
        const char* name;
        float slope;
        float n2_pressure;  // M-value 40 fsw
        int16_t max_ceiling;
    } cases[] = {
        {"slope 2, 3 fsw above: 1.5 ft", 2.0f, 43.0f, 2},
        {"slope 1.5, 3 fsw above: exactly 2 ft", 1.5f, 43.0f, 2},
        {"slope 1.5, 3.5 fsw above: 2.33 ft", 1.5f, 43.5f, 3},
        {"slope 0.5, 3 fsw above: 6 ft", 0.5f, 43.0f, 6},
        {"slope 1, 3 fsw above", 1.0f, 43.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompartmentTable table = table_of({{20.0f, 40.0f, c.n2_pressure}});
        table.m_value_slope[0] = c.slope;
        LimitState limits;
        // The pressures in the table are above the M-value of 40, and a negative result is
        // expected for a compartment already past its limit.
        EXPECT_LT(evaluate_limits(table, 30.0, limits), 0);
        EXPECT_EQ(limits.max_ceiling, c.max_ceiling);
    }
}

// Both halves use the same compartment, so the fall from 28 to 24 minutes comes from the slope
// alone. With slope 1 the ceiling is 52 - 40 = 12 ft and the stops start at 15 ft; with slope 2 it
// is 12 / 2 = 6 ft and they start at 10 ft. The 5 ft stop grows from 12 to 20 minutes because the
// compartment arrives there near 50 fsw instead of 45.
TEST(ModelSlopes, StopsClearAtTheTolerancesOfTheSlope)
{
    // Half-time 20 min, M-value 40 fsw, 52 fsw in the compartment.
    CompartmentTable table = table_of({{20.0f, 40.0f, 52.0f, 0.034063670784235f}});
    LimitState limits;
    evaluate_limits(table, 30.0, limits);
    EXPECT_EQ(limits.max_ceiling, 12);
    EXPECT_EQ(time_to_surface(table, limits.max_ceiling, 1.0f), 28.0) << "15 ft: 5; 10 ft: 11; 5 ft: 12";

    // With a slope of 2 the compartment tolerates 40 + 2 d: ceiling 6 ft, and
    // at 10 ft it waits for 50 fsw (3.39 min, 4 samples), at 5 ft for 40 fsw
    // (19.54 min, 20 samples).
    table.m_value_slope[0] = 2.0f;
    // limits still holds the 12 ft of the first half. Without this second call time_to_surface
    // would be given the old ceiling.
    evaluate_limits(table, 30.0, limits);
    EXPECT_EQ(limits.max_ceiling, 6);
    AscentSchedule schedule;
    EXPECT_EQ(time_to_surface(table, limits.max_ceiling, 1.0f, DecoSettings {}, 0.0f, &schedule), 24.0);
    // Stops are stored deepest first, and their waits of 4 and 20 minutes add up to the 24
    // returned.
    ASSERT_EQ(schedule.stop_count, 2);
    EXPECT_EQ(schedule.depth_ft[0], 10.0f);
    EXPECT_EQ(schedule.wait_min[0], 4.0);
    EXPECT_EQ(schedule.depth_ft[1], 5.0f);
    EXPECT_EQ(schedule.wait_min[1], 20.0);
}

// The models with published slopes load with the figures their comments cite.
TEST(ModelSlopes, ShippedModelsCarryTheirPublishedSlopes)
{
    const struct {
        const char* file_name;
        const char* plain_file_name;  // the same compartments with a slope of 1.0
        std::vector<float> slopes;
    } cases[] = {
        // Workman 1965, delta M as tabulated in Baker, "Understanding M-values".
        {"usn-workman-1965-slopes.model",
         "usn-workman-1965.model",
         {1.8f, 1.6f, 1.5f, 1.4f, 1.3f, 1.2f, 1.15f, 1.1f, 1.1f}},
        // ZH-L16A: 1/b of the published b, to four decimals.
        {"zhl16a-slopes.model",
         "zhl16a.model",
         {1 / 0.5050f, 1 / 0.6514f, 1 / 0.7222f, 1 / 0.7825f, 1 / 0.8126f, 1 / 0.8434f, 1 / 0.8693f, 1 / 0.8910f,
          1 / 0.9092f, 1 / 0.9222f, 1 / 0.9319f, 1 / 0.9403f, 1 / 0.9477f, 1 / 0.9544f, 1 / 0.9602f, 1 / 0.9653f}},
        // Haldane's 2:1 ratio: M = 2 x 0.79 x (d + 33).
        {"haldane-1908-slopes.model", "haldane-1908.model", {1.58f, 1.58f, 1.58f, 1.58f, 1.58f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_name);
        LoadedModelFile model;
        LoadedModelFile plain;
        ASSERT_TRUE(load_model_from(kModelsDirectory + c.file_name, model));
        ASSERT_TRUE(load_model_from(kModelsDirectory + c.plain_file_name, plain));
        // Both counts are settled before the loop, which indexes c.slopes and the plain table with
        // this model's count.
        ASSERT_EQ(model.table.compartment_count, static_cast<int>(c.slopes.size()));
        ASSERT_EQ(plain.table.compartment_count, model.table.compartment_count);
        for (int i = 0; i < model.table.compartment_count; ++i) {
            SCOPED_TRACE("compartment " + std::to_string(i + 1));
            // Half a unit in the fourth decimal, the rounding error of a slope written to four
            // places: 1 / 0.5050 = 1.980198 matches 1.9802. The half-times and M-values get no
            // such margin and must equal the plain model's.
            EXPECT_NEAR(model.table.m_value_slope[i], c.slopes[i], 0.00005);
            EXPECT_EQ(model.table.half_time[i], plain.table.half_time[i]);
            EXPECT_EQ(model.table.m_value[i], plain.table.m_value[i]);
            EXPECT_EQ(plain.table.m_value_slope[i], 1.0f);
        }
    }

    // Tests the slope and surface M-value together through tolerated_pressure for the first
    // compartment. At 30 ft the ratio gives 1.58 x 63 = 99.54 fsw, which is 52.14 at the surface
    // plus 1.58 x 30.
    LoadedModelFile haldane;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "haldane-1908-slopes.model", haldane));
    for (double depth_ft : {0.0, 30.0, 100.0, 190.0})
        EXPECT_NEAR(tolerated_pressure(haldane.table, 0, depth_ft), 2.0 * 0.79 * (depth_ft + 33.0), 1e-4)
            << depth_ft << " ft";
}

}  // namespace
