// The pointer to decosim-import follows a refusal of the replayed profile for
// a line not in decosim's form, whichever line it is, and no other refusal,
// however much the profile looks like a dive log of another program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string HINT = "convert it with decosim-import first\n";

TEST(ImportHintKinds, FollowsOnlyALineNotInDecosimsForm)
{
    const struct {
        const char* name;
        const char* profile;  // first line with a comma: it looks like CSV
        std::vector<std::string> options;
        bool hinted;
    } cases[] = {
        {"a record not in the form", "Time,Depth\n0:10,3.2\n", {}, true},
        {"a unit line not in the form", "units,m\n100 10\n", {}, true},
        {"a gas line not in the form", "x:32,1.4\n100 10\n", {}, true},
        {"a gradient line not in the form", "g:30,85\n100 10\n", {}, true},
        // Refused for what is not a line of it: the log cannot be opened.
        {"a log that cannot be opened", "Time,Depth\n", {"-l", "no-such-folder/run.log"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("dive.csv", c.profile);
        std::vector<std::string> arguments {"-m", kWorkmanModel, "-p", "dive.csv", "--batch"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult result = run_decosim(arguments, directory.path());
        EXPECT_EQ(result.status, 1);
        const bool hinted = result.error_output.find("looks like CSV: " + HINT) != std::string::npos;
        EXPECT_EQ(hinted, c.hinted) << result.error_output;
    }
}

}  // namespace
