// --safety-stop MINUTES@DEPTH: the stop a divers' planner adds to an ascent
// that needs none, at the ascent rate in force, off the stop grid if need be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::vector<std::string> PLANNER {"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "--csv"};

TEST(SafetyStop, ANoStopAscentTakesItAndOnlyThatChanges)
{
    const CommandResult with_stop = run_decosim(with(PLANNER, {"--safety-stop", "3@5", "--plan", "18:40"}));
    const CommandResult without = run_decosim(with(PLANNER, {"--plan", "18:40"}));
    ASSERT_EQ(with_stop.status, 0) << with_stop.error_output;
    EXPECT_EQ(without.output, "Segment,Depth (m),Minutes,Run time (min)\n"
                              "descent,18.0,0.9,0.9\n"
                              "bottom,18.0,39.1,40.0\n"
                              "surface,0.0,1.8,41.8\n");
    // The travel up splits at the stop (13 m and 5 m at 10 m/min); the stop
    // adds its minutes, off the 3 m grid.
    EXPECT_EQ(with_stop.output, "Segment,Depth (m),Minutes,Run time (min)\n"
                                "descent,18.0,0.9,0.9\n"
                                "bottom,18.0,39.1,40.0\n"
                                "ascent,5.0,1.3,41.3\n"
                                "safety,5.0,3.0,44.3\n"
                                "surface,0.0,0.5,44.8\n");
}

TEST(SafetyStop, NoneWhereTheAscentHasStopsOrTheDiverIsShallower)
{
    for (const char* plan : {"30:25", "4:30"}) {
        SCOPED_TRACE(plan);
        const CommandResult with_stop = run_decosim(with(PLANNER, {"--safety-stop", "3@5", "--plan", plan}));
        const CommandResult without = run_decosim(with(PLANNER, {"--plan", plan}));
        EXPECT_EQ(with_stop.status, 0);
        EXPECT_EQ(with_stop.output, without.output);
    }
}

// The log of a replay carries it among its conventions, so that a replay of
// the recording takes the same stop.
TEST(SafetyStop, TheLogsConventionsCarryIt)
{
    ScratchDirectory directory;
    directory.write("dive.prof", "u:m:0.3048\n18 40\n");
    const CommandResult log = run_decosim(
        {"-m", kModelsDirectory + "zhl16c.model", "--planner", "--safety-stop", "3@5", "-p", "dive.prof", "--batch"},
        directory.path());
    ASSERT_EQ(log.status, 0) << log.error_output;
    EXPECT_NE(log.output.find(",safety-stop=3@5"), std::string::npos) << log.output.substr(0, 300);
}

TEST(SafetyStop, RefusesAStopOutOfItsRange)
{
    const std::string metres = "more than 0 and at most 10 minutes, at more than 0 and at most 10 m\n";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-u", "m", "--safety-stop", "0@5"}, "decosim: --safety-stop 0@5: expected MINUTES@DEPTH: " + metres},
        {{"-u", "m", "--safety-stop", "11@5"}, "decosim: --safety-stop 11@5: expected MINUTES@DEPTH: " + metres},
        {{"-u", "m", "--safety-stop", "3@0"}, "decosim: --safety-stop 3@0: expected MINUTES@DEPTH: " + metres},
        {{"-u", "m", "--safety-stop", "3@12"}, "decosim: --safety-stop 3@12: expected MINUTES@DEPTH: " + metres},
        {{"-u", "m", "--safety-stop", "3"}, "decosim: --safety-stop 3: expected MINUTES@DEPTH: " + metres},
        {{"-u", "m", "--safety-stop", "3@5x"}, "decosim: --safety-stop 3@5x: expected MINUTES@DEPTH: " + metres},
        {{"--safety-stop", "3@31"},
         "decosim: --safety-stop 3@31: expected MINUTES@DEPTH: more than 0 and at most 10 minutes, at more than 0 "
         "and at most 30 ft\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandResult result
            = run_decosim(with(with({"-m", kWorkmanModel}, c.arguments), {"--plan", "60:20"}));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.error_output, c.message);
    }
}

}  // namespace
