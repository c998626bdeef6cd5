// A run at a pace (-r): samples no faster than the pace, no CPU spent while
// waiting, the keys working in the middle of a leg (space, + and - besides the
// usual ones), the pace shown on the row today's screen leaves empty; and the
// last screen of a replay kept with -w.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "display/pace_row.h"
#include "driver/pace.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

// The row between the last bar and the first status line, for the nine
// compartments of the Workman model, and where the pace stands on it.
constexpr int kExtensionRow = 10;
constexpr int kPaceColumn = 50;

bool wait_for_pace(TerminalSession& session, const std::string& text)
{
    return session.wait_for_text_at(kExtensionRow, kPaceColumn, padded(text, kPaceColumn), kScreenWaitMs);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double children_cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(Pace, KeysDoubleAndHalveWithinTheRange)
{
    EXPECT_EQ(faster_pace(5.0f), 10.0f);
    EXPECT_EQ(slower_pace(5.0f), 2.5f);
    EXPECT_EQ(faster_pace(MAX_PACE_RATE), MAX_PACE_RATE);
    EXPECT_EQ(faster_pace(0.75f * MAX_PACE_RATE), MAX_PACE_RATE);
    EXPECT_EQ(slower_pace(MIN_PACE_RATE), MIN_PACE_RATE);
    EXPECT_EQ(slower_pace(1.5f * MIN_PACE_RATE), MIN_PACE_RATE);

    char text[LINE_BUFFER_SIZE];
    build_pace_text(text, 0.5f, false);
    EXPECT_STREQ(text, "Pace: 0.5 samples/s");
    build_pace_text(text, 20.0f, true);
    EXPECT_STREQ(text, "Paused: 20 samples/s");
    build_pace_text(text, MIN_PACE_RATE, true);
    EXPECT_LE(kPaceColumn + static_cast<int>(std::string(text).size()), 80) << text;
}

// 20 samples at 20 a second take at least a second, each held for its
// twentieth of a second; the waiting sleeps, so the whole run uses far less
// CPU than its time at the pace (a busy wait would use all of it).
TEST(Pace, PacedLegTakesItsTimeWithoutUsingTheCpu)
{
    const double cpu_before = children_cpu_seconds();
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-r", "20", "-s", "0.5"}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    EXPECT_TRUE(wait_for_pace(session, "Pace: 20 samples/s")) << session.screen_dump();
    session.type("60\r");
    ASSERT_TRUE(wait_for_prompt(session, kDurationPrompt)) << session.screen_dump();
    const auto start = std::chrono::steady_clock::now();
    session.type("10\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 10 min")) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    const double leg_seconds = seconds_since(start);
    EXPECT_GE(leg_seconds, 1.0);

    session.type("60\r40\r");
    ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 30 min")) << session.screen_dump();
    ASSERT_TRUE(quit(session));
    const double run_seconds = seconds_since(start);
    const double cpu_seconds = children_cpu_seconds() - cpu_before;
    RecordProperty("paced_run_seconds", std::to_string(run_seconds));
    RecordProperty("paced_run_cpu_seconds", std::to_string(cpu_seconds));
    EXPECT_GE(run_seconds, 5.0);
    EXPECT_LT(cpu_seconds, 0.5 * run_seconds) << "CPU " << cpu_seconds << " s in " << run_seconds << " s";
}

// Mid-leg at 5 samples a second: space holds the sample count still and lets
// it go on, + and - change the pace shown, t switches the bar graph, a depth
// key moves the diver and q ends the leg.
TEST(Pace, KeysActInTheMiddleOfALeg)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-r", "5"}));
    ASSERT_TRUE(type_legs(session, {{"60", "50"}}));
    ASSERT_TRUE(wait_for_bottom_time(session, 2)) << session.screen_dump();

    session.type(" ");
    ASSERT_TRUE(wait_for_pace(session, "Paused: 5 samples/s")) << session.screen_dump();
    session.pump(300);
    const std::string held = session.row_text(kStatusRow1);
    session.pump(1200);
    EXPECT_EQ(session.row_text(kStatusRow1), held) << "the paused run went on";
    session.type("+");
    EXPECT_TRUE(wait_for_pace(session, "Paused: 10 samples/s")) << session.screen_dump();
    session.type(" ");
    ASSERT_TRUE(wait_for_pace(session, "Pace: 10 samples/s")) << session.screen_dump();
    const int resumed_at = shown_bottom_time(session);
    ASSERT_TRUE(wait_for_bottom_time(session, resumed_at + 2)) << session.screen_dump();
    session.type("--");
    EXPECT_TRUE(wait_for_pace(session, "Pace: 2.5 samples/s")) << session.screen_dump();

    session.type("t");
    EXPECT_TRUE(session.wait_for_text("ft sea water abs.", kScreenWaitMs)) << session.screen_dump();
    session.type("\x1bOB");  // down arrow: one axis row of 20 ft deeper
    EXPECT_TRUE(session.wait_for_text("Depth: 80.0 ft", kScreenWaitMs)) << session.screen_dump();
    session.type("q");
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    EXPECT_LT(shown_bottom_time(session), 50) << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// Without -r the row stays empty; with it only the pace's columns are used.
TEST(Pace, PaceRowOnlyWithThePaceOption)
{
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "-r 1000" : "no -r");
        std::vector<std::string> arguments = {"-m", kWorkmanModel};
        if (paced)
            arguments.insert(arguments.end(), {"-r", "1000"});
        TerminalSession session(decosim_options(arguments));
        ASSERT_TRUE(type_legs(session, {{"60", "3"}}));
        ASSERT_TRUE(wait_for_status(session, "Dive: 1  Depth: 60.0 ft  BT: 3 min")) << session.screen_dump();
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        EXPECT_EQ(session.row_text(kExtensionRow),
                  paced ? std::string(kPaceColumn, ' ') + padded("Pace: 1000 samples/s", kPaceColumn)
                        : std::string(80, ' '))
            << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
}

// With -w the end of a replay keeps the last screen and says so until a key
// is pressed; then the run ends as without it. Without -w it ends at once.
TEST(KeepLastScreen, EndOfReplayWaitsForAKeyOnlyWithTheOption)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "-w" : "no -w");
        ScratchDirectory directory;
        directory.write("dive.profile", "60 3\n");
        std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", "dive.profile"};
        if (keep)
            arguments.push_back("-w");
        TerminalSession session(decosim_options(arguments, directory.path()));
        if (!keep) {
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
            continue;
        }
        ASSERT_TRUE(
            session.wait_for_text_at(kPromptRow, 15, padded("end of profile: press any key", 15), kScreenWaitMs))
            << session.screen_dump();
        EXPECT_EQ(session.text_at(kStatusRow1, 15, 65), padded("Dive: 1  Depth: 60.0 ft  BT: 3 min", 15));
        EXPECT_EQ(session.wait_exit(1500), -1) << "ended without a key";
        EXPECT_TRUE(session.alternate_screen_active());
        session.type("x");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        EXPECT_FALSE(session.alternate_screen_active());
    }
}

// With hang-ups ignored (nohup), a terminal that goes away while a paced run
// is paused ends the run with status 1, as at a prompt; the recording keeps
// the samples of the leg that ran.
TEST(Pace, TerminalGoneWhilePausedEndsTheRun)
{
    ScratchDirectory directory;
    TerminalSession session(decosim_through_shell("trap '' HUP; exec \"$0\" \"$@\" 2>errors.txt",
                                                  {"-m", kWorkmanModel, "-r", "20", "-O", "run.profile"},
                                                  directory.path()));
    ASSERT_TRUE(type_legs(session, {{"60", "500"}}));
    ASSERT_TRUE(wait_for_bottom_time(session, 3)) << session.screen_dump();
    session.type(" ");
    ASSERT_TRUE(wait_for_pace(session, "Paused: 20 samples/s")) << session.screen_dump();
    const int bottom_time_paused = shown_bottom_time(session);
    session.hang_up();
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
    EXPECT_EQ(directory.read("errors.txt"), "decosim: the terminal's input has closed\n");
    EXPECT_EQ(directory.read("run.profile"), "u:ft:1.0000\n60.0 " + std::to_string(bottom_time_paused) + "\n");
}

}  // namespace
