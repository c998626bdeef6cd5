// Texts of the screen: the pressure-graph scale headers, durations, the
// no-decompression column and the depths of its rows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/ndl_column.h"
#include "display/status_lines.h"
#include "model/sample_view.h"
#include "state/depth_units.h"
#include "test_support.h"

namespace {

// Checks the short texts and row depths that the screen is built from, by walking tables of cases.
// The header, duration and no-decompression functions write into buffers of fixed size that the
// caller owns, so the cases look at extreme input and termination as well as at wording. For the
// headers, a unit name and factor go into build_pressure_headers, which fills both scale texts of
// a BarHeaders at once. axis_row_depth_ft returns a number and is compared as a float.
struct HeaderCase {
    const char* name;
    DepthUnits units;
    std::string expected_10;
    std::string expected_20;
};

// Cell n is n x 10 or n x 20 times the factor, cut to a whole number and right-aligned in three
// characters. With a factor of 0.25 the third cell is 30 x 0.25 = 7.5, shown as 7.
TEST(BuildPressureHeaders, CellsAreTruncatedMultiplesOfTheFactor)
{
    const std::vector<HeaderCase> cases = {
        {"feet", units_of("ft", 1.0f), " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  ft sea water abs.",
         " 20| 40| 60| 80|100|120|140|160|180|200|  ft sea water abs."},
        {"quarter", units_of("qu", 0.25f), "  2|  5|  7| 10| 12| 15| 17| 20| 22| 25|  qu sea water abs.",
         "  5| 10| 15| 20| 25| 30| 35| 40| 45| 50|  qu sea water abs."},
        // 0.7f lies just below 0.7: every product falls just short of the whole number.
        {"seven tenths", units_of("x", 0.7f), "  6| 13| 20| 27| 34| 41| 48| 55| 62| 69|  x sea water abs.",
         " 13| 27| 41| 55| 69| 83| 97|111|125|139|  x sea water abs."},
        {"metres", units_of("m", 0.3048f), "  3|  6|  9| 12| 15| 18| 21| 24| 27| 30|  m sea water abs.",
         "  6| 12| 18| 24| 30| 36| 42| 48| 54| 60|  m sea water abs."},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        BarHeaders headers;
        build_pressure_headers(c.units, headers);
        EXPECT_EQ(headers.pressure_header_10, c.expected_10);
        EXPECT_EQ(headers.pressure_header_20, c.expected_20);
    }
}

TEST(BuildPressureHeaders, FeetCellsMatchThePercentHeaders)
{
    BarHeaders headers;
    build_pressure_headers(DepthUnits {}, headers);
    // Ten cells of three digits and a '|'. What follows them is not compared. Both texts must hold
    // at least 40 characters, since this std::string constructor copies that many without looking
    // for a terminator.
    const std::size_t cells = 40;
    EXPECT_EQ(std::string(headers.pressure_header_10, cells), std::string(percent_header_100.text, cells));
    EXPECT_EQ(std::string(headers.pressure_header_20, cells), std::string(percent_header_200.text, cells));
}

// The first HEADER_SIZE - 1 characters of text repeated.
std::string cut_repetition(const std::string& text)
{
    std::string repeated;
    // The text must not be empty, or this loop would never end. One place of HEADER_SIZE is kept
    // for the terminator.
    while (repeated.size() < HEADER_SIZE - 1u)
        repeated += text;
    return repeated.substr(0, HEADER_SIZE - 1u);
}

TEST(BuildPressureHeaders, NeverExceedsItsCapacity)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const std::string name = "  abcdefghijklmno sea water abs.";
    // Cell values beyond the int range are held at its ends, a factor that is
    // not a number gives cells of 0, and a header too long for its capacity
    // is cut at it.
    const std::string largest = cut_repetition("2147483647|");
    const std::string smallest = cut_repetition("-2147483648|");
    // Numbers of four digits widen their cell instead of being cut: with 9.99 the second header
    // grows to 77 characters and still appears whole. In the clamped cases the cells alone use up
    // the capacity, so no unit name is left.
    const struct {
        float factor;
        std::string header_10;
        std::string header_20;
    } cases[] = {
        {1.0f, " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|" + name, " 20| 40| 60| 80|100|120|140|160|180|200|" + name},
        {9.99f, " 99|199|299|399|499|599|699|799|899|998|" + name,
         "199|399|599|799|998|1198|1398|1598|1798|1997|" + name},
        {1e9f, largest, largest},
        {-1e9f, smallest, smallest},
        {1e30f, largest, largest},
        {infinity, largest, largest},
        {std::nanf(""), "  0|  0|  0|  0|  0|  0|  0|  0|  0|  0|" + name,
         "  0|  0|  0|  0|  0|  0|  0|  0|  0|  0|" + name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        BarHeaders headers;
        // Filled beyond the terminator, so that a missing terminator shows.
        std::memset(headers.pressure_header_10 + 1, 'X', HEADER_SIZE - 1);
        // From index 1, HEADER_SIZE - 1 bytes reach exactly the last byte of the array.
        std::memset(headers.pressure_header_20 + 1, 'X', HEADER_SIZE - 1);
        build_pressure_headers(units_of("abcdefghijklmno", c.factor), headers);
        // These must be ASSERTs with a bounded strnlen: the std::string built below would read
        // past the array if no terminator were found.
        ASSERT_LT(strnlen(headers.pressure_header_10, HEADER_SIZE), static_cast<size_t>(HEADER_SIZE));
        ASSERT_LT(strnlen(headers.pressure_header_20, HEADER_SIZE), static_cast<size_t>(HEADER_SIZE));
        EXPECT_EQ(std::string(headers.pressure_header_10), c.header_10);
        EXPECT_EQ(std::string(headers.pressure_header_20), c.header_20);
    }
    // With cells of up to three digits a 15-character name still fits.
    BarHeaders headers;
    // The largest cell is 200 x 4.99f, just under 998 and so cut to 997. All cells keep three
    // digits, and the text is 40 + 32 = 72 characters long.
    build_pressure_headers(units_of("abcdefghijklmno", 4.99f), headers);
    EXPECT_EQ(std::string(headers.pressure_header_20),
              " 99|199|299|399|498|598|698|798|898|997|  abcdefghijklmno sea water abs.");
}

struct DurationCase {
    double minutes;
    const char* expected;
};

// Minutes are cut to a whole number before the form is chosen, so 60.9 still reads as 60 min and
// hours begin at 61. From 32000 on the text is INF; just below, 31999 = 533 x 60 + 19.
TEST(FormatDuration, WholeMinutesHoursOrInf)
{
    const std::vector<DurationCase> cases = {
        {0.0, "0 min"},
        {0.99, "0 min"},
        {59.9, "59 min"},
        {60.0, "60 min"},
        {60.9, "60 min"},
        {61.0, "1 h 1 m"},
        {90.5, "1 h 30 m"},
        {120.0, "2 h 0 m"},
        {31999.0, "533 h 19 m"},
        {31999.99, "533 h 19 m"},
        {32000.0, "INF"},
        {32000.5, "INF"},
        {1e9, "INF"},
        {1e300, "INF"},
        {-0.5, "0 min"},
        {-5.7, "-5 min"},
        {-90.0, "-90 min"},
        {-32768.0, "-32768 min"},
        // Values no dive gives still fit the text: a NaN reads as INF, and
        // large negative values are held at the smallest int.
        {std::numeric_limits<double>::infinity(), "INF"},
        {std::nan(""), "INF"},
        {-std::numeric_limits<double>::infinity(), "-2147483648 min"},
        {-1e12, "-2147483648 min"},
        {-2147483649.0, "-2147483648 min"},
        {-1e300, "-2147483648 min"},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.minutes);
        // The longest text here, "-2147483648 min", needs 15 characters and a terminator.
        char text[DURATION_TEXT_SIZE];
        // The pointer returned is the caller's own buffer, so the text lives only as long as that
        // buffer.
        EXPECT_EQ(format_duration(text, c.minutes), text);
        EXPECT_STREQ(text, c.expected);
    }
}

// The column stays three characters wide for every int16_t. Limits from 1000 to 31999 would need
// more digits and become stars, 32000 and above read INF, and zero or less leaves the column
// blank.
TEST(NdlText, ThreeCharactersForEveryLimit)
{
    const std::vector<std::pair<int16_t, const char*>> cases = {
        {32767, "INF"}, {32000, "INF"}, {31999, "***"}, {1000, "***"}, {999, "999"},    {100, "100"},    {42, " 42"},
        {7, "  7"},     {1, "  1"},     {0, "   "},     {-1, "   "},   {-32000, "   "}, {-32768, "   "},
    };
    for (const auto& [ndl, expected] : cases) {
        SCOPED_TRACE(ndl);
        char text[NDL_TEXT_SIZE];
        EXPECT_STREQ(ndl_text(text, ndl), expected);
    }
}

// The depth is row x step / factor, which turns a label in display units back into feet: row 2
// with a step of 5 and a factor of 0.25 is 10 / 0.25 = 40 ft.
TEST(AxisRowDepthFt, LabelDepthDividedByTheFactor)
{
    struct Case {
        int row;
        float depth_step;
        float factor;
        float expected_ft;
    };
    const std::vector<Case> cases = {
        {0, 20.0f, 1.0f, 0.0f}, {1, 20.0f, 1.0f, 20.0f}, {10, 20.0f, 1.0f, 200.0f}, {2, 5.0f, 0.25f, 40.0f},
        {0, 5.0f, 0.25f, 0.0f}, {3, 3.0f, 0.1f, 90.0f},  {4, 10.0f, 1.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " step " << c.depth_step << " factor " << c.factor);
        // Compared with a float tolerance, because 0.1f is not exactly 0.1 and 9 / 0.1f need not
        // be exactly 90.
        EXPECT_FLOAT_EQ(axis_row_depth_ft(c.row, c.depth_step, c.factor), c.expected_ft);
    }
}

}  // namespace
