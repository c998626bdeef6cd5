// Loading the model file: the sample-period line, the half-time and M-value
// pairs, comment lines, Buhlmann's coefficients, the helium columns as
// M-values and slopes, and the files that are refused with their line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <optional>
#include <string>
#include <vector>

#include "model/compartments.h"
#include "model/model_file.h"
#include "test_support.h"

namespace {

// Uptake factors 1 - 0.5^(period / half_time), rounded to float.
constexpr float FACTOR_PERIOD_1_HALF_TIME_10 = 0.06696701049804688f;   // 1 - 0.5^0.1
constexpr float FACTOR_PERIOD_1_HALF_TIME_20 = 0.034063670784235f;     // 1 - 0.5^0.05
constexpr float FACTOR_PERIOD_2_HALF_TIME_10 = 0.12944944202899933f;   // 1 - 0.5^0.2
constexpr float FACTOR_PERIOD_2_HALF_TIME_20 = 0.06696701049804688f;   // 1 - 0.5^0.1
constexpr float FACTOR_PERIOD_HALF_HALF_TIME_10 = 0.034063670784235f;  // 1 - 0.5^0.05

struct Loaded {
    bool ok = false;
    float sample_period = 0.0f;
    CompartmentTable table;
    ModelLoadError error;
};

// Loads the open file as a model file, with sample_period as the -s option
// left it (0 when not given), and closes it.
Loaded load_from(FILE* file, float sample_period = 0.0f)
{
    Loaded result;
    result.sample_period = sample_period;
    result.table.compartment_count = 7;  // left over: the load must reset it
    if (file == nullptr) {
        ADD_FAILURE() << "the file could not be made";
        return result;
    }
    result.ok = load_model(file, result.sample_period, result.table, result.error);
    std::fclose(file);
    return result;
}

// Loads text as a model file from memory.
Loaded load(const std::string& text, float sample_period = 0.0f)
{
    std::string buffer = text;
    return load_from(fmemopen(buffer.data(), buffer.size(), "r"), sample_period);
}

TEST(LoadModel, PeriodLineSetsThePeriodAndThePairsFollowIt)
{
    const Loaded loaded = load("s:2\n10 40\n20 50.5\n");
    ASSERT_TRUE(loaded.ok) << loaded.error.message;
    EXPECT_EQ(loaded.sample_period, 2.0f);
    ASSERT_EQ(loaded.table.compartment_count, 2);
    EXPECT_EQ(loaded.table.half_time[0], 10.0f);
    EXPECT_EQ(loaded.table.m_value[0], 40.0f);
    EXPECT_EQ(loaded.table.uptake_factor[0], FACTOR_PERIOD_2_HALF_TIME_10);
    EXPECT_EQ(loaded.table.half_time[1], 20.0f);
    EXPECT_EQ(loaded.table.m_value[1], 50.5f);
    EXPECT_EQ(loaded.table.uptake_factor[1], FACTOR_PERIOD_2_HALF_TIME_20);
}

struct PeriodCase {
    const char* name;
    const char* text;
    float given_period;  // what -s left, 0 when absent
    float expected_period;
    float expected_factor;  // of the one compartment, half-time 10
};

TEST(LoadModel, SettlesTheSamplePeriod)
{
    const PeriodCase cases[] = {
        {"period line, no -s", "s:2\n10 40\n", 0.0f, 2.0f, FACTOR_PERIOD_2_HALF_TIME_10},
        {"-s 0.5 takes precedence over the period line", "s:2\n10 40\n", 0.5f, 0.5f, FACTOR_PERIOD_HALF_HALF_TIME_10},
        {"no period line, no -s", "10 40\n", 0.0f, 1.0f, FACTOR_PERIOD_1_HALF_TIME_10},
        {"no period line, -s 0.5", "10 40\n", 0.5f, 0.5f, FACTOR_PERIOD_HALF_HALF_TIME_10},
        {"period line of 0 means the default", "s:0\n10 40\n", 0.0f, 1.0f, FACTOR_PERIOD_1_HALF_TIME_10},
        {"blanks between the colon and the number", "s: \t2\n10 40\n", 0.0f, 2.0f, FACTOR_PERIOD_2_HALF_TIME_10},
        {"decimals and exponent", "s:0.5e1\n10 40\n", 0.0f, 5.0f, 0.2928932309150696f},
        {"pair on the period line", "s:2 10 40\n", 0.0f, 2.0f, FACTOR_PERIOD_2_HALF_TIME_10},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.text, c.given_period);
        ASSERT_TRUE(loaded.ok) << loaded.error.message;
        EXPECT_EQ(loaded.sample_period, c.expected_period);
        ASSERT_EQ(loaded.table.compartment_count, 1);
        EXPECT_EQ(loaded.table.half_time[0], 10.0f);
        EXPECT_EQ(loaded.table.m_value[0], 40.0f);
        EXPECT_EQ(loaded.table.uptake_factor[0], c.expected_factor);
    }
}

TEST(LoadModel, PairsMayBeLaidOutFreelyAcrossLines)
{
    const char* layouts[] = {
        "10 40\n20 50\n30 60\n",
        "10 40 20 50 30 60",
        "10\n40\n20\n50\n30\n60\n",
        "  10\t40\r\n\n\n20 50 30\n   60   \n",
    };
    for (const char* text : layouts) {
        SCOPED_TRACE(text);
        const Loaded loaded = load(text);
        ASSERT_TRUE(loaded.ok) << loaded.error.message;
        EXPECT_EQ(loaded.sample_period, 1.0f);
        ASSERT_EQ(loaded.table.compartment_count, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(loaded.table.half_time[i], 10.0f * (i + 1));
            EXPECT_EQ(loaded.table.m_value[i], 40.0f + 10.0f * i);
        }
        EXPECT_EQ(loaded.table.uptake_factor[1], FACTOR_PERIOD_1_HALF_TIME_20);
    }
}

TEST(LoadModel, EmptyFileGivesNoCompartmentsAndTheDefaultPeriod)
{
    const char* texts[] = {"", "\n\n  \t\n", "# nothing but a comment\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        const Loaded loaded = load(text);
        ASSERT_TRUE(loaded.ok) << loaded.error.message;
        EXPECT_EQ(loaded.table.compartment_count, 0);
        EXPECT_EQ(loaded.sample_period, 1.0f);
    }
    const Loaded with_option = load("", 0.5f);
    ASSERT_TRUE(with_option.ok);
    EXPECT_EQ(with_option.sample_period, 0.5f);
}

TEST(LoadModel, CommentLinesAreSkippedAnywhere)
{
    const Loaded loaded = load("# Two compartments\n"
                               "10 40\n"
                               "   # indented comment, 99 99\n"
                               "\t# tab-indented\n"
                               "20\n"
                               "# between a half-time and its M-value\n"
                               "50\n"
                               "# last line, no line end");
    ASSERT_TRUE(loaded.ok) << loaded.error.message;
    ASSERT_EQ(loaded.table.compartment_count, 2);
    EXPECT_EQ(loaded.table.half_time[1], 20.0f);
    EXPECT_EQ(loaded.table.m_value[1], 50.0f);

    const Loaded after_period = load("s:2\n# comment right after the period line\n10 40\n");
    ASSERT_TRUE(after_period.ok) << after_period.error.message;
    EXPECT_EQ(after_period.sample_period, 2.0f);
    EXPECT_EQ(after_period.table.compartment_count, 1);
}

TEST(LoadModel, AcceptsTheFullTable)
{
    std::string text;
    for (int i = 1; i <= MAX_COMPARTMENTS; ++i)
        text += std::to_string(i * 5) + " " + std::to_string(30 + i) + "\n";
    const Loaded loaded = load(text);
    ASSERT_TRUE(loaded.ok) << loaded.error.message;
    ASSERT_EQ(loaded.table.compartment_count, MAX_COMPARTMENTS);
    EXPECT_EQ(loaded.table.half_time[23], 120.0f);
    EXPECT_EQ(loaded.table.m_value[23], 54.0f);
}

struct RejectCase {
    const char* name;
    std::string text;
    float given_period;
    int line;
    std::string message;  // without the file and line
};

std::string pairs(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i * 5) + " 40\n";
    return text;
}

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

TEST(LoadModel, RefusesAFaultyFileWithItsLineAndReason)
{
    const std::string no_period = "sample-period line \"s:\" without a number";
    const RejectCase cases[] = {
        {"word for a half-time", "10 40\nabc 50\n", 0.0f, 2, "half-time is not a number: \"abc\""},
        {"comment lines are counted", "# fast\n5 104\n  # slow\nabc 88\n", 0.0f, 4,
         "half-time is not a number: \"abc\""},
        {"word for an M-value", "10 40\n20 fifty\n", 0.0f, 2, "M-value is not a number: \"fifty\""},
        {"M-value on the next line is a word", "10\nfoo\n", 0.0f, 2, "M-value is not a number: \"foo\""},
        {"number with trailing letters", "10 40x\n", 0.0f, 1, "M-value is not a number: \"40x\""},
        {"comment after the numbers on a line", "10 40 # fast\n", 0.0f, 1, "half-time is not a number: \"#\""},
        {"lone number at the end", "10 40\n20\n", 0.0f, 2, "half-time 20 has no M-value"},
        {"lone number followed by blank lines", "10 40\n20\n\n\n", 0.0f, 2, "half-time 20 has no M-value"},
        {"lone number before a comment", "10 40\n20\n# end\n", 0.0f, 2, "half-time 20 has no M-value"},
        {"lone number without a line end", "10 40\n20", 0.0f, 2, "half-time 20 has no M-value"},
        {"period line with a word", "s:abc\n10 40\n", 0.0f, 1, "sample period is not a number: \"abc\""},
        {"malformed period line under -s", "s:abc\n10 40\n", 0.5f, 1, "sample period is not a number: \"abc\""},
        {"period line after the first byte", "# comment\ns:2\n10 40\n", 0.0f, 2, "half-time is not a number: \"s:2\""},
        // The file is judged on its own: a period line that would be refused
        // without -s is refused with it too.
        {"negative period line", "s:-1\n10 40\n", 0.0f, 1, "sample period must not be negative: -1"},
        {"negative period line under -s", "s:-1\n10 40\n", 0.5f, 1, "sample period must not be negative: -1"},
        {"period line of inf", "s:inf\n10 40\n", 0.0f, 1, "sample period is not a finite number: \"inf\""},
        {"infinite period line under -s", "s:inf\n10 40\n", 0.5f, 1, "sample period is not a finite number: \"inf\""},
        {"period line of nan", "s:nan\n10 40\n", 0.0f, 1, "sample period is not a finite number: \"nan\""},
        {"period line rounding to 0", "s:1e-50\n10 40\n", 0.0f, 1, "sample period rounds to 0 minutes: 1e-50"},
        {"period line above 1000 minutes", "s:1000.5\n10 40\n", 0.0f, 1,
         "sample period must not exceed 1000 minutes: 1000.5"},
        // A period line without a number is reported on its own line.
        {"end of file right after the colon", "s:", 0.0f, 1, no_period},
        {"a line end after the colon", "s:\n", 0.0f, 1, no_period},
        {"blank lines after the colon", "s:\n\n\n", 0.0f, 1, no_period},
        {"a form feed after the colon", "s:\t\f", 0.0f, 1, no_period},
        {"the number on the next line", "s: \n2\n10 40\n", 0.0f, 1, no_period},
        {"more than 24 pairs", pairs(MAX_COMPARTMENTS + 1), 0.0f, MAX_COMPARTMENTS + 1, "more than 24 compartments"},
        {"half-time 0", "10 40\n0 40\n", 0.0f, 2, "half-time must be positive: 0"},
        {"half-time 0 in a pair split over lines", "10 40\n0\n88\n", 0.0f, 2, "half-time must be positive: 0"},
        {"negative half-time", "-5 40\n", 0.0f, 1, "half-time must be positive: -5"},
        {"negative half-time, M-value on the next line", "-5\n40\n", 0.0f, 1, "half-time must be positive: -5"},
        {"M-value equal to surface saturation", "10 40\n20 26.07\n", 0.0f, 2, "M-value must exceed 26.07 fsw: 26.07"},
        {"M-value below surface saturation", "10 20\n", 0.0f, 1, "M-value must exceed 26.07 fsw: 20"},
        {"M-value below surface saturation on its own line", "10\n26\n", 0.0f, 2, "M-value must exceed 26.07 fsw: 26"},
        {"infinite half-time", "inf 40\n", 0.0f, 1, "half-time is not a finite number: \"inf\""},
        {"infinite M-value", "10 40\n20 infinity\n", 0.0f, 2, "M-value is not a finite number: \"infinity\""},
        {"half-time beyond float range", "1e39 40\n", 0.0f, 1, "half-time is not a finite number: \"1e39\""},
        {"nan M-value", "10 nan\n", 0.0f, 1, "M-value is not a finite number: \"nan\""},
        // A NUL byte is no part of a number, nor a blank; it and other bytes
        // that are not printable are quoted escaped.
        {"NUL after a half-time", std::string("5\0 104\n", 7), 0.0f, 1, "half-time is not a number: \"5\\x00\""},
        {"NUL after an M-value", std::string("10 40\n5 104\0\n", 14), 0.0f, 2, "M-value is not a number: \"104\\x00\""},
        {"NUL alone", std::string("10 40\n\0\n", 8), 0.0f, 2, "half-time is not a number: \"\\x00\""},
        {"escape sequences", "5 104\n\x1b]0;title\x07 88\n", 0.0f, 2,
         "half-time is not a number: \"\\x1b]0;title\\x07\""},
        // Words longer than any number are quoted by their first 20 bytes.
        {"a long run of NUL bytes", std::string(100000, '\0'), 0.0f, 1,
         "half-time is not a number: \"" + repeated("\\x00", 20) + "...\""},
        {"a word longer than any number", "10 40\n" + std::string(100000, '1') + " 40\n", 0.0f, 2,
         "half-time is not a number: \"" + std::string(20, '1') + "...\""},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.text, c.given_period);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.line, c.line);
        EXPECT_EQ(std::string(loaded.error.message), c.message);
    }
}

// A model read through a pipe, which cannot be rewound, loads exactly as the
// same text read from a file, refusals and their lines included.
TEST(LoadModel, PipeLoadsExactlyLikeAFile)
{
    const std::string shipped = read_file(DECOSIM_SOURCE_DIR "/models/usn-6.model").value_or("");
    ASSERT_FALSE(shipped.empty());
    const std::string texts[] = {
        shipped, "15 104\n", "s:2\n10 40\n", "s:2 10 40", "# comment\n10 40\n", "s5 104\n", "sx\n10 40\n",
        "s",     "",         "\n\n",         "10 40\n20",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (float given_period : {0.0f, 0.5f}) {
            const Loaded from_file = load(text, given_period);
            const Loaded from_pipe = load_from(pipe_holding(text), given_period);
            EXPECT_EQ(from_pipe.ok, from_file.ok);
            EXPECT_EQ(from_pipe.sample_period, from_file.sample_period);
            EXPECT_EQ(from_pipe.error.line, from_file.error.line);
            EXPECT_STREQ(from_pipe.error.message, from_file.error.message);
            ASSERT_EQ(from_pipe.table.compartment_count, from_file.table.compartment_count);
            for (int i = 0; i < from_file.table.compartment_count; ++i) {
                EXPECT_EQ(from_pipe.table.half_time[i], from_file.table.half_time[i]);
                EXPECT_EQ(from_pipe.table.m_value[i], from_file.table.m_value[i]);
            }
        }
    }
    const Loaded fifteen = load_from(pipe_holding("15 104\n"));
    ASSERT_TRUE(fifteen.ok) << fifteen.error.message;
    EXPECT_EQ(fifteen.table.half_time[0], 15.0f);
}

// Lines are counted in 64 bits: a fault past line 2^31 is reported on its own
// line, not a negative one.
TEST(LoadModel, LinesBeyondTwoToTheThirtyFirstAreCounted)
{
    constexpr uint64_t kNewlines = (uint64_t {1} << 31) + 4;
    const Loaded loaded = load_from(generated_lines(kNewlines, "abc 40\n"));
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error.line, static_cast<int64_t>(kNewlines) + 1);
    EXPECT_STREQ(loaded.error.message, "half-time is not a number: \"abc\"");
}

}  // namespace

namespace {

struct LoadedWithConstants {
    bool ok = false;
    CompartmentTable table;
    ModelConstants constants;
    ModelLoadError error;
};

LoadedWithConstants load_with_constants(const std::string& text)
{
    LoadedWithConstants result;
    std::string buffer = text;
    FILE* file = fmemopen(buffer.data(), buffer.size(), "r");
    if (file == nullptr) {
        ADD_FAILURE() << "fmemopen failed";
        return result;
    }
    float sample_period = 0.0f;
    result.constants.water_vapour_bar = 0.5;  // left over: the load must reset it
    result.ok = load_model(file, sample_period, result.table, result.constants, result.error);
    std::fclose(file);
    return result;
}

// Buhlmann's a and b become the M-value (a + 1.01325/b) x 33 / 1.01325 fsw
// and the slope 1/b, worked out from the numbers as written.
TEST(LoadModel, BuhlmannCoefficientsBecomeMValueAndSlope)
{
    const LoadedWithConstants loaded
        = load_with_constants("# two compartments\ncolumns: half-time a b\n4 1.2599 0.5050\n635 0.2327\n0.9653\n");
    ASSERT_TRUE(loaded.ok) << loaded.error.message;
    ASSERT_EQ(loaded.table.compartment_count, 2);
    const struct {
        float half_time;
        double a, b;
    } expected[] = {{4.0f, 1.2599, 0.5050}, {635.0f, 0.2327, 0.9653}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.table.half_time[i], expected[i].half_time);
        EXPECT_EQ(loaded.table.m_value[i],
                  static_cast<float>((expected[i].a + 1.01325 / expected[i].b) * 33.0 / 1.01325));
        EXPECT_EQ(loaded.table.m_value_slope[i], static_cast<float>(1.0 / expected[i].b));
    }
    EXPECT_NEAR(loaded.table.m_value[0], 106.3795, 1e-4);  // 1.2599 + 1.01325 / 0.5050 = 3.26634 bar
    // The tolerated pressure at 2 bar is a + 2/b bar.
    EXPECT_NEAR(tolerated_pressure(loaded.table, 0, 2.0 * 33.0 / 1.01325 - 33.0) * 1.01325 / 33.0,
                1.2599 + 2.0 / 0.5050, 1e-5);
}

TEST(LoadModel, WaterVapourAndSurfaceNitrogenLines)
{
    const struct {
        const char* name;
        const char* text;
        double water_vapour_bar;
        double surface_n2_fraction;
        bool water_vapour_set;
        bool surface_n2_set;
    } cases[] = {
        {"neither: today's figures", "5 104\n", 0.0, 0.79, false, false},
        {"both, before the columns line", "water-vapour: 0.0627\nsurface-n2: 0.7902\ncolumns: half-time a b\n5 1.1696 0.5578\n",
         0.0627, 0.7902, true, true},
        {"after the columns line, among comments", "s:1\n# m\ncolumns: half-time m-value\n# vapour\nsurface-n2:0.7902  \n5 104\n",
         0.0, 0.7902, false, true},
        {"the range's ends", "water-vapour: 0\nsurface-n2: 1\n5 104\n", 0.0, 1.0, true, true},
        {"no compartments", "water-vapour: 0.1", 0.1, 0.79, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedWithConstants loaded = load_with_constants(c.text);
        ASSERT_TRUE(loaded.ok) << loaded.error.line << ": " << loaded.error.message;
        EXPECT_EQ(loaded.constants.water_vapour_bar, c.water_vapour_bar);
        EXPECT_EQ(loaded.constants.surface_n2_fraction, c.surface_n2_fraction);
        EXPECT_EQ(loaded.constants.water_vapour_set, c.water_vapour_set);
        EXPECT_EQ(loaded.constants.surface_n2_set, c.surface_n2_set);
    }
}

TEST(LoadModel, RefusesBadCoefficientAndConstantLinesWithTheirLine)
{
    const RejectCase cases[] = {
        {"a missing b", "columns: half-time a b\n5 1.1696 0.5578\n8 1.0\n", 0.0f, 3, "half-time 8 has no b"},
        {"a missing a", "columns: half-time a b\n5\n", 0.0f, 2, "half-time 5 has no a"},
        {"b of 0", "columns: half-time a b\n5 1.1696 0\n", 0.0f, 2, "b must be a positive number: 0"},
        {"negative b", "columns: half-time a b\n5 1.1696\n-0.5\n", 0.0f, 3, "b must be a positive number: -0.5"},
        {"a word for a", "columns: half-time a b\n5 high 0.5\n", 0.0f, 2, "a is not a number: \"high\""},
        {"M-value at surface saturation", "columns: half-time a b\n5 -1 1\n", 0.0f, 2,
         "a -1 and b 1 give an M-value of 0.43 fsw, which must exceed 26.07 fsw"},
        {"half-time 0", "columns: half-time a b\n0 1.1696 0.5578\n", 0.0f, 2, "half-time must be positive: 0"},
        {"a fourth name", "columns: half-time a b c\n", 0.0f, 1, "expected \"columns: half-time a b\""},
        {"a missing name", "columns: half-time a\n", 0.0f, 1, "expected \"columns: half-time a b\""},
        {"water vapour above 0.1 bar", "water-vapour: 0.2\n5 104\n", 0.0f, 1,
         "water vapour must be from 0 to 0.1 bar: 0.2"},
        {"negative water vapour", "# w\nwater-vapour: -0.01\n", 0.0f, 2, "water vapour must be from 0 to 0.1 bar: -0.01"},
        {"water vapour without a number", "water-vapour:\n5 104\n", 0.0f, 1, "expected \"water-vapour: BAR\""},
        {"water vapour with two numbers", "water-vapour: 0.06 0.07\n", 0.0f, 1, "expected \"water-vapour: BAR\""},
        {"water vapour with a unit", "water-vapour: 0.06bar\n", 0.0f, 1, "expected \"water-vapour: BAR\""},
        {"repeated water vapour", "water-vapour: 0.06\nwater-vapour: 0.06\n", 0.0f, 2, "repeated water-vapour line"},
        {"surface nitrogen of 0", "surface-n2: 0\n", 0.0f, 1,
         "surface nitrogen fraction must be above 0 and at most 1: 0"},
        {"surface nitrogen above 1", "surface-n2: 79\n", 0.0f, 1,
         "surface nitrogen fraction must be above 0 and at most 1: 79"},
        {"surface nitrogen as a word", "surface-n2: air\n", 0.0f, 1, "expected \"surface-n2: FRACTION\""},
        {"repeated surface nitrogen", "surface-n2: 0.79\ncolumns: half-time m-value\nsurface-n2: 0.79\n", 0.0f, 3,
         "repeated surface-n2 line"},
        {"water vapour after the first compartment", "5 104\nwater-vapour: 0.06\n", 0.0f, 2,
         "a water-vapour line must come before the first compartment"},
        {"surface nitrogen after the first compartment", "5 104\nsurface-n2: 0.79\n", 0.0f, 2,
         "a surface-n2 line must come before the first compartment"},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedWithConstants loaded = load_with_constants(c.text);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.line, c.line);
        EXPECT_EQ(std::string(loaded.error.message), c.message);
    }
}

// ---- Helium columns as M-values and slopes ----

const std::string kSlopeHeliumColumns = "columns: half-time m-value slope he-half-time he-m-value he-slope";

// The surface M-value (fsw absolute) and slope of the line a + P/b bar, with
// 33 fsw = 1.01325 bar, as a model file writes them to the last digit.
std::string m_value_and_slope(double a_bar, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.17g %.17g", (a_bar + 1.01325 / b) * 33.0 / 1.01325, 1.0 / b);
    return text;
}

// models/zhl16c.model rewritten with each gas's a and b as M-value and
// slope; the half-times, comments and other lines as they stand.
std::string zhl16c_as_m_values()
{
    const std::optional<std::string> model = read_file(kModelsDirectory + "zhl16c.model");
    if (!model) {
        ADD_FAILURE() << "models/zhl16c.model cannot be read";
        return "";
    }
    std::string rewritten;
    int rows = 0;
    for (const std::string& line : lines_of(*model)) {
        char half_time[32], he_half_time[32];
        double a, b, he_a, he_b;
        if (line.rfind("#", 0) == 0) {
            rewritten += line + "\n";
        } else if (line.rfind("columns:", 0) == 0) {
            rewritten += kSlopeHeliumColumns + "\n";
        } else if (std::sscanf(line.c_str(), "%31s %lf %lf %31s %lf %lf", half_time, &a, &b, he_half_time, &he_a, &he_b)
                   == 6) {
            rewritten += std::string(half_time) + " " + m_value_and_slope(a, b) + " " + he_half_time + " "
                + m_value_and_slope(he_a, he_b) + "\n";
            ++rows;
        } else {
            rewritten += line + "\n";
        }
    }
    EXPECT_EQ(rows, 16);
    return rewritten;
}

::testing::AssertionResult near_relative(double actual, double expected)
{
    if (std::fabs(actual - expected) <= 1e-12 * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(17) << actual << " is not within 1e-12 of " << expected;
}

// A ZH-L16C written as M-values and slopes loads as the a and b file does:
// the same helium coefficients, the same compartments.
TEST(LoadModel, HeliumMValuesAndSlopesLoadAsBuhlmannCoefficients)
{
    const std::optional<std::string> buhlmann_text = read_file(kModelsDirectory + "zhl16c.model");
    ASSERT_TRUE(buhlmann_text);
    const LoadedWithConstants buhlmann = load_with_constants(*buhlmann_text);
    const LoadedWithConstants slopes = load_with_constants(zhl16c_as_m_values());
    ASSERT_TRUE(buhlmann.ok) << buhlmann.error.message;
    ASSERT_TRUE(slopes.ok) << slopes.error.line << ": " << slopes.error.message;
    ASSERT_EQ(slopes.table.compartment_count, 16);
    ASSERT_EQ(buhlmann.table.compartment_count, 16);
    const HeliumCoefficients& expected = buhlmann.constants.helium;
    const HeliumCoefficients& loaded = slopes.constants.helium;
    EXPECT_TRUE(loaded.present);
    EXPECT_EQ(slopes.constants.surface_n2_fraction, 0.7902);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("compartment " + std::to_string(i + 1));
        EXPECT_TRUE(near_relative(loaded.n2_a_bar[i], expected.n2_a_bar[i]));
        EXPECT_TRUE(near_relative(loaded.n2_b[i], expected.n2_b[i]));
        EXPECT_TRUE(near_relative(loaded.he_half_time_min[i], expected.he_half_time_min[i]));
        EXPECT_TRUE(near_relative(loaded.he_a_bar[i], expected.he_a_bar[i]));
        EXPECT_TRUE(near_relative(loaded.he_b[i], expected.he_b[i]));
        EXPECT_TRUE(near_relative(slopes.table.half_time[i], buhlmann.table.half_time[i]));
        EXPECT_TRUE(near_relative(slopes.table.m_value[i], buhlmann.table.m_value[i]));
        EXPECT_TRUE(near_relative(slopes.table.m_value_slope[i], buhlmann.table.m_value_slope[i]));
        EXPECT_TRUE(near_relative(slopes.table.uptake_factor[i], buhlmann.table.uptake_factor[i]));
    }

    // A line through 99 fsw at the surface rising 2 fsw per fsw is a = 33 fsw
    // = 1.01325 bar, b = 0.5; helium 66 fsw rising 1.25 is a = 24.75 fsw.
    const LoadedWithConstants round = load_with_constants(kSlopeHeliumColumns + "\n5 99 2 2.5 66 1.25\n");
    ASSERT_TRUE(round.ok) << round.error.message;
    EXPECT_TRUE(near_relative(round.constants.helium.n2_a_bar[0], 1.01325));
    EXPECT_EQ(round.constants.helium.n2_b[0], 0.5);
    EXPECT_EQ(round.constants.helium.he_half_time_min[0], 2.5);
    EXPECT_TRUE(near_relative(round.constants.helium.he_a_bar[0], 24.75 * 1.01325 / 33.0));
    EXPECT_EQ(round.constants.helium.he_b[0], 0.8);
}

// The nitrogen columns of the helium form are the three-column form's, to
// the bit.
TEST(LoadModel, NitrogenColumnsOfTheHeliumFormLoadAsMValueAndSlope)
{
    const LoadedWithConstants six = load_with_constants(
        kSlopeHeliumColumns + "\n4 106.37948 1.980198 1.51 134.48 2.3557\n38.3 55.5512 1.18568 14.48 78.1 1.3\n");
    const LoadedWithConstants three
        = load_with_constants("columns: half-time m-value slope\n4 106.37948 1.980198\n38.3 55.5512 1.18568\n");
    ASSERT_TRUE(six.ok) << six.error.message;
    ASSERT_TRUE(three.ok) << three.error.message;
    ASSERT_EQ(six.table.compartment_count, 2);
    EXPECT_FALSE(three.constants.helium.present);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(six.table.half_time[i], three.table.half_time[i]);
        EXPECT_EQ(six.table.m_value[i], three.table.m_value[i]);
        EXPECT_EQ(six.table.m_value_slope[i], three.table.m_value_slope[i]);
        EXPECT_EQ(six.table.uptake_factor[i], three.table.uptake_factor[i]);
    }
}

TEST(LoadModel, RefusesBadHeliumMValueAndSlopeColumnsWithTheirLine)
{
    const std::string h = kSlopeHeliumColumns + "\n";
    const struct {
        const char* name;
        std::string text;
        int64_t line;
        const char* message;
    } cases[] = {
        {"no helium columns", h + "5 104 1.8\n", 2, "half-time 5 has no he-half-time"},
        {"a missing he-slope", h + "5 104 1.8 2 130 2.5\n10 88 1.6 3\n100\n", 3, "half-time 10 has no he-slope"},
        {"he-half-time 0", h + "5 104 1.8 0 130 2.5\n", 2, "he-half-time must be a positive number: 0"},
        {"he-m-value 0", h + "5 104 1.8 2 0 2.5\n", 2, "he-m-value must be a positive number: 0"},
        {"negative he-m-value", h + "5 104 1.8 2\n-130 2.5\n", 3, "he-m-value must be a positive number: -130"},
        {"he-slope 0", h + "5 104 1.8 2 130 0\n", 2, "he-slope must be a positive number: 0"},
        {"negative he-slope", h + "5 104 1.8 2 130\n-2.5\n", 3, "he-slope must be a positive number: -2.5"},
        {"he-slope 0 as stored", h + "5 104 1.8 2 130 1e-50\n", 2, "he-slope must be a positive number: 1e-50"},
        {"a word for he-slope", h + "5 104 1.8 2 130 x\n", 2, "he-slope is not a number: \"x\""},
        {"an infinite he-m-value", h + "5 104 1.8 2 inf 2.5\n", 2, "he-m-value is not a finite number: \"inf\""},
        {"half-time 0", h + "0 104 1.8 2 130 2.5\n", 2, "half-time must be positive: 0"},
        {"nitrogen M-value below surface saturation", h + "5 20 1.8 2 130 2.5\n", 2,
         "M-value must exceed 26.07 fsw: 20"},
        {"nitrogen slope 0", h + "5 104 0 2 130 2.5\n", 2, "slope must be a positive number: 0"},
        {"a helium name left out", "columns: half-time m-value slope he-half-time he-m-value\n", 1,
         "expected \"columns: half-time m-value slope he-half-time he-m-value he-slope\""},
        {"the a and b helium names", "# m\ncolumns: half-time m-value slope he-half-time he-a he-b\n", 2,
         "expected \"columns: half-time m-value slope he-half-time he-m-value he-slope\""},
        {"no nitrogen slope", "columns: half-time m-value he-half-time he-m-value he-slope\n", 1,
         "expected \"columns: half-time m-value slope he-half-time he-m-value he-slope\""},
        {"other names, the message as it was", "columns: half-time slope\n", 1,
         "expected \"columns: half-time m-value\" or \"columns: half-time m-value slope\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedWithConstants loaded = load_with_constants(c.text);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.line, c.line);
        EXPECT_EQ(std::string(loaded.error.message), c.message);
    }
}

// A trimix plan is the same with ZH-L16C written either way: every line of
// the output after the one naming the model.
TEST(LoadModel, TrimixPlanIsTheSameWithHeliumMValuesAndSlopes)
{
    ScratchDirectory directory;
    const std::string slopes_model = directory.write("zhl16c-slopes.model", zhl16c_as_m_values());
    const struct {
        const char* units;
        const char* depth_and_minutes;
    } plans[] = {{"ft", "200:20"}, {"m", "60:20"}};
    for (const auto& p : plans) {
        SCOPED_TRACE(p.units);
        const std::vector<std::string> options
            = with({"--planner", "-u", p.units, "-x", "18/45", "--gas", "50", "--gas", "100", "-g", "30:85"},
                   {"--plan", p.depth_and_minutes});
        const CommandResult buhlmann = run_decosim(with({"-m", kModelsDirectory + "zhl16c.model"}, options));
        const CommandResult slopes = run_decosim(with({"-m", slopes_model}, options));
        ASSERT_EQ(buhlmann.status, 0) << buhlmann.error_output;
        ASSERT_EQ(slopes.status, 0) << slopes.error_output;
        EXPECT_EQ(slopes.error_output, buhlmann.error_output);
        const std::vector<std::string> expected = lines_of(buhlmann.output);
        const std::vector<std::string> planned = lines_of(slopes.output);
        ASSERT_GT(expected.size(), 10u);
        ASSERT_EQ(planned.size(), expected.size());
        EXPECT_NE(buhlmann.output.find("\nstop "), std::string::npos);
        for (std::size_t i = 1; i < expected.size(); ++i)
            EXPECT_EQ(planned[i], expected[i]);
    }
}

}  // namespace
