// The batch run's log written in blocks: whole blocks of whole lines while
// it runs, the rest at the end, and every completed line, nothing more, in
// the file when a signal, an error exit or a failed write ends the run.

#include "records/log_block.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

const std::string kHeader = "header line\n\n";

// Line i of the test logs: distinct, and of varying length.
std::string numbered_line(int i)
{
    return "sample " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), '.') + "\n";
}

std::string numbered_lines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += numbered_line(i);
    return lines;
}

// Adds line i to the block as the log does: formatted in place, then committed.
int add_numbered_line(LogBlock& block, int i)
{
    const std::string line = numbered_line(i);
    std::memcpy(log_block_line(block), line.data(), line.size());
    return commit_log_line(block, static_cast<int>(line.size()));
}

// A file with the header written through stdio, as the log's header is.
FILE* log_with_header(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file != nullptr) {
        std::fputs(kHeader.c_str(), file);
        std::fflush(file);
    }
    return file;
}

// Runs body in a child process and returns its exit status (-1: not a normal
// exit), for what ends the process or changes its limits.
template<typename Body> int in_child(Body body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A regular file gets whole blocks while the lines come, the rest at the end.
TEST(LogBlock, RegularFileGetsWholeBlocksThenTheRest)
{
    ScratchDirectory directory;
    const std::string path = directory.file("run.log");
    FILE* file = log_with_header(path);
    ASSERT_NE(file, nullptr);
    LogBlock block;
    start_log_block(block, file);
    const int count = 4000;  // 118,824 bytes: two blocks written, the rest held
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(add_numbered_line(block, i), 0);
    const std::string all = kHeader + numbered_lines(count);
    const std::string during = directory.read("run.log");
    EXPECT_GT(during.size(), kHeader.size() + LOG_BLOCK_SIZE);
    EXPECT_LT(during.size(), all.size());
    EXPECT_EQ(all.compare(0, during.size(), during), 0);
    EXPECT_EQ(during.back(), '\n');
    EXPECT_EQ(finish_log_block(block), 0);
    EXPECT_EQ(directory.read("run.log"), all);
    std::fclose(file);
}

// A pipe gets each line at once: whoever reads it sees the run as it goes.
TEST(LogBlock, PipeIsWrittenThroughLineByLine)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    FILE* file = fdopen(ends[1], "w");
    ASSERT_NE(file, nullptr);
    LogBlock block;
    start_log_block(block, file);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(add_numbered_line(block, i), 0);
        char bytes[256];
        const ssize_t count = read(ends[0], bytes, sizeof bytes);
        ASSERT_GT(count, 0);
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(count)), numbered_line(i));
    }
    EXPECT_EQ(finish_log_block(block), 0);
    std::fclose(file);
    close(ends[0]);
}

// The signal handlers' flush writes the whole lines held, whether or not a
// write(2) of the block was under way and however much of it had arrived,
// and never the line being formatted.
TEST(LogBlock, SignalFlushWritesEveryHeldLineOnce)
{
    struct Case {
        const char* name;
        bool in_flight;
        int landed;  // bytes of the write under way that reached the file
    };
    const Case cases[] = {
        {"no write under way", false, 0},
        {"a write begun, nothing arrived", true, 0},
        {"a write cut in a line", true, 23},
        {"a write arrived whole, not yet counted", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        const std::string path = directory.file("run.log");
        FILE* file = log_with_header(path);
        ASSERT_NE(file, nullptr);
        LogBlock block;
        start_log_block(block, file);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(add_numbered_line(block, i), 0);
        std::memcpy(log_block_line(block), "half a li", 9);
        if (c.in_flight) {
            const int fd = fileno(file);
            block.flight_offset = lseek(fd, 0, SEEK_CUR);
            block.flight_start = block.written;
            block.in_flight = 1;
            const int landed = c.landed < 0 ? static_cast<int>(block.committed) : c.landed;
            ASSERT_EQ(write(fd, block.bytes, static_cast<size_t>(landed)), landed);
        }
        flush_log_block_from_signal();
        EXPECT_EQ(directory.read("run.log"), kHeader + numbered_lines(5));
        block.in_flight = 0;
        block.committed = 0;
        finish_log_block(block);
        std::fclose(file);
    }
}

// A write that fails reports the system's error, and the file keeps the
// lines that arrived whole: a device that takes nothing, and a file-size
// limit reached in the middle of a block, whose cut line is taken off.
TEST(LogBlock, FailedWriteLeavesOnlyWholeLines)
{
    {
        FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        LogBlock block;
        start_log_block(block, full);
        EXPECT_EQ(add_numbered_line(block, 0), ENOSPC);
        EXPECT_EQ(add_numbered_line(block, 1), ENOSPC);
        EXPECT_EQ(finish_log_block(block), ENOSPC);
        std::fclose(full);
    }
    ScratchDirectory directory;
    const std::string path = directory.file("run.log");
    constexpr rlim_t limit = 99999;  // in the middle of a line
    const int status = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit size_limit = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size_limit);
        FILE* file = log_with_header(path);
        LogBlock block;
        start_log_block(block, file);
        for (int i = 0; i < 100000; ++i) {
            const int error = add_numbered_line(block, i);
            if (error != 0)
                _exit(error == EFBIG ? 0 : 2);
        }
        _exit(3);
    });
    EXPECT_EQ(status, 0);
    const std::string log = directory.read("run.log");
    const std::string all = kHeader + numbered_lines(100000);
    EXPECT_GT(log.size(), kHeader.size() + LOG_BLOCK_SIZE / 2);
    EXPECT_LE(log.size(), limit);
    EXPECT_EQ(all.compare(0, log.size(), log), 0);
    EXPECT_EQ(log.back(), '\n');
}

// An exit on an error somewhere else in the program passes the held lines on.
TEST(LogBlock, ExitWritesTheHeldLines)
{
    ScratchDirectory directory;
    const std::string path = directory.file("run.log");
    in_child([&] {
        FILE* file = log_with_header(path);
        static LogBlock block;
        start_log_block(block, file);
        for (int i = 0; i < 7; ++i)
            add_numbered_line(block, i);
        std::exit(1);
    });
    EXPECT_EQ(directory.read("run.log"), kHeader + numbered_lines(7));
}

// ---- The batch run ended early ----

// Starts decosim with `arguments` in `directory`, its output streams into
// files there; returns its process id.
pid_t start_decosim(const std::vector<std::string>& arguments, const std::string& directory)
{
    std::vector<std::string> words = {DECOSIM_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::string output = directory + "/output.txt";
    const std::string errors = directory + "/errors.txt";
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Exit status as a shell reports it: 128 + the signal number for a signal.
int wait_status(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The process sleeps (here: waits for its input).
bool waits(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t name_end = text.rfind(')');
    return name_end != std::string::npos && text.size() > name_end + 2 && text[name_end + 2] == 'S';
}

// The log of a whole batch run of `profile`.
std::string batch_log(const ScratchDirectory& directory, const std::string& profile,
                      const std::vector<std::string>& options)
{
    directory.write("whole.profile", profile);
    std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", "whole.profile", "--batch", "-l", "whole.log"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const pid_t pid = start_decosim(arguments, directory.path());
    if (pid < 0 || wait_status(pid) != 0)
        return "<run failed>";
    return directory.read("whole.log");
}

// A batch run stopped by SIGTERM while it waits for the next leg of a profile
// read from a pipe: the log holds every sample of the legs run, complete. (A
// leg runs once the record after it has begun, since a depth-key line may
// follow it: the last leg written is the one the run waits on.)
TEST(BatchEndedEarly, SignalWhileWaitingForALegKeepsEveryLine)
{
    const std::string legs = "130 25\n30 3\n20 4\n";
    const std::string awaited = "0 1\n";
    for (const std::vector<std::string>& options : {std::vector<std::string> {}, {"-P"}, {"--csv"}}) {
        SCOPED_TRACE(options.empty() ? "percent" : options[0]);
        ScratchDirectory directory;
        const std::string fifo = directory.file("legs.profile");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", "legs.profile", "--batch", "-l", "run.log"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const pid_t pid = start_decosim(arguments, directory.path());
        ASSERT_GT(pid, 0);
        // The program opens the pipe, reads the legs and runs them; once the
        // pipe is empty and the program asleep, it waits for more.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunWaitMs);
        int writer = -1;
        while ((writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(writer, 0) << directory.read("errors.txt");
        const std::string written = legs + awaited;
        ASSERT_EQ(write(writer, written.data(), written.size()), static_cast<ssize_t>(written.size()));
        int unread = 1;
        while ((ioctl(writer, FIONREAD, &unread) != 0 || unread > 0 || !waits(pid))
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(waits(pid));
        kill(pid, SIGTERM);
        EXPECT_EQ(wait_status(pid), 128 + SIGTERM);
        close(writer);
        const std::string log = directory.read("run.log");
        EXPECT_EQ(log, batch_log(directory, legs, options));
        const size_t header_lines = options == std::vector<std::string> {"--csv"} ? 1 : kLogHeaderLines;
        EXPECT_EQ(lines_of(log).size(), header_lines + 32);
    }
}

// A profile of many short legs, each at its own depth, so that every line of
// the log differs from its neighbours: legs*3 samples.
std::string long_profile(int legs)
{
    std::string profile;
    for (int i = 0; i < legs; ++i)
        profile += std::to_string(10 + i % 9973) + " 3\n";
    return profile;
}

// A batch run stopped by SIGTERM in full flow: the log is the start of the
// whole run's log, to the end of a line, with no line lost or written twice.
TEST(BatchEndedEarly, SignalInFullFlowLeavesOnlyCompleteLines)
{
    ScratchDirectory directory;
    directory.write("long.profile", long_profile(300000));
    const pid_t pid
        = start_decosim({"-m", kWorkmanModel, "-p", "long.profile", "--batch", "-l", "run.log"}, directory.path());
    ASSERT_GT(pid, 0);
    const std::string log_path = directory.file("run.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunWaitMs);
    struct stat status { };
    while ((stat(log_path.c_str(), &status) != 0 || status.st_size < 4 * LOG_BLOCK_SIZE)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(pid, SIGTERM);
    ASSERT_EQ(wait_status(pid), 128 + SIGTERM) << "the run ended before the signal came";
    const std::string log = directory.read("run.log");
    ASSERT_EQ(log.back(), '\n');
    const size_t samples = sample_lines(log).size();
    const std::string whole = batch_log(directory, long_profile(static_cast<int>(samples / 3 + 1)), {});
    EXPECT_EQ(whole.compare(0, log.size(), log), 0);
    EXPECT_GE(whole.size(), log.size());
}

// A batch run whose log reaches the file-size limit: the error as before, and
// the log is the start of the whole run's log, to the end of a line.
TEST(BatchEndedEarly, WriteErrorLeavesOnlyCompleteLines)
{
    ScratchDirectory directory;
    directory.write("long.profile", long_profile(20000));
    const CommandResult result = run_command(
        {"/bin/sh", "-c", "cd \"$0\" && ulimit -f 400 && exec \"$1\" -m \"$2\" -p long.profile --batch -l run.log",
         directory.path(), DECOSIM_BINARY, kWorkmanModel});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error_output, "decosim: run.log: File too large\n");
    const std::string log = directory.read("run.log");
    EXPECT_GT(log.size(), static_cast<size_t>(LOG_BLOCK_SIZE));
    ASSERT_EQ(log.back(), '\n');
    const std::string whole = batch_log(directory, long_profile(20000), {});
    EXPECT_LT(log.size(), whole.size());
    EXPECT_EQ(whole.compare(0, log.size(), log), 0);
}

}  // namespace
