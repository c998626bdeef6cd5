// --switch-stop MINUTES: a row "switch" where the plan's gas changes, the
// diver staying its minutes there on the new gas.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The common command line; each test adds its own options at the end. The unit is metres, so 45:25
// means 45 m for 25 minutes, and the two --gas options lead to two changes of gas.
const std::vector<std::string> PLAN {"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "--gas", "50",
                                     "--gas", "100", "--csv"};

TEST(SwitchStop, NoMinutesGivesTheRowsAloneAndChangesNothingElse)
{
    const CommandResult plain = run_decosim(with(PLAN, {"--plan", "45:25"}));
    const CommandResult rows = run_decosim(with(PLAN, {"--switch-stop", "0", "--plan", "45:25"}));
    ASSERT_EQ(rows.status, 0) << rows.error_output;
    std::vector<std::string> switches;
    std::vector<std::string> others;
    // rfind with position 0 can match only at the start, so it tests the prefix. Both lists keep
    // the order of the output.
    for (const std::string& row : lines_of(rows.output))
        (row.rfind("switch,", 0) == 0 ? switches : others).push_back(row);
    EXPECT_EQ(others, lines_of(plain.output));
    // The first time is the 25 minutes of the leg plus 24 m of ascent at 10 m/min, 2.4 minutes:
    // 27.40.
    EXPECT_EQ(switches, (std::vector<std::string> {"switch,21.0,0.00,27.40,EAN50,11.1,31.0",
                                                   "switch,6.0,0.00,30.90,EAN100,12.4,34.7"}));
}

TEST(SwitchStop, ItsMinutesAreStayedOnTheNewGas)
{
    const CommandResult plain = run_decosim(with(PLAN, {"--plan", "45:25"}));
    const CommandResult stays = run_decosim(with(PLAN, {"--switch-stop", "1", "--plan", "45:25"}));
    ASSERT_EQ(stays.status, 0) << stays.error_output;
    int seen = 0;
    for (const std::string& row : lines_of(stays.output)) {
        if (row.rfind("switch,", 0) != 0)
            continue;
        ++seen;
        // The commas on both sides keep a value such as 11.00 from matching.
        EXPECT_NE(row.find(",1.00,"), std::string::npos) << row;
    }
    // Without this count the loop would also pass on a plan with no switch rows.
    EXPECT_EQ(seen, 2);
    EXPECT_NE(stays.output, plain.output);
}

TEST(SwitchStop, RefusesMinutesOutOfRange)
{
    // Covers one value beyond each end of 0 to 10, plain text, and a hexadecimal form that strtod
    // would read as 1.
    for (const char* minutes : {"-1", "11", "abc", "0x1"}) {
        SCOPED_TRACE(minutes);
        const CommandResult result = run_decosim(with(PLAN, {"--switch-stop", minutes, "--plan", "45:25"}));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.error_output, std::string("decosim: --switch-stop ") + minutes
                                           + ": the stay at a switch must be a number of minutes from 0 to 10\n");
    }
}

}  // namespace
