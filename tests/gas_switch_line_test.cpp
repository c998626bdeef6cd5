// A bad "x:" line between the records of a profile is refused with the x:
// line's own message, naming its line, as the same line before the first
// record is: whatever stands before it (a record, a "k:" line) and whether
// or not the replay runs under a planner's conventions.

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

TEST(GasSwitchLine, BadLineGetsItsOwnMessageWhereverItStands)
{
    const std::string too_long = "x:" + std::string(200, '3') + "\n";
    const struct {
        const char* name;
        std::string profile;
        std::string message;
    } cases[] = {
        {"before the first record", "x:abc\n40 20\n",
         "in.prof:1: x: line: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
        {"after a record", "40 20\nx:abc\n10 5\n",
         "in.prof:2: x: line: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
        {"after a k: line", "40 20\nk:30\nx:50/60\n10 5\n",
         "in.prof:3: x: line: the oxygen and helium percentages add to more than 100"},
        {"the last line", "40 20\n10 5\nx:150\n", "in.prof:3: x: line: the oxygen percentage must be from 21 to 100"},
        {"a limit beyond the range", "40 20\nx:32:1.8\n10 5\n",
         "in.prof:2: x: line: the ppO2 limit must be from 1.0 to 1.6"},
        {"too long", "40 20\n" + too_long + "10 5\n", "in.prof:2: x: line: the line is too long"},
        {"under a planner's conventions", "u:m:0.3048\nc:planner\n40 20\nx:4\n10 5\n",
         "in.prof:4: x: line: the oxygen percentage must be from 5 to 100"},
        {"under conventions, before the first record", "u:m:0.3048\nc:planner\nx:4\n40 20\n",
         "in.prof:3: x: line: the oxygen percentage must be from 5 to 100"},
        // Text that is no x: line is no record either.
        {"no x: line", "40 20\nxy\n", "in.prof:2: expected a depth and minutes (profiles take no comments)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        directory.write("in.prof", c.profile);
        const CommandResult result = run_decosim({"-m", "zhl16c", "-p", "in.prof", "--batch"}, directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, "decosim: " + c.message + "\n");
        EXPECT_EQ(directory.read("in.prof"), c.profile);
    }
}

}  // namespace
