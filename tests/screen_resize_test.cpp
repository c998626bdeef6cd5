// The window's size: a terminal too narrow for the prompts is refused at
// start-up; a window made too small during the run never keeps the user from
// leaving; a window made smaller and larger again gets the whole screen back,
// the prompt and the reply typed so far included.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int kStatusColumn = 15;
constexpr int kReplyColumn = kStatusColumn + 27;  // after the depth prompt

std::string depth_label(int row_index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f|", row_index * 20.0);
    return text;
}

// A Workman model run of 25 rows: 11 depth-axis rows of 20 ft.
constexpr int kAxisRows = 11;

// The narrowest terminal takes the depth prompt from column 15 (27
// characters), eight characters of reply and the cursor after them.
TEST(WindowSize, TerminalNarrowerThanThePromptsIsRefused)
{
    struct Case {
        int rows;
        int columns;
    };
    const Case cases[] = {{25, 50}, {14, 42}, {14, 16}, {25, 4}, {25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        ScratchDirectory directory;
        SessionOptions options = decosim_through_shell("exec \"$0\" \"$@\" 2>errors.txt",
                                                       {"-m", kWorkmanModel, "-l", "run.log"}, directory.path());
        options.rows = c.rows;
        options.columns = c.columns;
        TerminalSession session(options);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
        EXPECT_TRUE(terminal_usable_after_exit(session));
        EXPECT_EQ(directory.read("errors.txt"),
                  "decosim: the terminal has " + std::to_string(c.columns)
                      + " columns; the prompts need at least 51\n");
    }
}

// At the narrowest width the program takes, a reply is echoed on the prompt
// row up to the last column but one and no further; the rows below keep
// their texts.
TEST(WindowSize, ReplyStaysOnThePromptRowAtTheNarrowestWidth)
{
    SessionOptions options = decosim_options({"-m", kWorkmanModel});
    options.columns = 51;
    TerminalSession session(options);
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, kStatusColumn, kDepthPrompt, kRunWaitMs)) << session.screen_dump();
    session.type("1234567890123");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, kStatusColumn, kDepthPrompt + "12345678 ", kScreenWaitMs))
        << session.screen_dump();
    EXPECT_EQ(session.cursor_row(), kPromptRow);
    EXPECT_EQ(session.cursor_column(), 50);
    EXPECT_EQ(session.row_text(kAxisTopRow), "INF" + std::string(1, ' ') + depth_label(0) + std::string(41, ' '))
        << session.screen_dump();
    // The status line is cut at the last column.
    session.type("\r1\r");
    EXPECT_TRUE(session.wait_for_text_at(kStatusRow1, kStatusColumn, "Dive: 1  Depth: 10000.0 ft  BT: 1 m", kRunWaitMs))
        << session.screen_dump();
    EXPECT_TRUE(quit(session));
}

// However small the window is made, at a prompt or during a leg, the keys
// that end a leg and the run still work.
TEST(WindowSize, WindowMadeTooSmallNeverTrapsTheUser)
{
    struct Case {
        int rows;
        int columns;
        bool during_leg;
        std::string keys;
        int status;
    };
    const Case cases[] = {
        {14, 30, false, "q\r", 0},   // the prompt row but no room for a reply
        {25, 4, false, "q\r", 0},    // not even the prompt's column
        {5, 80, false, "q\r", 0},    // the prompt row gone
        {1, 1, false, "\x03", 130},  // Ctrl-C
        {14, 30, true, "qq\r", 0},   // 'q' ends the leg, then the reply q
        {5, 20, true, "\x03", 130},  // Ctrl-C during the leg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns)
                     + (c.during_leg ? " during a leg" : " at the prompt"));
        TerminalSession session(decosim_options({"-m", kWorkmanModel}));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        if (c.during_leg) {
            session.type("60\r30000\r");
            ASSERT_TRUE(session.wait_for_text("Depth: 60.0 ft", kRunWaitMs)) << session.screen_dump();
        }
        session.resize(c.rows, c.columns);
        session.pump(200);
        session.type(c.keys);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), c.status) << session.screen_dump();
        EXPECT_TRUE(terminal_usable_after_exit(session));
    }
}

// Made smaller and larger again at a prompt, the window shows exactly what it
// showed: frame, panels, the plot of both legs, the prompt, the reply typed
// so far and the cursor after it. The reply then goes on.
TEST(WindowSize, ResizeAtThePromptBringsTheWholeScreenBack)
{
    struct Case {
        int rows;
        int columns;
    };
    const Case cases[] = {{16, 40}, {25, 30}, {10, 80}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        TerminalSession session(decosim_options({"-m", kWorkmanModel}));
        ASSERT_TRUE(type_legs(session, {{"60", "20"}, {"30", "10"}}));
        ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 30.0 ft  BT: 30 min")) << session.screen_dump();
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        session.type("12");
        ASSERT_TRUE(session.wait_for_text_at(kPromptRow, kStatusColumn, kDepthPrompt + "12", kScreenWaitMs))
            << session.screen_dump();
        const std::string screen = session.screen_dump();

        session.resize(c.rows, c.columns);
        session.pump(200);
        session.resize(25, 80);
        EXPECT_TRUE(session.wait_until(
            [&] {
                return session.screen_dump() == screen && session.cursor_row() == kPromptRow
                    && session.cursor_column() == kReplyColumn + 2;
            },
            kScreenWaitMs))
            << "before:\n"
            << screen << "\nafter:\n"
            << session.screen_dump();

        session.type("0\r1\r");
        EXPECT_TRUE(wait_for_status(session, "Dive: 1  Depth: 120.0 ft  BT: 31 min")) << session.screen_dump();
        EXPECT_TRUE(quit(session));
    }
}

// Made smaller and larger again during a leg, the window gets its frame, the
// depth labels and the plot back. The leg has passed the plot's last sample
// (8191), so only the repaint can have drawn the plot: at 60 ft (axis row 3)
// the samples thinned to 256 a column fill columns 10 to 41.
TEST(WindowSize, ResizeDuringALegBringsFrameAndPlotBack)
{
    ScratchDirectory directory;
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-l", "run.log"}, directory.path()));
    ASSERT_TRUE(type_legs(session, {{"60", "30000"}}));
    ASSERT_TRUE(session.wait_until([&] { return sample_lines(directory.read("run.log")).size() >= 8200; }, 120000));
    session.resize(14, 40);
    session.pump(200);
    session.resize(25, 80);
    session.pump(200);
    session.type("q");
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();

    EXPECT_EQ(session.text_at(kStatusRow2, 0, 10), "NDL  Depth") << session.screen_dump();
    EXPECT_EQ(session.text_at(kPromptRow, 0, 10), "----------") << session.screen_dump();
    for (int k = 0; k < kAxisRows; ++k) {
        const int row = kAxisTopRow + k;
        EXPECT_EQ(session.text_at(row, 4, 6), depth_label(k)) << session.screen_dump();
        const std::string expected_plot = k == 3 ? std::string(32, '*') + std::string(38, ' ') : std::string(70, ' ');
        EXPECT_EQ(session.text_at(row, 10, 70), expected_plot) << "axis row " << k << "\n" << session.screen_dump();
    }
    EXPECT_TRUE(quit(session));
}

}  // namespace
