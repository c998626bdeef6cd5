// A dive driven from the keyboard as a user drives it: the two prompts and
// their echo, the ways to quit, the status lines and the no-decompression
// column while the dive goes on, the automatic ascent and the keys that act
// during a leg.
//
// Expected figures are worked out from the Workman model (half-times 5 to 240
// min, surface M-values 104 to 50 fsw) with the exponential uptake per
// one-minute sample at (depth + 33) x 0.79 fsw inspired nitrogen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

int length(const std::string& text)
{
    return static_cast<int>(text.size());
}

void expect_normal_video(const TerminalSession& session, int row, int from, int to)
{
    for (int column = from; column <= to; ++column)
        EXPECT_FALSE(session.attributes_at(row, column).reverse) << "row " << row << " column " << column << "\n"
                                                                 << session.screen_dump();
}

void expect_ndl_column(const TerminalSession& session, const std::vector<std::string>& texts, int top_row = kAxisTopRow)
{
    for (int k = 0; k < static_cast<int>(texts.size()); ++k)
        EXPECT_EQ(session.text_at(top_row + k, 0, 4), texts[k] + " ") << "axis row " << top_row + k << "\n"
                                                                      << session.screen_dump();
}

TEST(ScreenDive, TypedLegIsEchoedRunsAndGivesThePromptBack)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();

    session.type("100");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "100", kScreenWaitMs)) << session.screen_dump();
    session.type("\r");
    ASSERT_TRUE(wait_for_prompt(session, kDurationPrompt)) << session.screen_dump();
    session.type("20");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDurationPrompt + "20", kScreenWaitMs))
        << session.screen_dump();
    session.type("\r");

    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 100.0 ft  BT: 20 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    // Compartment 2 (10 min, M 88) is 2.1 minutes from its M-value.
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded("NDL: 2 min  Sfc Int: 0 min", 15)) << session.screen_dump();
}

TEST(ScreenDive, ResizingTheWindowDoesNotEndAReply)
{
    // A window resized while a reply is being typed must not take the half
    // typed reply as complete: the reply ends at Enter only.
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("10");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "10", kScreenWaitMs)) << session.screen_dump();
    session.resize(25, 90);
    session.pump(200);
    session.type("0\r");
    ASSERT_TRUE(wait_for_prompt(session, kDurationPrompt)) << session.screen_dump();
    session.type("2");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDurationPrompt + "2", kScreenWaitMs))
        << session.screen_dump();
    session.resize(25, 80);
    session.pump(200);
    session.type("0\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 100.0 ft  BT: 20 min")) << session.screen_dump();
}

TEST(ScreenDive, RepliesBeginningWithLowerCaseQEndTheRun)
{
    for (const std::string reply : {"q\r", "quit\r"}) {
        SCOPED_TRACE("reply " + reply.substr(0, reply.size() - 1));
        TerminalSession session(decosim_options({"-m", kWorkmanModel}));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
        ASSERT_TRUE(session.alternate_screen_active());
        session.type(reply);
        EXPECT_EQ(session.wait_exit(kScreenWaitMs), 0) << session.screen_dump();
        EXPECT_FALSE(session.alternate_screen_active()) << session.screen_dump();
    }
}

TEST(ScreenDive, CapitalQReadsAsTheSurface)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("Q\r");
    ASSERT_TRUE(wait_for_prompt(session, kDurationPrompt)) << session.screen_dump();
    session.type("2\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow2, 15, padded("NDL: INF  Sfc Int: 2 min", 15), kScreenWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow1, 15, 65), padded("Dive: 1  Depth: 0.0 ft  BT: 0 min", 15))
        << session.screen_dump();
}

TEST(ScreenDive, NoDecompressionColumnBeforeAndDuringADive)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    // Saturated at the surface: 0 and 20 ft lie below every M-value; at 40 ft
    // the 40-min compartment (M 56) reaches its M-value after 169.7 minutes.
    expect_ndl_column(session, {"INF", "INF", "169", " 57", " 37", " 22", " 12", "  8", "  6", "  5", "  4"});

    session.type("60\r20\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 20 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    const std::string line2 = "NDL: 37 min  Sfc Int: 0 min";
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded(line2, 15)) << session.screen_dump();
    expect_normal_video(session, kStatusRow2, 14, 15 + length(line2));
    expect_ndl_column(session, {"INF", "INF", "136", " 37", " 22", " 13", "  7", "  5", "  3", "  3", "  2"});
}

TEST(ScreenDive, NoDecompressionColumnShowsStarsForAThousandMinutesOrMore)
{
    // One compartment, 240 min and M 37.85 fsw: the axis steps by 15 ft (24 - 1
    // - 4 = 19 rows for 200 ft), and at 15 ft (37.92 fsw inspired) the M-value
    // is reached only after 1776 minutes.
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::string model = directory.write("slow.model", "240 37.85\n");
    TerminalSession session(decosim_options({"-m", model}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, 5)) << session.screen_dump();
    EXPECT_EQ(session.text_at(7, 4, 6), " 15.0|") << session.screen_dump();
    EXPECT_EQ(session.text_at(24, 4, 6), "270.0|") << session.screen_dump();
    expect_ndl_column(session,
                      {"INF", "***", "237", "139", " 98", " 76", " 62", " 53", " 45", " 40", " 36", " 32", " 29", " 27",
                       " 25", " 23", " 22", " 20", " 19"},
                      6);
}

TEST(ScreenDive, SurfaceIntervalsJoinOrStartDivesAndNitrogenCarriesOver)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("60\r20\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 20 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();

    // Four minutes at the surface join the next descent to the dive.
    session.type("0\r4\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow2, 15, padded("NDL: INF  Sfc Int: 4 min", 15), kScreenWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("60\r1\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 25 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded("NDL: 38 min  Sfc Int: 0 min", 15)) << session.screen_dump();

    // Ten minutes start dive 2. Five minutes at 60 ft leave 36 minutes of
    // limit where a first dive would have 52: the 40-min compartment still
    // holds nitrogen from dive 1.
    session.type("0\r10\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow2, 15, padded("NDL: INF  Sfc Int: 10 min", 15), kScreenWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("60\r5\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 2  Depth: 60.0 ft  BT: 5 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded("NDL: 36 min  Sfc Int: 0 min", 15)) << session.screen_dump();
}

TEST(ScreenDive, DecompressionStatusAndAutomaticAscent)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("130\r35\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 130.0 ft  BT: 35 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();

    // The 5-min compartment holds 127.97 fsw against M 104 and 1.0 fsw per
    // foot: ceiling 24 ft; the 10-min one 119.69 against 88: 32 ft. The ascent
    // through 35, 30, ..., 5 ft takes 35 one-minute samples.
    const std::string line2 = "Ceiling: 32.0 ft Time to surface: 35 min";
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded(line2, 15)) << session.screen_dump();
    for (int column = 15; column < 15 + length(line2); ++column)
        EXPECT_TRUE(session.attributes_at(kStatusRow2, column).reverse) << "column " << column << "\n"
                                                                        << session.screen_dump();
    expect_normal_video(session, kStatusRow2, 0, 14);
    expect_normal_video(session, kStatusRow2, 15 + length(line2), 79);
    EXPECT_EQ(session.text_at(kStatusRow2, 0, 10), "NDL  Depth") << session.screen_dump();
    // Decompression is owed at every depth of the axis: no limit shown anywhere.
    expect_ndl_column(session, std::vector<std::string>(11, "   "));

    session.type("d\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 5.0 ft  BT: 1 h 10 m")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    const std::string after = "NDL: INF  Sfc Int: 0 min";
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded(after, 15)) << session.screen_dump();
    expect_normal_video(session, kStatusRow2, 15, 15 + length(after));
}

TEST(ScreenDive, KeyQStopsTheAutomaticAscentAfterOneSample)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("130\r35\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 130.0 ft  BT: 35 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();

    // The 'q' is typed with the reply, so the key poll of the first ascent
    // sample finds it: one sample at the first stop (35 ft for a 32-ft
    // ceiling), then the prompt.
    session.type("d\rq");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 35.0 ft  BT: 36 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    const std::string line2 = "Ceiling: 28.0 ft Time to surface: 34 min";
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded(line2, 15)) << session.screen_dump();
    EXPECT_TRUE(session.attributes_at(kStatusRow2, 15).reverse) << session.screen_dump();

    // Asked again, the ascent goes on from there to the last stop.
    session.type("d\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 5.0 ft  BT: 1 h 10 m")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
}

TEST(ScreenDive, AutomaticAscentMessageStandsInReverseVideoWhileItRuns)
{
    // After 180 min at 250 ft the ascent takes 903 samples, far more output
    // than one read of the terminal takes in, so the running ascent is seen.
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("250\r180\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 250.0 ft  BT: 3 h 0 m")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();

    const std::string message = "*** autodecompressing ***";
    session.type("d\r");
    ASSERT_TRUE(
        session.wait_until([&] { return session.text_at(kPromptRow, 15, 65) == padded(message, 15); }, kScreenWaitMs))
        << session.screen_dump();
    for (int column = 15; column < 15 + length(message); ++column)
        EXPECT_TRUE(session.attributes_at(kPromptRow, column).reverse) << "column " << column << "\n"
                                                                       << session.screen_dump();
    expect_normal_video(session, kPromptRow, 0, 14);
    expect_normal_video(session, kPromptRow, 15 + length(message), 79);

    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow1, 15, 65), padded("Dive: 1  Depth: 5.0 ft  BT: 18 h 3 m", 15))
        << session.screen_dump();
    expect_normal_video(session, kPromptRow, 15, 79);
}

TEST(ScreenDive, AutomaticAscentWithoutCeilingSimulatesNothing)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("d");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "d", kScreenWaitMs)) << session.screen_dump();
    session.type("\r");
    // The echoed "d" goes when the prompt is written again.
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow1, 15, 65), padded("Dive: 1  Depth: 0.0 ft  BT: 0 min", 15))
        << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded("NDL: INF  Sfc Int: 0 min", 15)) << session.screen_dump();

    // One minute at the surface now shows one minute of surface interval and a
    // single plot mark: nothing was simulated for the "d".
    session.type("0\r1\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow2, 15, padded("NDL: INF  Sfc Int: 1 min", 15), kScreenWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kAxisTopRow, 10, 3), " * ") << session.screen_dump();
}

TEST(ScreenDive, ArrowKeysTypedWithTheReplyActInTheFirstSample)
{
    ScratchDirectory directory;
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-l", "run.log"}, directory.path()));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    // Down in the first of two samples at 40 ft: 60 ft from then on.
    session.type("40\r2\r\x1bOB");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 2 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    // Both marks on the 60-ft row: the first sample is drawn after the key.
    EXPECT_EQ(session.text_at(kAxisTopRow + 3, 10, 4), " ** ") << session.screen_dump();
    EXPECT_EQ(session.text_at(kAxisTopRow + 2, 10, 4), "    ") << session.screen_dump();

    // Up in one sample at the surface: 20 ft above it, which counts as the
    // surface for the clocks, and plots one row above the 0-ft row, on the
    // prompt row left of the prompt.
    session.type("0\r1\r\x1bOA");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: -20.0 ft  BT: 2 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded("NDL: INF  Sfc Int: 1 min", 15)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kPromptRow, 0, 15), "----------   * ") << session.screen_dump();

    // The log line of a sample in which a depth key acted shows the new depth too.
    ASSERT_TRUE(quit(session));
    EXPECT_EQ(logged_depths(directory.read("run.log")), (std::vector<std::string> {"60.0", "60.0", "-20.0"}));
}

TEST(ScreenDive, KeysDuringALegMoveTheDepthAndEndTheLeg)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("60\r30000\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 60.0 ft", kScreenWaitMs))
        << session.screen_dump();

    // With keypad on the terminal is in application cursor mode, where the
    // arrow keys send ESC O B and ESC O A. One axis row is 20 ft.
    session.type("\x1bOB");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 80.0 ft", kScreenWaitMs))
        << session.screen_dump();
    // While the leg runs the prompt row is empty.
    EXPECT_EQ(session.text_at(kPromptRow, 10, 70), std::string(70, ' ')) << session.screen_dump();
    session.type("\x1bOB");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 100.0 ft", kScreenWaitMs))
        << session.screen_dump();
    session.type("\x1bOA");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 80.0 ft", kScreenWaitMs))
        << session.screen_dump();

    // Other keys do nothing and are not left over for the prompt; 'q' ends the
    // leg.
    session.type("7q");
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    // The leg was cut short: 30000 minutes would read "500 h 0 m".
    EXPECT_EQ(session.text_at(kStatusRow1, 15, 23), "Dive: 1  Depth: 80.0 ft") << session.screen_dump();
    EXPECT_EQ(session.row_text(kStatusRow1).find("500 h"), std::string::npos) << session.screen_dump();
}

// A compartment of M-value 30 fsw tolerates 30 fsw at the surface, but at the
// 5-ft stop the diver breathes (5 + 33) x 0.79 = 30.02 fsw of nitrogen: it
// never falls to 30, and the stop never clears (time to surface "INF"). The
// ascent ends after one sample at that stop with a notice in reverse video on
// the prompt row; Enter takes the notice away and the depth prompt follows.
// Every other stop clears: at 10 ft the diver breathes 33.97 fsw against the
// 35 tolerated at 5 ft.
TEST(ScreenDive, AscentEndsAtAStopThatNeverClears)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string depth;  // of the leg, display units
        std::string notice;
        std::string stop_depth;  // in the log
    };
    const Case cases[] = {
        {"feet", {}, "60", "*** stop at 5.0 ft never clears ***", "5.0"},
        {"metres", {"-u", "m:0.3048"}, "18", "*** stop at 1.5 m never clears ***", "1.5"},
    };
    // One compartment: status rows 3 and 4, the prompt on row 5.
    constexpr int prompt_row = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("stuck.model", "10 30\n");
        std::vector<std::string> arguments = c.options;
        for (const char* word : {"-m", "stuck.model", "-l", "run.log"})
            arguments.push_back(word);
        TerminalSession session(decosim_options(arguments, directory.path()));
        ASSERT_TRUE(type_legs(session, {{c.depth, "60"}}));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, prompt_row)) << session.screen_dump();
        session.type("d\r");
        ASSERT_TRUE(session.wait_for_text_at(prompt_row, 15, padded(c.notice, 15), kRunWaitMs))
            << session.screen_dump();
        for (int column = 15; column < 15 + length(c.notice); ++column)
            EXPECT_TRUE(session.attributes_at(prompt_row, column).reverse) << "column " << column;
        EXPECT_NE(session.row_text(prompt_row - 1).find("Time to surface: INF"), std::string::npos)
            << session.screen_dump();

        const std::vector<std::string> depths = logged_depths(directory.read("run.log"));
        ASSERT_GE(depths.size(), 62u);
        EXPECT_EQ(depths.back(), c.stop_depth);
        EXPECT_NE(depths[depths.size() - 2], c.stop_depth);

        session.type("\r");
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, prompt_row)) << session.screen_dump();
        session.type("q\r");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        EXPECT_EQ(logged_depths(directory.read("run.log")).size(), depths.size());
    }
}

// Any other key than Enter takes the notice away and is the start of the reply.
TEST(ScreenDive, KeyAfterTheNoticeOfAStopThatNeverClearsStartsTheReply)
{
    ScratchDirectory directory;
    directory.write("stuck.model", "10 30\n");
    TerminalSession session(decosim_options({"-m", "stuck.model"}, directory.path()));
    ASSERT_TRUE(type_legs(session, {{"60", "60"}}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, 5)) << session.screen_dump();
    session.type("d\r");
    ASSERT_TRUE(session.wait_for_text_at(5, 15, "*** stop at 5.0 ft never clears ***", kRunWaitMs))
        << session.screen_dump();
    session.type("q");
    ASSERT_TRUE(session.wait_for_text_at(5, 15, padded(kDepthPrompt + "q", 15), kScreenWaitMs))
        << session.screen_dump();
    session.type("\r");
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
}

}  // namespace
