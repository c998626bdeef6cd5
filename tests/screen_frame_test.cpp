// The fixed frame of the screen as a user sees it on a terminal: the scale
// header, the "NDL  Depth" and "----------" marks, the depth axis labels (whose
// step depends on LINES and on the compartment count), the first prompt and
// the status lines before the first sample.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kPercentHeader = " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  % Allowed N2";
const std::string kPressureHeaderFeet = " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  ft sea water abs.";

std::string label(double depth)
{
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f|", depth);
    return text;
}

// Frame marks and axis labels for a model of `compartments` compartments
// whose axis rows step by `step` feet, down to the last row of the screen.
void expect_frame(const TerminalSession& session, int compartments, double step)
{
    const int rows = session.rows();
    const int status_row = compartments + 3;
    const int prompt_row = compartments + 4;
    EXPECT_EQ(session.text_at(status_row, 0, 10), "NDL  Depth") << session.screen_dump();
    EXPECT_EQ(session.text_at(prompt_row, 0, 10), "----------") << session.screen_dump();
    for (int row = prompt_row + 1; row < rows; ++row)
        EXPECT_EQ(session.text_at(row, 4, 6), label((row - prompt_row - 1) * step)) << "axis row " << row << "\n"
                                                                                    << session.screen_dump();
    EXPECT_EQ(session.text_at(prompt_row, 15, static_cast<int>(kDepthPrompt.size())), kDepthPrompt)
        << session.screen_dump();
    EXPECT_EQ(session.cursor_row(), prompt_row) << session.screen_dump();
    EXPECT_EQ(session.cursor_column(), 15 + static_cast<int>(kDepthPrompt.size())) << session.screen_dump();
}

TEST(ScreenFrame, NineCompartmentsOnAnEightyByTwentyFiveTerminal)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();

    EXPECT_TRUE(session.alternate_screen_active());
    EXPECT_EQ(session.text_at(0, 0, 10), std::string(10, ' ')) << session.screen_dump();
    EXPECT_EQ(session.text_at(0, 10, static_cast<int>(kPercentHeader.size())), kPercentHeader) << session.screen_dump();
    // LINES unset: 24 - 9 - 4 = 11 rows for 200 ft, so the axis steps by 20 ft.
    expect_frame(session, 9, 20.0);
    EXPECT_EQ(session.text_at(24, 4, 6), "200.0|");
    EXPECT_EQ(session.row_text(10), std::string(80, ' ')) << session.screen_dump();

    // Saturated at the surface: no bar, the pressure text from column 10, no
    // trend. The number in reverse video is that of the compartment with the
    // shortest limit at the deepest axis row (5 min at 200 ft).
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(session.text_at(row, 0, 80), "       " + std::to_string(row) + "   26.07" + std::string(64, ' '))
            << session.screen_dump();
        EXPECT_EQ(session.attributes_at(row, 7).reverse, row == 1) << "row " << row;
        for (int column = 9; column < 80; ++column) {
            EXPECT_FALSE(session.attributes_at(row, column).reverse) << row << "," << column;
            EXPECT_FALSE(session.attributes_at(row, column).underline) << row << "," << column;
        }
    }

    // The state before any sample: dive 1 at the surface, nothing elapsed.
    const std::string line1 = "Dive: 1  Depth: 0.0 ft  BT: 0 min";
    const std::string line2 = "NDL: INF  Sfc Int: 0 min";
    EXPECT_EQ(session.text_at(11, 0, 15 + static_cast<int>(line1.size()) + 1), std::string(15, ' ') + line1 + " ")
        << session.screen_dump();
    EXPECT_EQ(session.text_at(12, 10, 5 + static_cast<int>(line2.size()) + 1), std::string(5, ' ') + line2 + " ")
        << session.screen_dump();
    for (int column = 15; column < 15 + static_cast<int>(line2.size()); ++column)
        EXPECT_FALSE(session.attributes_at(12, column).reverse) << "column " << column;
}

TEST(ScreenFrame, OptionPStartsWithThePressureHeaderAndBars)
{
    TerminalSession session(decosim_options({"-P", "-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();

    EXPECT_EQ(session.text_at(0, 10, static_cast<int>(kPressureHeaderFeet.size())), kPressureHeaderFeet)
        << session.screen_dump();
    expect_frame(session, 9, 20.0);
    // Every compartment at 26.07 fsw: ceil(26.07 x 0.4) = 11 highlighted
    // cells, and the pressure graph writes no value text after them.
    for (int row = 1; row <= 9; ++row) {
        for (int column = 10; column < 21; ++column) {
            const CellAttributes cell = session.attributes_at(row, column);
            EXPECT_TRUE(cell.reverse && cell.underline) << "row " << row << " column " << column << "\n"
                                                        << session.screen_dump();
        }
        EXPECT_FALSE(session.attributes_at(row, 21).reverse) << "row " << row;
        EXPECT_EQ(session.text_at(row, 10, 70), std::string(70, ' ')) << "row " << row << "\n" << session.screen_dump();
    }
}

TEST(ScreenFrame, MetresGiveTheirOwnHeaderLabelsAndStatus)
{
    // 0.3048 m per foot: 10 x k x 0.3048 truncated in the header cells; axis
    // rows of 20 ft (4 x 5 ft) = 6.096 m, since 40 / 4 is the first quotient
    // within the 11 rows.
    TerminalSession session(decosim_options({"-P", "-u", "m:0.3048", "-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    const std::string header = "  3|  6|  9| 12| 15| 18| 21| 24| 27| 30|  m sea water abs.";
    EXPECT_EQ(session.text_at(0, 10, 70), header + std::string(70 - header.size(), ' ')) << session.screen_dump();
    const char* const labels[] = {"  0.0|", "  6.1|", " 12.2|", " 18.3|", " 24.4|", " 30.5|",
                                  " 36.6|", " 42.7|", " 48.8|", " 54.9|", " 61.0|"};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(session.text_at(14 + k, 4, 6), labels[k]) << session.screen_dump();
    EXPECT_EQ(session.text_at(11, 15, 33), "Dive: 1  Depth: 0.0 m  BT: 0 min ") << session.screen_dump();
}

TEST(ScreenFrame, LinesFromTheEnvironmentChooseTheAxisStepOnly)
{
    // LINES sets the rows the axis step is chosen for; the screen keeps the
    // terminal's 25 rows, so the label on row 24 is ten steps down.
    struct Case {
        const char* lines;
        double step_ft;
        const char* last_label;
    };
    const Case cases[] = {
        // 40 - 9 - 4 = 27 rows allowed: 10 ft per row.
        {"40", 10.0, "100.0|"},
        // Too large for the setting: held at 32767 rather than wrapping round
        // to a small or negative count, so every row is allowed: 5 ft.
        {"99999999999", 5.0, " 50.0|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LINES=") + c.lines);
        SessionOptions options = decosim_options({"-m", kWorkmanModel});
        set_environment(options, "LINES", c.lines);
        TerminalSession session(options);
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        expect_frame(session, 9, c.step_ft);
        EXPECT_EQ(session.text_at(24, 4, 6), c.last_label) << session.screen_dump();
    }
}

TEST(ScreenFrame, ATallerTerminalGetsMoreAxisRowsAtTheSameStep)
{
    // LINES unset still chooses 20 ft per row; the 30-row screen shows 16 of
    // them, down to 300 ft.
    SessionOptions options = decosim_options({"-m", kWorkmanModel});
    options.rows = 30;
    TerminalSession session(options);
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    expect_frame(session, 9, 20.0);
    EXPECT_EQ(session.text_at(29, 4, 6), "300.0|") << session.screen_dump();
}

TEST(ScreenFrame, TwelveCompartmentsMoveTheRowsDownAndWidenTheAxisStep)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::string model = directory.write("twelve.model",
                                              "5 104\n10 88\n20 72\n40 56\n80 54\n120 52\n160 51\n200 51\n240 50\n"
                                              "300 49\n360 48\n480 47\n");
    TerminalSession session(decosim_options({"-m", model}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, 16)) << session.screen_dump();

    // 24 - 12 - 4 = 8 rows: 200 / 25 = 8 is not more than 8, so 25 ft per row,
    // eight axis rows 17 to 24 reading 0 to 175.
    expect_frame(session, 12, 25.0);
    EXPECT_EQ(session.text_at(24, 4, 6), "175.0|") << session.screen_dump();
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(session.text_at(row, 7, 2), row < 10 ? std::to_string(row) + " " : std::to_string(row))
            << session.screen_dump();
    EXPECT_EQ(session.text_at(14, 15, 33), "Dive: 1  Depth: 0.0 ft  BT: 0 min") << session.screen_dump();
    EXPECT_EQ(session.text_at(15, 15, 24), "NDL: INF  Sfc Int: 0 min") << session.screen_dump();
}

}  // namespace
