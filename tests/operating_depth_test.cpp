// The maximum operating depth of a decompression gas on the run's own
// pressure scale (its surface pressure and its water): the depth where the
// gas's ppO2, fO2 x ambient / 1 atm, reaches its limit, rounded down to the
// stop grid for the default switch depth; a switch depth given is held to
// the exact depth. And the ppO2 of a gas at altitude on that same scale.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/planner.h"
#include "model/planner_settings.h"
#include "test_support.h"

namespace {

// The fields of a CSV row.
std::vector<std::string> csv_fields(const std::string& row)
{
    std::vector<std::string> fields(1);
    for (const char c : row) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The scale of the divers' planners' set (EN 13319 water, 1.01325 bar) in
// the unit, with the water and the surface pressure given (0: the set's).
OperatingScale scale_of(double depth_unit_m, double water_kg_per_l = 0.0, double surface_bar = 0.0)
{
    PlannerSettings settings = divers_planner_settings(ModelConstants {}, depth_unit_m);
    if (water_kg_per_l > 0.0)
        settings.water_density_kg_per_l = water_kg_per_l;
    if (surface_bar > 0.0)
        settings.surface_pressure_bar = surface_bar;
    const PlannerScale scale = planner_scale(settings);
    return {scale.surface_fsw, scale.fsw_per_depth_unit};
}

// Exact depths worked out by hand in bar: d = (limit x 1.01325 / fO2 -
// surface) / (density x 0.0980665) metres; a foot is 0.3048 m.
TEST(OperatingDepth, IsWhereThePpO2ReachesItsLimitOnTheRunsScale)
{
    const struct {
        const char* name;
        double oxygen_percent, limit_atm;
        OperatingScale scale;
        double stop_step;
        double exact, rounded;
    } cases[] = {
        {"oxygen", 100, 1.6, scale_of(1.0), 3.0, 6.0778, 6.0},
        {"EAN50", 50, 1.6, scale_of(1.0), 3.0, 22.2853, 21.0},
        // Exact depths just above a grid depth: one stop deeper than 10 m a
        // atmosphere gave (33 m, 18 m, 50 ft).
        {"EAN35", 35, 1.6, scale_of(1.0), 3.0, 36.1774, 36.0},
        {"EAN52", 52, 1.6, scale_of(1.0), 3.0, 21.0386, 21.0},
        {"EAN57 in feet", 57, 1.6, scale_of(METRES_PER_FOOT), 10.0, 60.0542, 60.0},
        {"EAN50 at 1.4", 50, 1.4, scale_of(1.0), 3.0, 18.2334, 18.0},
        {"EAN50 in water of 1.3 kg/l", 50, 1.6, scale_of(1.0, 1.3), 3.0, 17.4854, 15.0},
        {"EAN50 in water of 1.3 kg/l at 1.1 bar", 50, 1.6, scale_of(1.0, 1.3, 1.1), 3.0, 16.8049, 15.0},
        {"EAN50 at 0.7 bar", 50, 1.6, scale_of(1.0, 0.0, 0.7), 3.0, 25.4169, 24.0},
        {"oxygen at 1.1 bar", 100, 1.0, scale_of(1.0, 0.0, 1.1), 3.0, -0.8673, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(exact_operating_depth(c.oxygen_percent, c.limit_atm, c.scale), c.exact, 5e-5);
        EXPECT_EQ(maximum_operating_depth(c.oxygen_percent, c.limit_atm, c.scale, c.stop_step), c.rounded);
    }
}

// The default switch depths a run takes, as the --batch log's header gives
// them.
TEST(OperatingDepth, DefaultSwitchDepthsOfARun)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("metric.prof", "u:m:0.3048\n40 20\n");
    directory.write("feet.prof", "u:ft:1.0000\n130 20\n");
    const struct {
        std::vector<std::string> arguments;
        std::string switches;
    } cases[] = {
        {{"-p", "metric.prof", "--gas", "100", "--gas", "50", "--gas", "35", "--gas", "52@20"},
         "gas=100@6,gas=50@21,gas=35@36,gas=52@20"},
        {{"-p", "metric.prof", "--gas", "52"}, "gas=52@21"},
        {{"-p", "feet.prof", "--gas", "57"}, "gas=57@60"},
        {{"-p", "metric.prof", "--water", "1.3", "--gas", "50"}, "gas=50@15"},
        {{"-p", "metric.prof", "--water", "1.3", "--surface-pressure", "1.1", "--gas", "50"}, "gas=50@15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandResult result
            = run_decosim(with({"-m", "zhl16c", "--planner", "--batch"}, c.arguments), directory.path());
        ASSERT_EQ(result.status, 0) << result.error_output;
        const std::string header = lines_of(result.output).at(0);
        const std::string ending = "deco-ppo2=1.6," + c.switches;
        ASSERT_GT(header.size(), ending.size()) << header;
        EXPECT_EQ(header.substr(header.size() - ending.size()), ending) << header;
    }
}

// In water of 1.3 kg/l EAN50 reaches 1.6 atm at 17.5 m: the plan breathes it
// from the 15 m grid depth, never deeper.
TEST(OperatingDepth, PlanSwitchesWithinTheLimitInDenseWater)
{
    const CommandResult result = run_decosim(
        {"-m", "zhl16c", "-u", "m", "--planner", "--water", "1.3", "--gas", "50", "--plan", "40:30", "--csv"});
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::string> rows = lines_of(result.output);
    double switched_from = -1.0;
    for (std::size_t k = 2; k < rows.size(); ++k) {
        const std::vector<std::string> before = csv_fields(rows[k - 1]);
        const std::vector<std::string> row = csv_fields(rows[k]);
        if (row.size() > 4 && row[4] == "EAN50" && before[4] != "EAN50") {
            switched_from = std::stod(before[1]);
            break;
        }
    }
    EXPECT_EQ(switched_from, 15.0) << result.output;
    EXPECT_EQ(without_warnings(result.error_output), "");
}

// A switch depth given is compared with the exact operating depth: 22 m is
// within EAN50's 22.29 m, which the grid rounds to 21 m.
TEST(OperatingDepth, GivenSwitchDepthIsHeldToTheExactDepth)
{
    const std::vector<std::string> base = {"-m", "zhl16c", "-u", "m", "--planner", "--plan", "40:30", "--csv"};
    const CommandResult at_22 = run_decosim(with(base, {"--gas", "50@22"}));
    EXPECT_EQ(at_22.status, 0) << at_22.error_output;
    EXPECT_EQ(without_warnings(at_22.error_output), "");
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept", "kept\n");
    expect_refused_leaving(with(base, {"--gas", "50@22.3"}), directory,
                           "decosim: --gas 50@22.3: the switch depth 22.3 m is deeper than the gas's maximum "
                           "operating depth, 22.2853 m at ppO2 1.6\n",
                           "kept", "kept\n");
}

// EAN32 at 30 m at 3,000 m of altitude: the surface at 0.7011 bar, 30 m of
// EN 13319 water 3.0008 bar more, 3.7019 bar = 3.6535 atm, x 0.32 = 1.17 atm.
TEST(OperatingDepth, PpO2AtAltitudeIsTheFractionOfTheAmbientPressure)
{
    PlannerSettings settings = divers_planner_settings(ModelConstants {}, 1.0);
    settings.surface_pressure_bar = surface_pressure_at_altitude_bar(3000.0);
    EXPECT_NEAR(settings.surface_pressure_bar, 0.70109, 5e-6);
    BreathingGas ean32;
    ean32.oxygen_percent = 32.0;
    EXPECT_NEAR(oxygen_pressure_at(planner_scale(settings), ean32, 30.0), 1.16912, 5e-6);
    const CommandResult plan = run_decosim(
        {"-m", "zhl16c", "-u", "m", "--planner", "--altitude", "3000", "-x", "32", "--plan", "30:20"});
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_NE(plan.output.find("highest ppO2 1.17 atm"), std::string::npos) << plan.output;
}

}  // namespace
