// Start-up where the screen cannot be shown: standard input or output that is
// not a terminal, a terminal type without cursor addressing or unknown. The
// program refuses before the screen opens, with status 1 and one line on
// standard error, writes nothing to the terminal and nothing into the output
// files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

TEST(StartUpOnATerminal, RefusesWhatCannotShowTheScreen)
{
    struct Case {
        const char* name;
        std::string redirections;  // after the program's words in the shell script
        std::vector<std::pair<std::string, std::string>> environment;
        bool unset_term;
        std::string message;
    };
    const Case cases[] = {
        {"TERM=dumb", "", {{"TERM", "dumb"}}, false, "decosim: needs a terminal with cursor addressing (TERM=dumb)\n"},
        {"TERM not set", "", {}, true, "decosim: needs a terminal with cursor addressing (TERM is not set)\n"},
        {"unknown TERM",
         "",
         {{"TERM", "no-such-terminal"}},
         false,
         "decosim: unknown terminal type (TERM=no-such-terminal)\n"},
        {"standard output to a file",
         " >screen.txt",
         {},
         false,
         "decosim: standard output is not a terminal (for plans without a screen use --plan or --batch)\n"},
        {"standard input from /dev/null", " </dev/null", {}, false, "decosim: standard input is not a terminal\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("screen.txt", "");
        SessionOptions options
            = decosim_through_shell("exec \"$0\" \"$@\"" + c.redirections + " 2>errors.txt",
                                    {"-m", kWorkmanModel, "-l", "run.log", "-o", "dive.profile"}, directory.path());
        for (const auto& [name, value] : c.environment)
            set_environment(options, name, value);
        if (c.unset_term)
            options.unset_environment.push_back("TERM");
        TerminalSession session(options);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
        EXPECT_EQ(directory.read("errors.txt"), c.message);
        EXPECT_EQ(session.bytes_received(), 0u) << session.screen_dump();
        EXPECT_EQ(directory.read("screen.txt"), "");
        for (const char* output : {"run.log", "dive.profile"})
            EXPECT_EQ(read_file(directory.file(output)).value_or(""), "") << output;
    }
}

}  // namespace
