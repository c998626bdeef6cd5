// Failed writes of the log and the recorded profile: every writer reports the
// system's error, and a run whose file cannot take a line stops at once with
// the terminal given back, "decosim: FILE: REASON" and status 1, whether the
// device is full, the file-size limit is reached or a pipe's reader has gone.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "records/log_file.h"
#include "records/profile_file.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

TEST(RecordWriters, ReportTheSystemsErrorWhenTheDeviceIsFull)
{
    RunState run;
    const CompartmentTable table = table_of({{5.0f, 104.0f, 26.07f}, {10.0f, 88.0f, 26.07f}});
    const std::vector<std::pair<const char*, std::function<int(FILE*)>>> writers = {
        {"log header", [&](FILE* file) { return write_log_header(file, run, table); }},
        {"log sample", [&](FILE* file) { return write_log_sample(file, run, table); }},
        {"profile unit line", [&](FILE* file) { return write_profile_units(file, run.units); }},
        {"profile record", [&](FILE* file) { return write_profile_record(file, 60.0f, 10, 1.0f); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(write(full), ENOSPC);
        std::fclose(full);
        FILE* null = std::fopen("/dev/null", "w");
        ASSERT_NE(null, nullptr);
        EXPECT_EQ(write(null), 0);
        std::fclose(null);
    }
}

// The program on an 80x25 terminal in the scratch directory, run by a shell
// that first runs `setup`, with standard error going to errors.txt.
SessionOptions program_after(const ScratchDirectory& directory, const std::string& setup,
                             std::vector<std::string> arguments)
{
    SessionOptions options = decosim_options(std::move(arguments), directory.path());
    options.arguments.insert(options.arguments.begin(),
                             {"-c", setup + "; exec \"$0\" \"$@\" 2>errors.txt", options.program});
    options.program = "/bin/sh";
    return options;
}

bool terminal_given_back(TerminalSession& session)
{
    return session.wait_until([&] { return !session.alternate_screen_active(); }, kRunWaitMs);
}

TEST(WriteErrors, FullDeviceAtTheStart)
{
    for (const char* option : {"-l", "-o", "-O"}) {
        SCOPED_TRACE(option);
        ScratchDirectory directory;
        TerminalSession session(program_after(directory, ":", {"-m", kWorkmanModel, option, "/dev/full"}));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1) << session.screen_dump();
        EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
        EXPECT_EQ(directory.read("errors.txt"), "decosim: /dev/full: No space left on device\n");
    }
}

// A file-size limit reached during a long leg: the log keeps the lines that
// fitted, the run stops at the first line that does not.
TEST(WriteErrors, FileSizeLimitDuringALeg)
{
    ScratchDirectory directory;
    TerminalSession session(program_after(directory, "ulimit -f 8", {"-m", kWorkmanModel, "-l", "run.log"}));
    ASSERT_TRUE(type_legs(session, {{"60", "1000"}}));
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 1) << session.screen_dump();
    EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
    EXPECT_EQ(directory.read("errors.txt"), "decosim: run.log: File too large\n");
    const std::vector<std::string> lines = sample_lines(directory.read("run.log"));
    ASSERT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 1000u);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(0, 5), "60.0\t") << "line " << i;
}

// A log write that fails during a leg ends the run, and the recording of -O
// still gets the leg that was open: the samples that ran, at their depth.
TEST(WriteErrors, LogFailureStillWritesTheOpenLegOfTheRecording)
{
    ScratchDirectory directory;
    TerminalSession session(
        program_after(directory, "ulimit -f 8", {"-m", kWorkmanModel, "-l", "run.log", "-O", "run.profile"}));
    ASSERT_TRUE(type_legs(session, {{"60", "1000"}}));
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 1) << session.screen_dump();
    EXPECT_EQ(directory.read("errors.txt"), "decosim: run.log: File too large\n");
    // The last log line is the one that did not fit, cut short.
    const std::size_t logged = sample_lines(directory.read("run.log")).size() - 1;
    ASSERT_GT(logged, 10u);
    const std::vector<std::string> recorded = lines_of(directory.read("run.profile"));
    ASSERT_EQ(recorded.size(), 2u) << directory.read("run.profile");
    EXPECT_EQ(recorded[0], "u:ft:1.0000");
    ASSERT_EQ(recorded[1].rfind("60.0 ", 0), 0u) << recorded[1];
    const std::size_t minutes = std::stoul(recorded[1].substr(5));
    EXPECT_GE(minutes, logged);
    EXPECT_LE(minutes, logged + 1);
}

// A log, a recorded profile or a recording of the run written into a pipe
// whose reader goes away after the first lines.
TEST(WriteErrors, PipeWhoseReaderHasGone)
{
    for (const char* option : {"-l", "-o", "-O"}) {
        SCOPED_TRACE(option);
        ScratchDirectory directory;
        const std::string fifo = directory.file("pipe");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        TerminalSession session(program_after(directory, ":", {"-m", kWorkmanModel, option, "pipe"}));
        ASSERT_TRUE(session.wait_for_text(kDepthPrompt, kRunWaitMs)) << session.screen_dump();
        char first_lines[256];
        EXPECT_GT(read(reader, first_lines, sizeof first_lines), 0);
        close(reader);
        session.type("60\n10\n");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1) << session.screen_dump();
        EXPECT_TRUE(terminal_given_back(session)) << session.screen_dump();
        EXPECT_EQ(directory.read("errors.txt"), "decosim: pipe: Broken pipe\n");
    }
}

}  // namespace
