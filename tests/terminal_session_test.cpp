// Self-tests of the pty harness, driven with /bin/sh rather than decosim.

#include "terminal_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// The script travels as a single argument after -c, so it needs no quoting beyond the shell's own.
// The environment lists and working directory keep their defaults.
SessionOptions shell(const std::string& script, int rows = 25, int columns = 80)
{
    SessionOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    options.rows = rows;
    options.columns = columns;
    return options;
}

// Sets a variable in this process for the duration of a test.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value)
        : name_(name)
    {
        // The old value is copied before setenv(), which may invalidate the pointer that getenv()
        // returned.
        if (const char* old_value = std::getenv(name))
            old_value_ = old_value;
        setenv(name, value, 1);
    }
    ~ScopedEnvironmentVariable()
    {
        if (old_value_)
            setenv(name_.c_str(), old_value_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Empty when the variable did not exist, so the destructor can tell "remove it" from "restore
    // an empty value".
    std::optional<std::string> old_value_;
};

// Ignores a signal in this process for the duration of a test; a child that
// inherited the disposition would then survive it.
class ScopedIgnoredSignal {
public:
    explicit ScopedIgnoredSignal(int signal_number)
        : signal_number_(signal_number)
    {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The same call installs SIG_IGN and saves the former disposition, which the destructor
        // puts back.
        sigaction(signal_number_, &ignore, &previous_);
    }
    ~ScopedIgnoredSignal() { sigaction(signal_number_, &previous_, nullptr); }

private:
    int signal_number_;
    struct sigaction previous_ { };
};

TEST(TerminalSession, ReadsTextAttributesAndCursorFromTheScreen)
{
    // Escape sequences count from 1, the session from 0: \033[3;5H puts the text at row 2, column
    // 4.
    TerminalSession session(shell(R"(printf '\033[3;5H\033[7mREV\033[0m \033[4mUND\033[0m \033[1mBLD\033[0m end')"));

    ASSERT_TRUE(session.wait_for_text_at(2, 4, "REV UND BLD end")) << session.screen_dump();
    // Four blanks and 15 characters leave 61 of the 80 columns, and the cursor rests on column 19,
    // just after the text.
    EXPECT_EQ(session.row_text(2), "    REV UND BLD end" + std::string(61, ' '));
    EXPECT_EQ(session.cursor_row(), 2);
    EXPECT_EQ(session.cursor_column(), 19);

    struct Expected {
        int column;
        bool reverse, underline, bold;
    };
    // The columns lie on both sides of each change: REV fills 4 to 6, UND 8 to 10 and BLD 12 to
    // 14, with plain blanks between, so an attribute that is off by one cell shows up.
    const Expected cells[] = {
        {3, false, false, false},  {4, true, false, false},  {6, true, false, false},
        {7, false, false, false},  {8, false, true, false},  {10, false, true, false},
        {11, false, false, false}, {12, false, false, true}, {16, false, false, false},
    };
    for (const Expected& expected : cells) {
        SCOPED_TRACE("column " + std::to_string(expected.column));
        const CellAttributes attributes = session.attributes_at(2, expected.column);
        EXPECT_EQ(attributes.reverse, expected.reverse);
        EXPECT_EQ(attributes.underline, expected.underline);
        EXPECT_EQ(attributes.bold, expected.bold);
    }

    // From column 5 the cells read "EV ", so the wait has to run out and return false.
    EXPECT_FALSE(session.wait_for_text_at(2, 5, "REV", 100));
    EXPECT_FALSE(session.wait_for_text("not on screen", 100));
}

TEST(TerminalSession, ReadsLineDrawingAndNonAsciiCharactersAsUtf8)
{
    // ncurses draws boxes through the DEC special graphics set on xterm.
    TerminalSession session(shell(R"(printf '\033(0lqqk\033(B caf\303\251 |')"));

    ASSERT_TRUE(session.wait_for_text_at(0, 0, "┌──┐ café |")) << session.screen_dump();
    // Four columns, though the text has five bytes. The box takes columns 0 to 3, so the word
    // starts at 5 and the bar stands at 10.
    EXPECT_EQ(session.text_at(0, 5, 4), "café");
    EXPECT_EQ(session.text_at(0, 10, 1), "|");
}

TEST(TerminalSession, ReportsExitStatus)
{
    const struct {
        const char* script;
        int status;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.script);
        TerminalSession session(shell(test_case.script));
        EXPECT_EQ(session.wait_exit(), test_case.status);
        // The child has been reaped by now, so the recorded status must come back even with no
        // time to wait.
        EXPECT_EQ(session.wait_exit(0), test_case.status);
    }
}

TEST(TerminalSession, WaitExitTimesOutWhileTheChildRuns)
{
    // The child far outlasts the 200 ms; the destructor then kills it, so the test does not take
    // 30 seconds.
    TerminalSession session(shell("sleep 30"));
    EXPECT_EQ(session.wait_exit(200), -1);
}

TEST(TerminalSession, SignalsAndHangUpEndTheChildDespiteOurIgnoredSignals)
{
    // An ignored signal is inherited through fork and exec, so the statuses below are reached only
    // if the child resets its dispositions.
    const ScopedIgnoredSignal ignored_interrupt(SIGINT);
    const ScopedIgnoredSignal ignored_termination(SIGTERM);
    const ScopedIgnoredSignal ignored_hang_up(SIGHUP);

    for (const int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE("signal " + std::to_string(signal_number));
        // With exec, sleep takes over the shell's pid, so the signal goes to sleep itself and the
        // status is its own.
        TerminalSession session(shell("echo ready; exec sleep 30"));
        ASSERT_TRUE(session.wait_for_text("ready"));
        session.send_signal(signal_number);
        EXPECT_EQ(session.wait_exit(), 128 + signal_number);
    }

    TerminalSession session(shell("echo ready; exec sleep 30"));
    ASSERT_TRUE(session.wait_for_text("ready"));
    // A later session's child must not inherit our master and keep the pty alive.
    TerminalSession bystander(shell("exec sleep 30"));
    // SIGHUP is sent only when the last copy of the master is closed. A copy left open in the
    // bystander would let sleep run on and the next wait time out.
    session.hang_up();
    EXPECT_EQ(session.wait_exit(), 128 + SIGHUP);
    EXPECT_TRUE(session.wait_for_text("ready", 0)) << "the screen survives the hang-up";
}

TEST(TerminalSession, DestructorEndsARunningChild)
{
    pid_t child_pid = 0;
    {
        TerminalSession session(shell("echo pid=$$; exec sleep 30"));
        ASSERT_TRUE(session.wait_for_text("pid="));
        // Skips "pid="; stoi() stops at the blanks that fill the rest of the row. The shell's pid
        // stays valid because exec keeps it.
        child_pid = std::stoi(session.row_text(0).substr(4));
    }
    errno = 0;
    // Signal 0 sends nothing and only checks that the process exists. A zombie would still be
    // found, so ESRCH shows that the destructor also reaped the child.
    EXPECT_EQ(kill(child_pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(TerminalSession, ChildSeesTheRequestedWindowSize)
{
    const struct {
        int rows, columns;
    } sizes[] = {{25, 80}, {40, 132}, {10, 20}};
    for (const auto& size : sizes) {
        const std::string expected = std::to_string(size.rows) + " " + std::to_string(size.columns);
        SCOPED_TRACE(expected);
        // stty prints rows before columns, the same order as the expected string.
        TerminalSession session(shell("stty size", size.rows, size.columns));
        EXPECT_TRUE(session.wait_for_text_at(0, 0, expected)) << session.screen_dump();
        EXPECT_EQ(session.row_text(size.rows - 1).size(), static_cast<std::size_t>(size.columns));
        EXPECT_THROW(session.row_text(size.rows), std::out_of_range);
        // Starts on the last column and asks for two cells, so the second one is off the screen.
        EXPECT_THROW(session.text_at(0, size.columns - 1, 2), std::out_of_range);
    }
}

TEST(TerminalSession, ComposesTheChildEnvironment)
{
    // Set in our own process to show that the child does not get them by inheritance.
    const ScopedEnvironmentVariable lines("LINES", "99");
    const ScopedEnvironmentVariable columns("COLUMNS", "99");
    const ScopedEnvironmentVariable inherited("DECOSIM_TS_INHERITED", "kept");
    // ${NAME--} expands to "-" only when the variable is unset, so an empty value would show up as
    // a different result.
    const std::string report = R"(printf '[%s|%s|%s|%s|%s]' "${LINES--}" "${COLUMNS--}" "${DECOSIM_TS_INHERITED--}" )"
                               R"("${DECOSIM_TS_ADDED--}" "${TERM--}")";

    // The cases cover the defaults, unsetting both an inherited variable and the default TERM, and
    // setting variables that are normally dropped or defaulted. COLUMNS is still missing in the
    // last case, where only LINES is set.
    const struct {
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> unset;
        const char* expected;
    } cases[] = {
        {{}, {}, "[-|-|kept|-|xterm]"},
        {{}, {"DECOSIM_TS_INHERITED", "TERM"}, "[-|-|-|-|-]"},
        {{{"LINES", "30"}, {"DECOSIM_TS_ADDED", "yes"}, {"TERM", "vt100"}}, {}, "[30|-|kept|yes|vt100]"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.expected);
        SessionOptions options = shell(report);
        options.set_environment = test_case.set;
        options.unset_environment = test_case.unset;
        TerminalSession session(options);
        EXPECT_TRUE(session.wait_for_text_at(0, 0, test_case.expected)) << session.screen_dump();
    }
}

TEST(TerminalSession, StartsInTheRequestedWorkingDirectory)
{
    // mkdtemp() writes the final name into this array, so it cannot be a string literal.
    char directory_template[] = "/tmp/terminal_session_test.XXXXXX";
    const char* directory = mkdtemp(directory_template);
    ASSERT_NE(directory, nullptr);

    SessionOptions options = shell("pwd");
    options.working_directory = directory;
    {
        TerminalSession session(options);
        // The added space matches the blank cell after the path, so a longer path with the same
        // beginning would not pass.
        EXPECT_TRUE(session.wait_for_text_at(0, 0, std::string(directory) + " ")) << session.screen_dump();
        EXPECT_EQ(session.wait_exit(), 0);
    }
    rmdir(directory);
}

TEST(TerminalSession, RefusesAProgramThatCannotBeExecuted)
{
    // The first path does not exist and the second is not an executable file. Both failures happen
    // in the child after the fork, yet have to reach the constructor's caller as an exception.
    for (const char* program : {"/nonexistent/decosim", "/dev/null"}) {
        SCOPED_TRACE(program);
        SessionOptions options;
        options.program = program;
        EXPECT_THROW(TerminalSession session(options), std::system_error);
    }
}

TEST(TerminalSession, HeavyOutputNeverBlocksTheChild)
{
    // Far more than a pty buffers, followed by a marker drawn once it is all out.
    // Both ways of waiting must keep reading, or the child stalls on a full pty.
    const std::string script = R"(yes 'sample 0123456789 0123456789 0123456789' | head -c 2000000; )"
                               R"(printf '\033[2J\033[HDONE')";
    // 2,000,000 bytes are more than the 1 MiB that wait_exit() reads after the exit, so it has to
    // read while the child is still running.
    for (const bool wait_for_exit_first : {false, true}) {
        SCOPED_TRACE(wait_for_exit_first ? "waiting for exit" : "waiting for text");
        TerminalSession session(shell(script));
        if (wait_for_exit_first) {
            EXPECT_EQ(session.wait_exit(60000), 0);
            // No time is given here, so the marker must already be on the screen when wait_exit()
            // returns.
            EXPECT_TRUE(session.wait_for_text_at(0, 0, "DONE", 0)) << session.screen_dump();
        } else {
            EXPECT_TRUE(session.wait_for_text_at(0, 0, "DONE", 60000)) << session.screen_dump();
            EXPECT_EQ(session.wait_exit(), 0);
        }
        // At least, not exactly: the marker and the carriage returns the terminal adds at line
        // ends count too.
        EXPECT_GE(session.bytes_received(), 2000000u);
    }
}

TEST(TerminalSession, TypedInputReachesTheChild)
{
    TerminalSession session(shell(R"(read line; echo "got:$line")"));
    // The terminal turns the carriage return into a newline, which completes the read. The echo of
    // "abc" takes row 0, so the answer is on row 1.
    session.type("abc\r");
    EXPECT_TRUE(session.wait_for_text_at(1, 0, "got:abc")) << session.screen_dump();
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalSession, LargeInputEchoedBackDoesNotDeadlock)
{
    // The child copies input to output, so typing stalls unless output is drained.
    constexpr std::size_t kInputBytes = 2000000;
    // Raw mode switches off line editing and echo, so the bytes pass through unchanged and return
    // only once, from head. Waiting for "ready" keeps input from arriving before the mode is set.
    TerminalSession session(
        shell("stty raw -echo; echo ready; head -c " + std::to_string(kInputBytes) + "; echo; echo received"));
    ASSERT_TRUE(session.wait_for_text("ready"));

    session.type(std::string(kInputBytes, 'x'), 30000);
    EXPECT_TRUE(session.wait_for_text("received", 30000)) << session.screen_dump();
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_GE(session.bytes_received(), kInputBytes);
}

TEST(TerminalSession, AnswersCursorPositionQueries)
{
    // The reply ESC [ 3 ; 7 R is six bytes long, which is why head takes six; tr makes the escape
    // visible as E. The test types nothing: libvterm's answer is sent while the wait below runs.
    TerminalSession session(shell(R"(stty raw -echo; printf '\033[3;7H\033[6n'; head -c 6 | tr '\033' E)"));
    EXPECT_TRUE(session.wait_for_text_at(2, 6, "E[3;7R")) << session.screen_dump();
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(TerminalSession, TracksTheAlternateScreen)
{
    TerminalSession session(
        shell(R"(printf primary; printf '\033[?1049h\033[Halternate'; read x; printf '\033[?1049l'; read y)"));

    ASSERT_TRUE(session.wait_for_text_at(0, 0, "alternate")) << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen_active());
    // With a timeout of 0 only the current screen is searched, and the primary contents must not
    // show through.
    EXPECT_FALSE(session.wait_for_text("primary", 0));

    session.type("\r");
    // Waits for the flag, because the child needs a moment to read the key and switch back.
    EXPECT_TRUE(session.wait_until([&] { return !session.alternate_screen_active(); }));
    EXPECT_TRUE(session.wait_for_text_at(0, 0, "primary")) << session.screen_dump();
    EXPECT_FALSE(session.wait_for_text("alternate", 0));
}

TEST(TerminalSession, ReadsTheModesTheChildSets)
{
    TerminalSession session(shell("stty -echo -icanon; echo set; read x; stty echo icanon; echo back; read y"));
    ASSERT_TRUE(session.wait_for_text("set")) << session.screen_dump();
    termios modes {};
    ASSERT_TRUE(session.terminal_modes(modes));
    // The child prints "set" only after stty has finished, so the modes are settled when they are
    // read here.
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u);
    session.type("\r");
    ASSERT_TRUE(session.wait_for_text("back")) << session.screen_dump();
    ASSERT_TRUE(session.terminal_modes(modes));
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
    session.hang_up();
    EXPECT_FALSE(session.terminal_modes(modes));
}

TEST(TerminalSession, PumpReturnsOnceOutputGoesQuiet)
{
    // The quiet times are far longer than the pause in the output, and than
    // any pause a loaded machine puts into an endless output.
    TerminalSession session(shell("printf first; sleep 0.1; printf ' second'; exec sleep 30"));
    // The 0.1 s pause is shorter than the 2 s quiet period, so the second half restarts that
    // period and both parts are on the screen.
    EXPECT_TRUE(session.pump(2000));
    EXPECT_EQ(session.text_at(0, 0, 12), "first second");

    TerminalSession endless(shell("exec yes"));
    // yes never falls quiet for a whole second, so the 2 s limit ends the call with false.
    EXPECT_FALSE(endless.pump(1000, 2000));
}

}  // namespace
