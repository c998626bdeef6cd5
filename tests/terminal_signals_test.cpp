// Signals and signal keys at a real terminal: whatever signal ends the run, at
// a prompt or during a leg, the terminal is given back (normal screen, echo,
// line editing, signal keys) and the status is 128 + the signal; Ctrl-Z at a
// prompt suspends and `fg` brings the whole screen back; output stopped with
// Ctrl-S does not hold the way out; a terminal whose input goes away during a
// leg ends the run.

#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

// Core dumps off, so that a fault signal ends the run without writing one.
const std::string kNoCoreDumps = "ulimit -c 0; exec \"$0\" \"$@\"";

size_t count_sample_lines(const std::string& log)
{
    const std::vector<std::string> lines = sample_lines(log);
    return lines.size();
}

TEST(SignalsEndingTheRun, GiveTheTerminalBackAndExitWith128PlusTheSignal)
{
    enum class Where { prompt, leg };
    struct Case {
        const char* name;
        Where where;
        std::string keys;  // typed; empty: the signal is sent
        int signal_number;
    };
    const Case cases[] = {
        {"Ctrl-C at the depth prompt", Where::prompt, "\x03", SIGINT},
        {"Ctrl-\\ at the depth prompt", Where::prompt, "\x1c", SIGQUIT},
        {"Ctrl-\\ during a leg", Where::leg, "\x1c", SIGQUIT},
        {"SIGTERM at the depth prompt", Where::prompt, "", SIGTERM},
        {"SIGHUP at the depth prompt", Where::prompt, "", SIGHUP},
        {"SIGUSR1 during a leg", Where::leg, "", SIGUSR1},
        {"SIGALRM at the depth prompt", Where::prompt, "", SIGALRM},
        {"SIGILL sent at the depth prompt", Where::prompt, "", SIGILL},
        {"SIGABRT during a leg", Where::leg, "", SIGABRT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalSession session(decosim_through_shell(kNoCoreDumps, {"-m", kWorkmanModel}));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        if (c.where == Where::prompt) {
            session.type("12");
            ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "12", kScreenWaitMs))
                << session.screen_dump();
        } else {
            session.type("60\r30000\r");
            ASSERT_TRUE(session.wait_for_text("Depth: 60.0 ft", kRunWaitMs)) << session.screen_dump();
        }
        if (c.keys.empty())
            session.send_signal(c.signal_number);
        else
            session.type(c.keys);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 128 + c.signal_number) << session.screen_dump();
        EXPECT_TRUE(terminal_usable_after_exit(session));
    }
}

// Ctrl-Z at a prompt stops the program with the terminal given back; `fg`
// brings back the screen exactly as it was, the reply typed so far included,
// and the reply goes on. The program runs under a shell with job control, as
// it does from an interactive shell; the shell waits for a line before `fg`.
TEST(Suspension, CtrlZAtThePromptAndFgBringTheWholeScreenBack)
{
    SessionOptions options = decosim_through_shell("set -m; \"$0\" \"$@\"; read -r answer; fg", {"-m", kWorkmanModel});
    options.program = "/bin/bash";
    TerminalSession session(options);
    ASSERT_TRUE(type_legs(session, {{"60", "5"}}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    session.type("12");
    ASSERT_TRUE(session.wait_for_text_at(kPromptRow, 15, kDepthPrompt + "12", kScreenWaitMs)) << session.screen_dump();
    const std::string screen = session.screen_dump();

    session.type("\x1a");
    EXPECT_TRUE(terminal_usable_after_exit(session));

    session.type("\r");
    EXPECT_TRUE(session.wait_until(
        [&] {
            return session.alternate_screen_active() && session.screen_dump() == screen
                && session.cursor_row() == kPromptRow && session.cursor_column() == 15 + 27 + 2;
        },
        kRunWaitMs))
        << session.screen_dump();

    session.type("0\r1\r");
    EXPECT_TRUE(wait_for_status(session, "Dive: 1  Depth: 120.0 ft  BT: 6 min")) << session.screen_dump();
    EXPECT_TRUE(quit(session));
    EXPECT_TRUE(terminal_usable_after_exit(session));
}

// Output stopped with Ctrl-S holds every write to the terminal until Ctrl-Q;
// a SIGTERM meanwhile still gives the terminal back and ends the run.
TEST(StoppedOutput, SigtermWhileOutputIsStoppedEndsTheRun)
{
    const bool replays[] = {true, false};  // during a replayed leg, at the prompt
    for (const bool replay : replays) {
        SCOPED_TRACE(replay ? "during a replayed leg" : "at the prompt");
        ScratchDirectory directory;
        directory.write("long.profile", "60 30000\n");
        std::vector<std::string> arguments {"-m", kWorkmanModel};
        if (replay)
            arguments.insert(arguments.end(), {"-p", "long.profile"});
        TerminalSession session(decosim_options(arguments, directory.path()));
        ASSERT_TRUE(session.wait_for_text(replay ? "Depth: 60.0 ft" : kDepthPrompt, kRunWaitMs))
            << session.screen_dump();
        session.type("\x13");
        ASSERT_TRUE(session.pump(300));
        // Output is stopped: neither the leg's samples nor the echo of a key
        // reach the terminal.
        const size_t received = session.bytes_received();
        session.type("5");
        session.pump(300);
        ASSERT_EQ(session.bytes_received(), received) << session.screen_dump();

        session.send_signal(SIGTERM);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 128 + SIGTERM);
        EXPECT_TRUE(terminal_usable_after_exit(session));
    }
}

// With hang-ups ignored (nohup), a terminal that goes away ends the run with
// status 1: at a prompt at once, during a leg within a sample instead of
// simulating the rest of the leg with nobody to see it.
TEST(ClosedInput, TerminalGoneEndsTheRun)
{
    const std::vector<Leg> before_hang_up[] = {{}, {{"60", "30000"}}};  // at the prompt, during a leg
    for (const std::vector<Leg>& legs : before_hang_up) {
        SCOPED_TRACE(legs.empty() ? "at the prompt" : "during a leg");
        ScratchDirectory directory;
        TerminalSession session(decosim_through_shell("trap '' HUP; exec \"$0\" \"$@\" 2>errors.txt",
                                                      {"-m", kWorkmanModel, "-l", "run.log"}, directory.path()));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        ASSERT_TRUE(type_legs(session, legs));
        const size_t lines_needed = legs.empty() ? 0 : 20;
        size_t lines_before = 0;
        ASSERT_TRUE(session.wait_until(
            [&] {
                lines_before = count_sample_lines(directory.read("run.log"));
                return lines_before >= lines_needed;
            },
            kRunWaitMs));
        session.hang_up();
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
        EXPECT_EQ(directory.read("errors.txt"), "decosim: the terminal's input has closed\n");
        // The samples after the hang-up: those drawn while this test read the
        // log and hung up, far fewer than the leg's 30,000.
        EXPECT_LT(count_sample_lines(directory.read("run.log")), lines_before + 1000);
    }
}

}  // namespace
