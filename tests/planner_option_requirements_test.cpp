// Which planner options need which: decompression gases only under --planner
// (or a replayed profile's c:planner line), --gas and --deco-ppo2 not with
// the NDL table, a bottom gas of helium accepted when a profile's convention
// lines stand for the planner options, and the note on standard error that
// the depths of a planner run are in feet when nothing chose the unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kGasNeedsPlanner = "decompression gases need --planner (stops, rates and water vapour as divers' "
                                     "planners use them)\n";
const std::string kFeetNote = "decosim: note: depths in feet (-u m for metres)\n";

// A profile of one metric leg, with the setting lines given.
std::string metric_profile(const std::string& setting_lines)
{
    return "u:m:0.3048\n" + setting_lines + "40 20\n";
}

TEST(PlannerRequirements, DecompressionGasesAreRefusedWithoutPlanner)
{
    const std::vector<std::string> model = {"-m", "zhl16c", "-u", "m"};
    const struct {
        const char* name;
        std::string profile;  // in.prof, kept as it is
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"--plan", "40 20\n", {"--gas", "50", "--plan", "40:20"}, "decosim: --gas: " + kGasNeedsPlanner},
        {"another planner option", "40 20\n", {"--ascent-rate", "9", "--gas", "50@21", "--plan", "40:20", "--csv"},
         "decosim: --gas: " + kGasNeedsPlanner},
        {"the screen, with an output", "40 20\n", {"--gas", "100", "-o", "out.prof", "-l", "out.log"},
         "decosim: --gas: " + kGasNeedsPlanner},
        {"a replay without convention lines", metric_profile(""), {"--gas", "50", "-p", "in.prof", "--batch"},
         "decosim: --gas: " + kGasNeedsPlanner},
        {"convention lines without c:planner", metric_profile("c:ascent-rate=9\nc:gas=50\n"),
         {"--planner", "-p", "in.prof", "--batch", "-l", "out.log"},
         "decosim: in.prof: c: lines: --gas: " + kGasNeedsPlanner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        directory.write("in.prof", c.profile);
        expect_refused_leaving(with(model, c.arguments), directory, c.error, "in.prof", c.profile);
    }
    // With --planner, or a profile's c:planner line, the gases are planned.
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("planner.prof", metric_profile("c:planner\nc:gas=50\n"));
    const CommandResult plan = run_decosim(with(model, {"--planner", "--gas", "50", "--plan", "40:20"}));
    EXPECT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_NE(plan.output.find("EAN50"), std::string::npos) << plan.output;
    const CommandResult replay = run_decosim({"-m", "zhl16c", "-p", "planner.prof", "--batch"}, directory.path());
    EXPECT_EQ(replay.status, 0) << replay.error_output;
    EXPECT_EQ(without_warnings(replay.error_output), "");
}

TEST(PlannerRequirements, NdlTableRefusesTheDecompressionGasLimit)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept", "kept\n");
    for (const std::vector<std::string>& options :
         {std::vector<std::string> {"--planner", "--deco-ppo2", "1.4"}, std::vector<std::string> {"--deco-ppo2=1.6"}}) {
        expect_refused_leaving(with({"-m", "zhl16c", "-u", "m", "--ndl-table"}, options), directory,
                               "decosim: --deco-ppo2 plans decompression gases for --plan, --batch and the screen\n",
                               "kept", "kept\n");
    }
}

// A replayed profile's convention lines stand for the planner options: a
// bottom gas with helium or less oxygen than air is breathed under them,
// while without such lines it is refused as without a planner option.
TEST(PlannerRequirements, ProfileConventionLinesAcceptATrimixBottomGas)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    for (const char* lines : {"c:planner\n", "c:ascent-rate=9\n"}) {
        SCOPED_TRACE(lines);
        directory.write("conventions.prof", metric_profile(lines));
        const CommandResult replay
            = run_decosim({"-m", "zhl16c", "-x", "18/45", "-p", "conventions.prof", "--batch"}, directory.path());
        EXPECT_EQ(replay.status, 0) << replay.error_output;
        EXPECT_EQ(replay.error_output, "");
        const std::vector<std::string> samples = sample_lines(replay.output);
        ASSERT_FALSE(samples.empty()) << replay.output;
        EXPECT_NE(samples.back().find("Tx18/45"), std::string::npos) << samples.back();
    }
    ScratchDirectory plain;
    ASSERT_TRUE(plain.ok());
    plain.write("in.prof", metric_profile(""));
    expect_refused_leaving({"-m", "zhl16c", "-x", "18/45", "-p", "in.prof", "--batch"}, plain,
                           "decosim: -x: a gas with helium or less than 21 % oxygen (Tx18/45) works only with a "
                           "planner option such as --planner\n",
                           "in.prof", metric_profile(""));
}

TEST(PlannerRequirements, FeetAreNotedOnceWhenNothingChoseTheUnit)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("feet.prof", "100 20\n");
    directory.write("unit.prof", "u:ft:1.0000\n100 20\n");
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--planner", "--plan", "100:20"}, kFeetNote},
        {{"--ascent-rate", "30", "--ndl-table"}, kFeetNote},
        {{"--water", "fresh", "-p", "feet.prof", "--batch"}, kFeetNote},
        {{"-p", "feet.prof", "--batch", "--planner", "--stop-step", "10"}, kFeetNote},
        // -u, even as feet, or a profile's unit line chose the unit.
        {{"-u", "ft", "--planner", "--plan", "100:20"}, ""},
        {{"-u", "m", "--planner", "--plan", "30:20"}, ""},
        {{"--planner", "-p", "unit.prof", "--batch"}, ""},
        // No planner option: standard error as it always was.
        {{"--plan", "100:20"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandResult result = run_decosim(with({"-m", "zhl16c"}, c.arguments), directory.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.error_output, c.error);
        EXPECT_NE(result.output, "");
    }
    // A refused run says only why.
    const CommandResult refused = run_decosim({"-m", "zhl16c", "--planner", "--stop-step", "0", "--plan", "100:20"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.error_output, "decosim: --stop-step 0: the stop step must be a number of ft from 0.1 to 100\n");
}

}  // namespace
