// Runs that end abnormally or meet a limit: signals during a leg and at the
// prompt, long replays, terminals barely large enough, the dive-clock
// threshold, unreadable replay records, over-long replies and durations.

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int kLongWaitMs = 60000;
// Column of the status lines and the prompt.
constexpr int kStatusColumn = 15;
constexpr int kWorkmanCompartments = 9;

// The program on a terminal of the given size in the scratch directory. With
// `error_file`, its standard error goes to that file instead of the terminal.
SessionOptions program(const ScratchDirectory& directory, std::vector<std::string> arguments, int rows = 25,
                       const std::string& error_file = "")
{
    SessionOptions options = decosim_options(std::move(arguments), directory.path());
    if (!error_file.empty()) {
        options.arguments.insert(options.arguments.begin(),
                                 {"-c", "exec \"$0\" \"$@\" 2>" + error_file, options.program});
        options.program = "/bin/sh";
    }
    options.rows = rows;
    return options;
}

size_t count_sample_lines(const std::string& log)
{
    size_t newlines = 0;
    for (char c : log)
        newlines += c == '\n';
    return newlines < kLogHeaderLines ? 0 : newlines - kLogHeaderLines;
}

// After the exit, waits for the output that leaves the alternate screen (the
// last bytes a child writes may reach the pty's reader after its exit).
bool terminal_given_back(TerminalSession& session)
{
    return session.wait_until([&] { return !session.alternate_screen_active(); }, kRunWaitMs);
}

// Checks that every sample line of a nine-compartment percent log at 60 ft is
// whole: the depth, a tab and nine left-justified six-character fields, with
// no compartment's loading falling from one line to the next.
void expect_complete_lines_at_60_ft(const std::string& log)
{
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    const std::regex line_form(R"(60\.0\t([0-9]+ +){9})");
    std::vector<int> previous(kWorkmanCompartments, 0);
    for (const std::string& line : sample_lines(log)) {
        ASSERT_TRUE(std::regex_match(line, line_form)) << "line \"" << line << '"';
        ASSERT_EQ(line.size(), 5u + 6u * kWorkmanCompartments) << "line \"" << line << '"';
        std::istringstream fields(line.substr(5));
        for (int i = 0; i < kWorkmanCompartments; ++i) {
            int loading = 0;
            fields >> loading;
            EXPECT_GE(loading, previous[i]) << "line \"" << line << '"';
            previous[i] = loading;
        }
    }
}

// SIGTERM, Ctrl-C and a hang-up end the run with 128 + the signal number,
// give the terminal back, and leave every log line and recorded leg written
// so far complete in the files.
TEST(KilledRuns, SignalsDuringALongLegKeepTheFilesComplete)
{
    enum class Way { term_signal, control_c, hang_up };
    struct Case {
        const char* name;
        Way way;
        int status;
    };
    const Case cases[] = {
        {"SIGTERM", Way::term_signal, 128 + SIGTERM},
        {"Ctrl-C", Way::control_c, 128 + SIGINT},
        {"hang-up", Way::hang_up, 128 + SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        TerminalSession session(program(directory, {"-m", kWorkmanModel, "-l", "run.log", "-o", "dive.profile"}));
        ASSERT_TRUE(type_legs(session, {{"60", "30000"}}));
        constexpr size_t kLinesBeforeSignal = 20;
        ASSERT_TRUE(
            session.wait_until([&] { return count_sample_lines(directory.read("run.log")) >= kLinesBeforeSignal; },
                               kRunWaitMs))
            << session.screen_dump();
        EXPECT_TRUE(session.alternate_screen_active());
        // The bottom time on the screen counts the samples drawn so far (the
        // screen read may lag behind the program, never run ahead of it).
        const int drawn = shown_bottom_time(session);
        EXPECT_GE(drawn, 0) << session.screen_dump();

        switch (c.way) {
        case Way::term_signal:
            session.send_signal(SIGTERM);
            break;
        case Way::control_c:
            session.type("\x03");
            break;
        case Way::hang_up:
            session.hang_up();
            break;
        }
        EXPECT_EQ(session.wait_exit(kRunWaitMs), c.status);
        if (c.way != Way::hang_up) {
            EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
        }

        EXPECT_EQ(directory.read("dive.profile"), "u:ft:1.0000\n60.0 30000\n");
        const std::string log = directory.read("run.log");
        // The screen showed `drawn` samples; each one's log line follows its
        // refresh, so at most the last of them may be missing.
        EXPECT_GE(count_sample_lines(log) + 1, static_cast<size_t>(drawn));
        expect_complete_lines_at_60_ft(log);
    }
}

TEST(KilledRuns, SigtermAtThePromptKeepsTheLegsSoFar)
{
    ScratchDirectory directory;
    TerminalSession session(program(directory, {"-m", kWorkmanModel, "-l", "run.log", "-o", "dive.profile"}));
    ASSERT_TRUE(type_legs(session, {{"60", "2"}}));
    ASSERT_TRUE(session.wait_for_text(kDepthPrompt, kRunWaitMs)) << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen_active());
    session.send_signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 128 + SIGTERM);
    EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
    EXPECT_EQ(directory.read("dive.profile"), "u:ft:1.0000\n60.0 2\n");
    const std::string log = directory.read("run.log");
    EXPECT_EQ(count_sample_lines(log), 2u);
    expect_complete_lines_at_60_ft(log);
}

// n compartments need n + 5 rows of the terminal, whatever LINES says: with
// fewer the program refuses to run and leaves the log it was given as it was,
// with exactly that many it runs without depth-axis rows (status lines on rows
// n + 2 and n + 3, prompt on n + 4).
TEST(RunLimits, TerminalRowsForTheCompartments)
{
    std::string model_24;
    for (int i = 1; i <= 24; ++i)
        model_24 += std::to_string(i * 5) + " " + std::to_string(60 + i) + "\n";
    struct Case {
        const char* name;
        std::string model;  // a model file in the scratch directory, or the Workman model
        int compartments;
        int rows;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string refusal;  // expected standard error; empty: the program runs
    };
    const Case cases[] = {
        {"9 compartments, 13 rows",
         "",
         9,
         13,
         {},
         "decosim: the terminal has 13 rows; a 9-compartment model needs at least 14\n"},
        {"9 compartments, 13 rows, LINES=40",
         "",
         9,
         13,
         {{"LINES", "40"}},
         "decosim: the terminal has 13 rows; a 9-compartment model needs at least 14\n"},
        {"9 compartments, 14 rows", "", 9, 14, {}, ""},
        {"24 compartments, 28 rows",
         model_24,
         24,
         28,
         {{"LINES", "29"}},
         "decosim: the terminal has 28 rows; a 24-compartment model needs at least 29\n"},
        {"24 compartments, 29 rows", model_24, 24, 29, {{"LINES", "29"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        std::string model = kWorkmanModel;
        if (!c.model.empty()) {
            directory.write("test.model", c.model);
            model = "test.model";
        }
        directory.write("run.log", "an earlier log\n");
        SessionOptions options
            = program(directory, {"-m", model, "-l", "run.log", "-o", "new.profile"}, c.rows, "errors.txt");
        for (const auto& [name, value] : c.environment)
            set_environment(options, name, value);
        TerminalSession session(options);
        if (!c.refusal.empty()) {
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
            EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
            EXPECT_EQ(directory.read("errors.txt"), c.refusal);
            EXPECT_EQ(directory.read("run.log"), "an earlier log\n");
            EXPECT_FALSE(std::filesystem::exists(directory.file("new.profile")));
            continue;
        }
        const int prompt_row = c.compartments + 4;
        ASSERT_TRUE(session.wait_for_text_at(prompt_row, kStatusColumn, kDepthPrompt, kRunWaitMs))
            << session.screen_dump();
        ASSERT_TRUE(type_legs(session, {{"60", "3"}}));
        ASSERT_TRUE(session.wait_for_text_at(prompt_row, kStatusColumn, kDepthPrompt, kRunWaitMs))
            << session.screen_dump();
        const std::string status_line = "Dive: 1  Depth: 60.0 ft  BT: 3 min ";
        EXPECT_EQ(session.text_at(c.compartments + 2, kStatusColumn, static_cast<int>(status_line.size())), status_line)
            << session.screen_dump();
        EXPECT_EQ(session.text_at(c.compartments + 3, kStatusColumn, 5), "NDL: ") << session.screen_dump();
        ASSERT_TRUE(quit(session));
        EXPECT_EQ(count_sample_lines(directory.read("run.log")), 3u);
        EXPECT_EQ(directory.read("errors.txt"), "");
    }
}

// A surface interval of 5.0 minutes or more starts a new dive; a shorter one
// is joined to the dive: 10 + 4 + 1 minutes of bottom time.
TEST(RunLimits, SurfaceIntervalOfFiveMinutesStartsANewDive)
{
    struct Case {
        const char* surface_minutes;
        std::string status_line;
    };
    const Case cases[] = {
        {"5", "Dive: 2  Depth: 60.0 ft  BT: 1 min"},
        {"4", "Dive: 1  Depth: 60.0 ft  BT: 15 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface_minutes);
        ScratchDirectory directory;
        TerminalSession session(program(directory, {"-m", kWorkmanModel}));
        ASSERT_TRUE(type_legs(session, {{"60", "10"}, {"0", c.surface_minutes}, {"60", "1"}}));
        ASSERT_TRUE(session.wait_for_text(kDepthPrompt, kRunWaitMs));
        EXPECT_EQ(session.text_at(kStatusRow1, kStatusColumn, static_cast<int>(c.status_line.size()) + 1),
                  c.status_line + " ")
            << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
}

// A record that is not a depth and whole minutes stops the replay with
// status 1 and names the file and line; the legs before it are logged.
TEST(RunLimits, UnreadableReplayRecordStopsTheReplay)
{
    const std::string message = ": expected a depth and minutes (profiles take no comments)\n";
    struct Case {
        const char* name;
        std::string profile;
        std::string error;
    };
    const Case cases[] = {
        {"text for the depth", "60 10\nabc 5\n", "decosim: dive.profile:2" + message},
        {"text for the minutes", "60 10\n30 abc\n", "decosim: dive.profile:2" + message},
        {"a depth without minutes before more text", "60 10\n30\nabc\n", "decosim: dive.profile:3" + message},
        {"minutes with a comma", "60 10\n30 2,5\n0 5\n", "decosim: dive.profile:2" + message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("dive.profile", c.profile);
        TerminalSession session(
            program(directory, {"-m", kWorkmanModel, "-p", "dive.profile", "-l", "run.log"}, 25, "errors.txt"));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
        EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
        EXPECT_EQ(directory.read("errors.txt"), c.error);
        const std::string log = directory.read("run.log");
        EXPECT_EQ(count_sample_lines(log), 10u);
        expect_complete_lines_at_60_ft(log);
    }
}

// A depth reply of 300 digits is read up to 127 of them, the rest does not
// spill into the duration reply, and the depth is held at 10,000 ft. The
// echo of the reply is cut at the right edge: the depth axis below the
// prompt row (labels "%5.1f|" from column 4, 0 to 200 ft in steps of 20 on
// 11 rows) keeps its labels.
TEST(RunLimits, OverlongDepthReplyIsCut)
{
    ScratchDirectory directory;
    TerminalSession session(program(directory, {"-m", kWorkmanModel}));
    ASSERT_TRUE(type_legs(session, {{std::string(300, '1'), "1"}}));
    ASSERT_TRUE(session.wait_for_text(kDepthPrompt, kRunWaitMs)) << session.screen_dump();
    const std::string status_line = "Dive: 1  Depth: 10000.0 ft  BT: 1 min ";
    EXPECT_EQ(session.text_at(kStatusRow1, kStatusColumn, static_cast<int>(status_line.size())), status_line)
        << session.screen_dump();
    EXPECT_EQ(session.text_at(kPromptRow + 1, 4, 6), "  0.0|") << session.screen_dump();
    EXPECT_EQ(session.text_at(kPromptRow + 2, 4, 6), " 20.0|") << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// A leg is at most 32767 samples, and is recorded as such; a negative
// duration gives no samples and no record.
TEST(RunLimits, DurationsBeyondTheLegLimitAreCutAndRecordedSo)
{
    struct Case {
        const char* period;
        std::string recorded;
    };
    const Case cases[] = {
        {"1", "u:ft:1.0000\n60.0 32767\n"},
        {"0.5", "u:ft:1.0000\n60.0 16383\n"},  // 32767 samples of half a minute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        ScratchDirectory directory;
        TerminalSession session(
            program(directory, {"-m", kWorkmanModel, "-s", c.period, "-o", "dive.profile", "-l", "run.log"}));
        ASSERT_TRUE(type_legs(session, {{"30", "-5"}, {"60", "100000"}}));
        EXPECT_TRUE(session.wait_until([&] { return directory.read("dive.profile") == c.recorded; }, kRunWaitMs))
            << directory.read("dive.profile");
        ASSERT_TRUE(session.wait_until([&] { return count_sample_lines(directory.read("run.log")) >= 1; }, kRunWaitMs));
        session.type("q");  // ends the leg
        ASSERT_TRUE(quit(session));
        EXPECT_EQ(directory.read("dive.profile"), c.recorded);
        const std::string log = directory.read("run.log");
        EXPECT_GE(count_sample_lines(log), 1u);
        EXPECT_LT(count_sample_lines(log), 32767u);
        for (const std::string& line : sample_lines(log))
            ASSERT_EQ(line.substr(0, 5), "60.0\t");
    }
}

// A replay logs every sample of every record: 40,000 samples run far beyond
// the plot's 8191 and the 16-bit sample counter; a record of more minutes
// than a leg holds is cut to 32767 samples; depths are held within 10,000 ft
// either side of the surface, and a depth that is not a number is the surface.
TEST(RunLimits, ReplayedRecordsAreLoggedSampleBySample)
{
    struct Run {
        const char* depth;  // depth column of the log
        size_t samples;
    };
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string profile;
        std::vector<Run> logged;
    };
    const Case cases[] = {
        {"forty thousand samples", {}, "30 20000\n0 20000\n", {{"30.0", 20000}, {"0.0", 20000}}},
        {"a record beyond the leg limit", {}, "60 100000\n", {{"60.0", 32767}}},
        {"depths in feet",
         {},
         "1e9 1\n-1e9 1\nnan 1\ninf 1\n",
         {{"10000.0", 1}, {"-10000.0", 1}, {"0.0", 1}, {"10000.0", 1}}},
        {"depths in metres: 10,000 ft are 3048 m",
         {"-u", "m:0.3048"},
         "1e9 1\n-5000 1\n",
         {{"3048.0", 1}, {"-3048.0", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("dive.profile", c.profile);
        std::vector<std::string> arguments = c.options;
        for (const char* word : {"-m", kWorkmanModel.c_str(), "-p", "dive.profile", "-l", "run.log"})
            arguments.push_back(word);
        TerminalSession session(program(directory, arguments));
        EXPECT_EQ(session.wait_exit(kLongWaitMs), 0);
        std::vector<std::string> expected;
        for (const Run& run : c.logged)
            expected.insert(expected.end(), run.samples, run.depth);
        const std::vector<std::string> depths = logged_depths(directory.read("run.log"));
        EXPECT_EQ(depths.size(), expected.size());
        EXPECT_TRUE(depths == expected) << "the depth column differs from the records";
    }
}

}  // namespace
