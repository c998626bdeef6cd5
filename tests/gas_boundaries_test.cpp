// The edges of a bottom gas: heliox of exactly 100 % and pure oxygen are
// gases, 21/80 is not; under a planner option a percentage alone with less
// oxygen than air ("-x 18", a profile's "x:18") is that gas without helium,
// as -x 18/0 is, while without one it is refused as it always was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/breathing_gas.h"
#include "records/profile_file.h"
#include "test_support.h"

namespace {

TEST(GasBoundaries, MixturesUpToExactlyAHundredPercent)
{
    const struct {
        const char* text;
        double oxygen, helium;
    } gases[] = {{"21/79", 21, 79}, {"100/0", 100, 0}, {"5/95", 5, 95}, {"21/79:1.6", 21, 79}};
    for (const auto& g : gases) {
        SCOPED_TRACE(g.text);
        BreathingGas gas;
        EXPECT_EQ(read_mixture_setting(g.text, gas), nullptr);
        EXPECT_EQ(gas.oxygen_percent, g.oxygen);
        EXPECT_EQ(gas.helium_percent, g.helium);
    }
    BreathingGas gas;
    EXPECT_STREQ(read_mixture_setting("21/80", gas), "the oxygen and helium percentages add to more than 100");
    EXPECT_STREQ(read_mixture_setting("100/0.1", gas), "the oxygen and helium percentages add to more than 100");

    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept", "kept\n");
    const std::vector<std::string> plan = {"-m", "zhl16c", "-u", "m", "--planner", "--plan", "30:20"};
    for (const char* accepted : {"21/79", "100/0"}) {
        SCOPED_TRACE(accepted);
        const CommandResult result = run_decosim(with(plan, {"-x", accepted}));
        EXPECT_EQ(result.status, 0) << result.error_output;
    }
    expect_refused_leaving(with(plan, {"-x", "21/80"}), directory,
                           "decosim: -x 21/80: the oxygen and helium percentages add to more than 100\n", "kept",
                           "kept\n");
}

TEST(GasBoundaries, PercentageBelowAirIsTheGasWithoutHeliumUnderAPlanner)
{
    const struct {
        const char* text;
        double oxygen, limit;
    } read[] = {{"18", 18, 1.4}, {"20.9", 20.9, 1.4}, {"5", 5, 1.4}, {"18:1.2", 18, 1.2}, {"32", 32, 1.4}};
    for (const auto& r : read) {
        SCOPED_TRACE(r.text);
        BreathingGas gas;
        EXPECT_EQ(read_planner_mixture_setting(r.text, gas), nullptr);
        EXPECT_EQ(gas.oxygen_percent, r.oxygen);
        EXPECT_EQ(gas.helium_percent, 0.0);
        EXPECT_EQ(gas.ppo2_limit_atm, r.limit);
    }
    BreathingGas gas;
    EXPECT_STREQ(read_planner_mixture_setting("4", gas), "the oxygen percentage must be from 5 to 100");
    EXPECT_STREQ(read_planner_mixture_setting("18:1.7", gas), "the ppO2 limit must be from 1.0 to 1.6");
    EXPECT_STREQ(read_planner_mixture_setting("101", gas), "the oxygen percentage must be from 21 to 100");
    EXPECT_EQ(gas.oxygen_percent, AIR_OXYGEN_PERCENT);

    // Through the binary, under --planner or another planner option, the
    // same plan as OXYGEN/0.
    for (const std::vector<std::string>& planner :
         {std::vector<std::string> {"--planner"}, std::vector<std::string> {"--ascent-rate", "9"}}) {
        for (const char* oxygen : {"18", "20.9"}) {
            SCOPED_TRACE(oxygen);
            const std::vector<std::string> plan = with(with({"-m", "zhl16c", "-u", "m"}, planner), {"--plan", "40:20"});
            const CommandResult alone = run_decosim(with(plan, {"-x", oxygen}));
            const CommandResult helium_free = run_decosim(with(plan, {"-x", std::string(oxygen) + "/0"}));
            ASSERT_EQ(alone.status, 0) << alone.error_output;
            EXPECT_EQ(alone.output, helium_free.output);
            EXPECT_EQ(alone.error_output, helium_free.error_output);
            EXPECT_NE(alone.output.find(std::string("Gas: EAN") + oxygen + " "), std::string::npos) << alone.output;
        }
    }
}

TEST(GasBoundaries, PercentageBelowAirIsRefusedWithoutAPlanner)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept", "kept\n");
    const std::vector<std::string> model = {"-m", "zhl16c", "-u", "m"};
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"-x", "18", "--plan", "40:20"}, "decosim: -x 18: the oxygen percentage must be from 21 to 100\n"},
        {{"-x", "20.9", "-o", "out.prof"}, "decosim: -x 20.9: the oxygen percentage must be from 21 to 100\n"},
        // Under a planner option the gas without helium must be one.
        {{"--planner", "-x", "18:1.7", "--plan", "40:20"}, "decosim: -x 18:1.7: the ppO2 limit must be from 1.0 to 1.6\n"},
        {{"--planner", "-x", "4", "--plan", "40:20"}, "decosim: -x 4: the oxygen percentage must be from 5 to 100\n"},
    };
    for (const auto& c : cases)
        expect_refused_leaving(with(model, c.arguments), directory, c.error, "kept", "kept\n");
    // The last -x is the gas.
    const CommandResult last = run_decosim(with(model, {"-x", "18", "-x", "32", "--plan", "40:20"}));
    EXPECT_EQ(last.status, 0) << last.error_output;
}

// A run under a planner writes EAN18 as "x:18"; the profile replays under
// its convention lines as x:18/0 does, and a -x 18 with such a profile is
// breathed too.
TEST(GasBoundaries, ProfileGasLineBelowAirReplaysUnderConventionLines)
{
    BreathingGas ean18;
    ean18.oxygen_percent = 18.0;
    char line[GAS_LINE_SIZE];
    format_gas_line(line, ean18);
    EXPECT_STREQ(line, "x:18\n");

    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::string conventions = "u:m:0.3048\nc:planner\n";
    directory.write("alone.prof", conventions + "x:18\n40 20\n6 4\n");
    directory.write("helium_free.prof", conventions + "x:18/0\n40 20\n6 4\n");
    directory.write("plain.prof", conventions + "40 20\n6 4\n");
    const auto batch = [&](const std::vector<std::string>& arguments) {
        return run_decosim(with(with({"-m", "zhl16c"}, arguments), {"--batch"}), directory.path());
    };
    const CommandResult alone = batch({"-p", "alone.prof"});
    ASSERT_EQ(alone.status, 0) << alone.error_output;
    EXPECT_EQ(alone.output, batch({"-p", "helium_free.prof"}).output);
    EXPECT_NE(sample_lines(alone.output).at(0).find("EAN18"), std::string::npos) << alone.output;
    const CommandResult option = batch({"-x", "18", "-p", "plain.prof"});
    ASSERT_EQ(option.status, 0) << option.error_output;
    EXPECT_EQ(option.output, alone.output);

    // Without a planner option the line is refused as it always was.
    ScratchDirectory refused;
    ASSERT_TRUE(refused.ok());
    refused.write("in.prof", "x:18\n40 20\n");
    expect_refused_leaving({"-m", "zhl16c", "-p", "in.prof", "--batch"}, refused,
                           "decosim: in.prof:1: x: line: the oxygen percentage must be from 21 to 100\n", "in.prof",
                           "x:18\n40 20\n");
}

}  // namespace
