// The compartment bar graphs on the terminal: highlighted bar cells, the
// pressure text after a percent bar, the leading compartment's number, the
// trend marks, the compressed scales, the cut at the right edge and the key
// 't' that switches graphs during a leg.
//
// Bar lengths are worked out from the Workman model (half-times 5 to 240 min,
// surface M-values 104 to 50 fsw) with one-minute exponential steps at
// (depth + 33) x 0.79 fsw: percent bars one cell per 2.5 % (5 % compressed),
// pressure bars 0.4 cells per fsw (0.2 compressed), rounded up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kPercentHeader100 = " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  % Allowed N2";
const std::string kPercentHeader200 = " 20| 40| 60| 80|100|120|140|160|180|200|  % Allowed N2";
const std::string kPressureHeader10 = " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  ft sea water abs.";
const std::string kPressureHeader20 = " 20| 40| 60| 80|100|120|140|160|180|200|  ft sea water abs.";

struct Bar {
    int blanks;        // highlighted blanks: the allowed range
    int stars;         // highlighted '*': the excess
    bool cut;          // ends in a highlighted '>' at the cut
    std::string text;  // value text after the bar, without attributes
};

// Row `row` from column 10 to the screen's last column: the bar in reverse
// and underline, then the value text and blanks with neither.
void expect_bar(const TerminalSession& session, int row, const Bar& bar)
{
    const std::string cells = std::string(bar.blanks, ' ') + std::string(bar.stars, '*') + (bar.cut ? ">" : "");
    const int end = 10 + static_cast<int>(cells.size());
    const int width = session.columns();
    EXPECT_EQ(session.text_at(row, 10, width - 10), cells + bar.text + std::string(width - end - bar.text.size(), ' '))
        << "row " << row << "\n"
        << session.screen_dump();
    for (int column = 10; column < width; ++column) {
        const CellAttributes cell = session.attributes_at(row, column);
        const bool in_bar = column < end;
        EXPECT_EQ(cell.reverse, in_bar) << "row " << row << " column " << column;
        EXPECT_EQ(cell.underline, in_bar) << "row " << row << " column " << column;
    }
}

// Compartment numbers in columns 7 and 8, only the leading one reversed.
void expect_leading_compartment(const TerminalSession& session, int leading)
{
    for (int number = 1; number <= 9; ++number) {
        EXPECT_EQ(session.text_at(number, 7, 2), std::to_string(number) + " ") << session.screen_dump();
        EXPECT_EQ(session.attributes_at(number, 7).reverse, number == leading)
            << "compartment " << number << " (leading " << leading << ")\n"
            << session.screen_dump();
        EXPECT_FALSE(session.attributes_at(number, 8).reverse) << "compartment " << number;
    }
}

void expect_trend_marks(const TerminalSession& session, char mark)
{
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(session.text_at(row, 9, 1), std::string(1, mark)) << "row " << row << "\n" << session.screen_dump();
}

TEST(ScreenBars, PercentBarsLoadingAtDepthAndUnloadingAtTheSurface)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    run_leg(session, "100", "10", "Dive: 1  Depth: 100.0 ft  BT: 10 min");

    EXPECT_EQ(session.text_at(0, 10, 70), padded(kPercentHeader100, 10)) << session.screen_dump();
    expect_trend_marks(session, '>');
    // 5 min, M 104: 85.32 fsw, 76.0 % -> 31 cells; 240 min, M 50: 28.32 fsw,
    // 9.4 % -> 4 cells. The 10-min compartment has the shortest limit (12 min).
    const std::vector<Bar> at_depth = {{31, 0, false, " 85.32"}, {26, 0, false, " 65.57"}, {21, 0, false, " 49.21"},
                                       {17, 0, false, " 38.64"}, {10, 0, false, " 32.63"}, {7, 0, false, " 30.50"},
                                       {6, 0, false, " 29.42"},  {5, 0, false, " 28.76"},  {4, 0, false, " 28.32"}};
    for (int i = 0; i < 9; ++i)
        expect_bar(session, i + 1, at_depth[i]);
    expect_leading_compartment(session, 2);

    run_leg(session, "0", "1", "Dive: 1  Depth: 0.0 ft  BT: 10 min");
    expect_trend_marks(session, '<');
    const std::vector<Bar> at_surface = {{27, 0, false, " 77.65"}, {24, 0, false, " 62.92"}, {20, 0, false, " 48.42"},
                                         {17, 0, false, " 38.42"}, {10, 0, false, " 32.57"}, {7, 0, false, " 30.48"},
                                         {6, 0, false, " 29.40"},  {5, 0, false, " 28.75"},  {4, 0, false, " 28.31"}};
    for (int i = 0; i < 9; ++i)
        expect_bar(session, i + 1, at_surface[i]);
    // Nothing governs at the surface: the number is that of the deepest axis
    // row's limit, the 5-min compartment at 200 ft.
    expect_leading_compartment(session, 1);
}

struct CompressedCase {
    const char* name;
    std::vector<std::string> options;
    std::string header;
    std::vector<Bar> bars;
};

TEST(ScreenBars, CompressedScalesInDecompression)
{
    // 35 min at 130 ft: the four fastest compartments are past their M-values
    // and the 5-min one holds 127.97 fsw, more than 100.
    const std::vector<CompressedCase> cases = {
        {"percent",
         {},
         kPercentHeader200,
         {{20, 7, false, " 127.97"},
          {20, 11, false, " 119.69"},
          {20, 12, false, " 98.24"},
          {20, 12, false, " 72.77"},
          {20, 0, false, " 52.93"},
          {15, 0, false, " 44.87"},
          {12, 0, false, " 40.52"},
          {10, 0, false, " 37.80"},
          {9, 0, false, " 35.94"}}},
        {"pressure",
         {"-P"},
         kPressureHeader20,
         {{21, 5, false, ""},
          {18, 6, false, ""},
          {15, 5, false, ""},
          {12, 3, false, ""},
          {11, 0, false, ""},
          {9, 0, false, ""},
          {9, 0, false, ""},
          {8, 0, false, ""},
          {8, 0, false, ""}}},
    };
    for (const CompressedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-m", kWorkmanModel});
        TerminalSession session(decosim_options(arguments));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        run_leg(session, "130", "35", "Dive: 1  Depth: 130.0 ft  BT: 35 min");

        EXPECT_EQ(session.text_at(0, 10, 70), padded(c.header, 10)) << session.screen_dump();
        for (int i = 0; i < 9; ++i)
            expect_bar(session, i + 1, c.bars[i]);
        // The 40-min compartment takes longest to fall back to its M-value.
        expect_leading_compartment(session, 4);
        expect_trend_marks(session, '>');
    }
}

TEST(ScreenBars, LongBarsAreCutAtTheRightEdge)
{
    // 30 min at 450 ft: the 5-min compartment holds 376.02 fsw (449 %), the
    // 10-min one 337.13 fsw (502 %).
    struct CutCase {
        const char* name;
        std::vector<std::string> options;
        const char* width;  // WIDTH in the environment, or none
        int columns;        // of the terminal
        std::vector<Bar> bars;
    };
    const std::vector<CutCase> cases = {
        // 7-character text: 80 - 11 - 7 = 62 cells, '>' in column 72.
        {"percent", {}, nullptr, 80, {{20, 42, true, " 376.02"}, {20, 42, true, " 337.13"}}},
        // 69 cells and '>' in column 79; 68 cells fit whole.
        {"pressure", {"-P"}, nullptr, 80, {{21, 48, true, ""}, {18, 50, false, ""}}},
        // WIDTH=60: 42 cells, '>' in column 52, the text ends in column 59.
        {"percent, WIDTH=60", {}, "60", 80, {{20, 22, true, " 376.02"}, {20, 22, true, " 337.13"}}},
        // WIDTH=60: 49 cells and '>' in column 59.
        {"pressure, WIDTH=60", {"-P"}, "60", 80, {{21, 28, true, ""}, {18, 31, true, ""}}},
        // WIDTH wider than the terminal: the bars still end in its last column.
        {"percent, WIDTH=100 on 80 columns", {}, "100", 80, {{20, 42, true, " 376.02"}, {20, 42, true, " 337.13"}}},
        {"pressure, WIDTH=100 on 80 columns", {"-P"}, "100", 80, {{21, 48, true, ""}, {18, 50, false, ""}}},
        // A wider terminal without WIDTH: the bars keep within 80 columns.
        {"percent on 100 columns", {}, nullptr, 100, {{20, 42, true, " 376.02"}, {20, 42, true, " 337.13"}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-m", kWorkmanModel});
        SessionOptions options = decosim_options(arguments);
        options.columns = c.columns;
        if (c.width != nullptr) {
            options.unset_environment = {"LINES", "COLUMNS"};
            options.set_environment = {{"WIDTH", c.width}};
        }
        TerminalSession session(options);
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        run_leg(session, "450", "30", "Dive: 1  Depth: 450.0 ft  BT: 30 min");

        EXPECT_EQ(session.text_at(0, 10, 70), padded(c.options.empty() ? kPercentHeader200 : kPressureHeader20, 10))
            << session.screen_dump();
        for (int i = 0; i < 2; ++i)
            expect_bar(session, i + 1, c.bars[i]);
    }
}

TEST(ScreenBars, KeyTSwitchesGraphsDuringALeg)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    // At 20 ft (41.87 fsw inspired) no compartment ever reaches its M-value or
    // 100 fsw: the normal scales all along the leg.
    session.type("20\r30000\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 20.0 ft", kScreenWaitMs))
        << session.screen_dump();
    ASSERT_EQ(session.text_at(0, 10, 70), padded(kPercentHeader100, 10)) << session.screen_dump();

    // The pressure graph writes no value text after the bars.
    session.type("t");
    ASSERT_TRUE(session.wait_until(
        [&] {
            if (session.text_at(0, 10, 70) != padded(kPressureHeader10, 10))
                return false;
            for (int row = 1; row <= 9; ++row)
                if (session.text_at(row, 10, 70) != std::string(70, ' '))
                    return false;
            return true;
        },
        kScreenWaitMs))
        << "expected the pressure header and bars without value text\n"
        << session.screen_dump();
    for (int row = 1; row <= 9; ++row) {
        // At least the 11 cells of surface saturation, at most the 17 of 41.87 fsw.
        EXPECT_TRUE(session.attributes_at(row, 20).reverse) << session.screen_dump();
        EXPECT_FALSE(session.attributes_at(row, 27).reverse) << session.screen_dump();
    }

    session.type("t");
    ASSERT_TRUE(session.wait_for_text_at(0, 10, padded(kPercentHeader100, 10), kScreenWaitMs)) << session.screen_dump();
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(9).find('.') != std::string::npos; }, kScreenWaitMs))
        << "no value text after the percent bar\n"
        << session.screen_dump();

    session.type("q");
    EXPECT_TRUE(wait_for_prompt(session)) << session.screen_dump();
}

}  // namespace
