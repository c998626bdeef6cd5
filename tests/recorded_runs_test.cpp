// Runs recorded as they were simulated (-O) and replayed with -p (on a
// terminal, and with --batch without one): the replay logs exactly what the
// run logged, whatever happened during the run (the
// automatic ascent, legs ended with q, depth keys, metres, short sample
// periods, a run ended by a signal). And the options that cannot go with -O.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kRecordingOptions[] = {"-O", "run.profile", "-l", "run.log"};

// The depth on the first status line, as shown ("Depth: 60.0 ft" gives "60.0").
std::string shown_depth(const TerminalSession& session)
{
    const std::string line = session.row_text(kStatusRow1);
    const std::size_t at = line.find("Depth: ");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + 7;
    return line.substr(from, line.find(' ', from) - from);
}

bool wait_for_depth_change(TerminalSession& session, const std::string& from)
{
    return session.wait_until([&] { return !shown_depth(session).empty() && shown_depth(session) != from; },
                              kRunWaitMs);
}

const std::string kDownArrow = "\x1bOB";
const std::string kUpArrow = "\x1bOA";

// Answers 'd' at the depth prompt and waits until the ascent is over and the
// prompt is back (the echoed reply seen first, so that the prompt waited for
// is a new one).
void ascend(TerminalSession& session)
{
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    session.type("d");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "d", kScreenWaitMs)) << session.screen_dump();
    session.type("\r");
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
}

// Presses key once the bottom time has reached at_least and waits until the
// shown depth has changed.
void move_with_key(TerminalSession& session, int at_least, const std::string& key)
{
    ASSERT_TRUE(wait_for_bottom_time(session, at_least)) << session.screen_dump();
    const std::string before = shown_depth(session);
    session.type(key);
    ASSERT_TRUE(wait_for_depth_change(session, before)) << session.screen_dump();
}

void press_q_during_the_leg(TerminalSession& session, int at_least)
{
    ASSERT_TRUE(wait_for_bottom_time(session, at_least)) << session.screen_dump();
    session.type("q");
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
}

struct RecordedRun {
    const char* name;
    std::vector<std::string> options;         // besides -m, -O and -l
    std::vector<std::string> replay_options;  // besides -m, -p and -l
    std::function<void(TerminalSession&)> drive;
};

TEST(RecordedRuns, ReplayLogsExactlyWhatTheRunLogged)
{
    const RecordedRun runs[] = {
        {"feet: the automatic ascent, a surface interval and a second dive",
         {},
         {},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"130", "25"}}));
             ascend(session);
             ASSERT_TRUE(type_legs(session, {{"0", "30"}, {"60", "20"}}));
         }},
        {"metres: the automatic ascent",
         {"-u", "m:0.3048"},
         {},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"40", "25"}}));
             ascend(session);
             ASSERT_TRUE(type_legs(session, {{"3", "5"}}));
         }},
        {"a period of 0.1 min, pressures logged: the automatic ascent",
         {"-s", "0.1", "-P"},
         {"-s", "0.1", "-P"},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"130", "20"}, {"100", "2.5"}}));
             ascend(session);
         }},
        {"nitrox and gradient factors: the automatic ascent",
         {"-x", "32", "-g", "30:85"},
         {},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"130", "25"}}));
             ascend(session);
         }},
        {"q during a leg",
         {"-r", "50"},
         {},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"60", "100"}}));
             press_q_during_the_leg(session, 5);
             ASSERT_TRUE(type_legs(session, {{"30", "3"}}));
         }},
        {"q during the automatic ascent",
         {"-r", "50"},
         {},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"130", "25"}}));
             ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
             session.type("d\r");
             press_q_during_the_leg(session, 28);
         }},
        {"depth keys in feet, then the automatic ascent",
         {"-r", "50", "-P"},
         {"-P"},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"60", "40"}}));
             move_with_key(session, 3, kDownArrow);
             move_with_key(session, 6, kUpArrow + kUpArrow);
             move_with_key(session, 9, kUpArrow);
             press_q_during_the_leg(session, 12);
             ascend(session);
         }},
        {"depth keys in metres at a period of 0.5 min",
         {"-r", "50", "-u", "m:0.3048", "-s", "0.5"},
         {"-s", "0.5"},
         [](TerminalSession& session) {
             ASSERT_TRUE(type_legs(session, {{"21.3", "20"}}));
             move_with_key(session, 3, kDownArrow + kDownArrow);
             move_with_key(session, 6, kUpArrow);
             press_q_during_the_leg(session, 9);
             ASSERT_TRUE(type_legs(session, {{"0", "1.5"}}));
         }},
    };
    for (const RecordedRun& run : runs) {
        SCOPED_TRACE(run.name);
        ScratchDirectory directory;
        {
            std::vector<std::string> arguments = {"-m", kWorkmanModel};
            arguments.insert(arguments.end(), run.options.begin(), run.options.end());
            arguments.insert(arguments.end(), std::begin(kRecordingOptions), std::end(kRecordingOptions));
            TerminalSession session(decosim_options(arguments, directory.path()));
            run.drive(session);
            ASSERT_TRUE(quit(session));
        }
        const std::string run_log = directory.read("run.log");
        const std::string recording = directory.read("run.profile");
        ASSERT_GT(sample_lines(run_log).size(), 5u) << run_log;
        {
            std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", "run.profile", "-l", "replay.log"};
            arguments.insert(arguments.end(), run.replay_options.begin(), run.replay_options.end());
            TerminalSession session(decosim_options(arguments, directory.path()));
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0) << session.screen_dump();
        }
        EXPECT_EQ(directory.read("replay.log"), run_log) << "recording:\n" << recording;

        // The replay without a terminal reads the recording the same way.
        std::vector<std::string> batch = {DECOSIM_BINARY,
                                          "-m",
                                          kWorkmanModel,
                                          "-p",
                                          directory.file("run.profile"),
                                          "--batch",
                                          "-l",
                                          directory.file("batch.log")};
        batch.insert(batch.end(), run.replay_options.begin(), run.replay_options.end());
        EXPECT_EQ(run_command(batch).status, 0);
        EXPECT_EQ(directory.read("batch.log"), run_log);
    }
}

// A run ended by a signal in the middle of a leg: the recording holds the
// samples of the leg that ran, and replays to the same log.
TEST(RecordedRuns, LegCutByASignalIsRecordedWithItsSamples)
{
    ScratchDirectory directory;
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-r", "50", "-O", "run.profile", "-l", "run.log"}, directory.path()));
        ASSERT_TRUE(type_legs(session, {{"100", "10"}, {"60", "500"}}));
        ASSERT_TRUE(wait_for_bottom_time(session, 14)) << session.screen_dump();
        session.send_signal(SIGTERM);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 128 + SIGTERM);
    }
    const std::string run_log = directory.read("run.log");
    const std::size_t samples = sample_lines(run_log).size();
    // The screen shows a sample before its log line is written.
    ASSERT_GE(samples, 13u);
    EXPECT_EQ(directory.read("run.profile"), "u:ft:1.0000\n100.0 10\n60.0 " + std::to_string(samples - 10) + "\n");
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-p", "run.profile", "-l", "replay.log"}, directory.path()));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
    EXPECT_EQ(directory.read("replay.log"), run_log);
}

// A recording of legs typed with whole minutes reads as the same records -o
// writes, beside what only -O records.
TEST(RecordedRuns, TypedLegsAreRecordedAsOWouldRecordThem)
{
    ScratchDirectory directory;
    {
        TerminalSession session(decosim_options({"-m", kWorkmanModel, "-O", "run.profile"}, directory.path()));
        ASSERT_TRUE(type_legs(session, {{"100", "20"}, {"30", "2.5"}, {"0", "0.5"}, {"0", "10"}}));
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(directory.read("run.profile"), "u:ft:1.0000\n100.0 20\n30.0 2\n0.0 10\n");
}

TEST(RecordedRuns, OptionsThatCannotGoWithTheRecording)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string error;
    } cases[] = {
        {"-p with -O",
         {"-p", "in.profile", "-O", "out.profile"},
         "decosim: -O option can only be used in interactive mode.\n"},
        {"-o with -O", {"-o", "typed.profile", "-O", "out.profile"}, "decosim: -o and -O cannot be used together\n"},
        {"-p, -o and -O",
         {"-p", "in.profile", "-o", "typed.profile", "-O", "out.profile"},
         "decosim: -o option can only be used in interactive mode.\n"},
        {"a pace of 0",
         {"-r", "0"},
         "decosim: -r 0: the pace must be a number of samples a second from 0.001 to 1000000\n"},
        {"a negative pace",
         {"-r", "-2"},
         "decosim: -r -2: the pace must be a number of samples a second from 0.001 to 1000000\n"},
        {"a pace that is no number",
         {"-r", "fast"},
         "decosim: -r fast: the pace must be a number of samples a second from 0.001 to 1000000\n"},
        {"a pace with text after it",
         {"-r", "2x"},
         "decosim: -r 2x: the pace must be a number of samples a second from 0.001 to 1000000\n"},
        {"a pace beyond the range",
         {"-r", "2e6"},
         "decosim: -r 2e6: the pace must be a number of samples a second from 0.001 to 1000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("in.profile", "60 10\n");
        std::vector<std::string> words = {DECOSIM_BINARY, "-m", kWorkmanModel};
        for (const std::string& option : c.options)
            words.push_back(option == "in.profile" || option == "out.profile" || option == "typed.profile"
                                ? directory.file(option)
                                : option);
        const CommandResult result = run_command(words);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, c.error);
        EXPECT_EQ(directory.read("in.profile"), "60 10\n");
        EXPECT_EQ(directory.read("out.profile"), "<missing out.profile>");
    }
    // The recording may not be another file of the run; the file is left as
    // it was.
    ScratchDirectory directory;
    const std::string log = directory.write("run.log", "an older log\n");
    const CommandResult result = run_command({DECOSIM_BINARY, "-m", kWorkmanModel, "-l", log, "-O", log});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error_output, "decosim: " + log + " is both the log and the recording\n");
    EXPECT_EQ(directory.read("run.log"), "an older log\n");
}

}  // namespace
