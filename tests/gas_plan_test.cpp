// The gas of a plan: consumption per segment, what each cylinder has left,
// the minimum gas and the turn pressure, and the warnings of a cylinder that
// runs low. Figures of GasPlanner's test suite are named with their source.

#include <gtest/gtest.h>

#include <initializer_list>

#include "model/gas_plan.h"
#include "test_support.h"
#include "model/planner.h"
#include "model/planner_settings.h"

namespace {

// Metres, fresh water (1.000 kg/l), 1.01325 bar at the surface: the
// conventions of GasPlanner's consumption tests.
PlannerSettings fresh_water_metres()
{
    PlannerSettings settings;
    settings.depth_unit_m = 1.0;
    settings.water_density_kg_per_l = FRESH_WATER_KG_PER_L;
    settings.surface_pressure_bar = SEA_LEVEL_BAR;
    settings.deco_gas_count = 1;
    settings.deco_gas[0].gas.oxygen_percent = 50.0;
    settings.deco_gas[0].switch_depth = 21.0;
    return settings;
}

// Ambient pressure at depth in that water, bar, worked out independently of
// the planner's scale.
double fresh_ambient_bar(double depth_m)
{
    return 1.01325 + depth_m * 1.000 * 0.0980665;
}

Cylinder cylinder(double volume_l, double start_bar)
{
    Cylinder made;
    made.present = true;
    made.volume_l = volume_l;
    made.start_bar = start_bar;
    return made;
}

GasPlanSettings one_sac(double sac_l_per_min)
{
    GasPlanSettings gas;
    gas.bottom_sac_l_per_min = sac_l_per_min;
    gas.deco_sac_l_per_min = sac_l_per_min;
    return gas;
}

}  // namespace

// GasPlanner, its consumption tests (projects/planner/src/app/shared), "Is
// subtracted from start pressure": 10 l at 200 bar of air, SAC 20 l/min,
// fresh water; 0 to 20 m in 1 min, 20 m for 10 min, 20 m to 0 in 2 min:
// 71 bar used (its real-gas pressure of the litres breathed, rounded up).
// The ideal law gives 714.55 l, 71.46 bar.
TEST(GasPlanConsumption, GasPlannerSingleCylinder)
{
    const PlannerSettings settings = fresh_water_metres();
    GasPlanSettings gas = one_sac(20.0);
    gas.cylinder[0] = cylinder(10.0, 200.0);
    gas.cylinder_count = 1;
    const DivePlan& plan = plan_of({{PlanSegmentKind::descent, 0, 20, 1, 0},
                                    {PlanSegmentKind::bottom, 20, 20, 10, 0},
                                    {PlanSegmentKind::final_ascent, 20, 0, 2, 0}});
    GasPlan result;
    plan_gas_use(settings, gas, plan, 11.0, result);
    EXPECT_NEAR(result.cylinder[0].used_l, 714.55, 0.005);
    EXPECT_NEAR(result.cylinder[0].used_bar, 71.46, 0.005);
    EXPECT_NEAR(result.cylinder[0].used_bar, 71.0, 1.0);  // GasPlanner's figure
    EXPECT_NEAR(result.cylinder[0].left_bar, 200.0 - 71.455, 0.005);
    // Each segment at its mean pressure: the travels at their mid-depth.
    EXPECT_NEAR(segment_gas_l(settings, plan.segment[0], 20.0), 20.0 * fresh_ambient_bar(10.0), 1e-9);
    EXPECT_NEAR(segment_gas_l(settings, plan.segment[1], 20.0), 200.0 * fresh_ambient_bar(20.0), 1e-9);
    EXPECT_NEAR(segment_gas_l(settings, plan.segment[2], 20.0), 40.0 * fresh_ambient_bar(10.0), 1e-9);
}

// GasPlanner, its consumption tests, two cylinders (20 l of air and 10 l of
// EAN50, both at 200 bar, SAC 20, fresh water): 0 to 30 m in 2 min, 30 m for
// 10, 30 to 20 m in 2, then EAN50 at 20 m for 1 min and 20 m to 0 in 1 min:
// 51 bar of air and 10 bar of EAN50. The ideal law: 51.45 and 9.94 bar.
TEST(GasPlanConsumption, GasPlannerTwoCylinders)
{
    const PlannerSettings settings = fresh_water_metres();
    GasPlanSettings gas = one_sac(20.0);
    gas.cylinder[0] = cylinder(20.0, 200.0);
    gas.cylinder[1] = cylinder(10.0, 200.0);
    gas.cylinder_count = 2;
    const DivePlan& plan = plan_of({{PlanSegmentKind::descent, 0, 30, 2, 0},
                                    {PlanSegmentKind::bottom, 30, 30, 10, 0},
                                    {PlanSegmentKind::ascent, 30, 20, 2, 0},
                                    {PlanSegmentKind::stop, 20, 20, 1, 1},
                                    {PlanSegmentKind::final_ascent, 20, 0, 1, 1}});
    GasPlan result;
    plan_gas_use(settings, gas, plan, 12.0, result);
    EXPECT_NEAR(result.cylinder[0].used_bar, 51.45, 0.005);
    EXPECT_NEAR(result.cylinder[1].used_bar, 9.94, 0.005);
    EXPECT_NEAR(result.cylinder[0].used_bar, 51.0, 1.0);  // GasPlanner's figures
    EXPECT_NEAR(result.cylinder[1].used_bar, 10.0, 1.0);
    // Cylinders not given take nothing and show nothing.
    for (int c = 2; c < MAX_CYLINDERS; ++c)
        EXPECT_EQ(result.cylinder[c].used_l, 0.0) << c;
}

// The legs breathe at the bottom SAC, the ascent at the deco SAC; the
// surface (a leg at 0, air at the surface) breathes nothing.
TEST(GasPlanConsumption, SacByPlaceAndNothingAtTheSurface)
{
    const PlannerSettings settings = fresh_water_metres();
    GasPlanSettings gas;
    gas.bottom_sac_l_per_min = 25.0;
    gas.deco_sac_l_per_min = 15.0;
    gas.cylinder[0] = cylinder(12.0, 200.0);
    gas.cylinder_count = 1;
    // A leg at 10 m, an ascent to the surface inside the legs (the legs end
    // there), a surface interval, then a leg at 10 m again and its ascent.
    const DivePlan& plan = plan_of({{PlanSegmentKind::descent, 0, 10, 0.5, 0},
                                    {PlanSegmentKind::bottom, 10, 10, 9.5, 0},
                                    {PlanSegmentKind::ascent, 10, 0, 1, 0},
                                    {PlanSegmentKind::bottom, 0, 0, 30, SURFACE_AIR_GAS},
                                    {PlanSegmentKind::bottom, 0, 0, 5, 0},
                                    {PlanSegmentKind::descent, 0, 10, 0.5, 0},
                                    {PlanSegmentKind::bottom, 10, 10, 4.5, 0},
                                    {PlanSegmentKind::final_ascent, 10, 0, 1, 0}});
    const double legs_end_min = 51.0;
    EXPECT_EQ(planned_segment_gas_l(settings, gas, plan.segment[3], legs_end_min), 0.0);
    EXPECT_EQ(planned_segment_gas_l(settings, gas, plan.segment[4], legs_end_min), 0.0);
    EXPECT_NEAR(planned_segment_gas_l(settings, gas, plan.segment[2], legs_end_min), 25.0 * fresh_ambient_bar(5.0),
                1e-9);
    EXPECT_NEAR(planned_segment_gas_l(settings, gas, plan.segment[7], legs_end_min), 15.0 * fresh_ambient_bar(5.0),
                1e-9);
    GasPlan result;
    plan_gas_use(settings, gas, plan, legs_end_min, result);
    const double legs_l = 25.0 * (fresh_ambient_bar(5.0) * 2.0 + fresh_ambient_bar(10.0) * 14.0);
    EXPECT_NEAR(result.cylinder[0].used_l, legs_l + 15.0 * fresh_ambient_bar(5.0), 1e-9);
    EXPECT_NEAR(result.cylinder[0].legs_end_bar, 200.0 - legs_l / 12.0, 1e-9);
}

// Subsurface's minimum gas for the bottom gas: factor x (minutes x bottom SAC
// x ambient at the end of the last leg + the bottom gas of the ascent, at the
// deco SAC, up to its first switch); a decompression gas: factor / 2 x what
// the ascent breathes from it. The turn pressure by halves and by thirds.
TEST(GasPlanReserve, MinimumGasAndTurnPressure)
{
    const PlannerSettings settings = fresh_water_metres();
    GasPlanSettings gas;
    gas.cylinder[0] = cylinder(24.0, 230.0);
    gas.cylinder[1] = cylinder(11.0, 200.0);
    gas.cylinder_count = 2;
    // The bottom gas again after the switch (a stop shallower than the
    // decompression gas is ever breathed) counts for what is used, not for
    // the minimum gas.
    const DivePlan& plan = plan_of({{PlanSegmentKind::descent, 0, 30, 1.5, 0},
                                    {PlanSegmentKind::bottom, 30, 30, 23.5, 0},
                                    {PlanSegmentKind::ascent, 30, 21, 0.9, 0},
                                    {PlanSegmentKind::stop, 21, 21, 2, 1},
                                    {PlanSegmentKind::ascent, 21, 6, 1.5, 1},
                                    {PlanSegmentKind::stop, 6, 6, 3, 0},
                                    {PlanSegmentKind::final_ascent, 6, 0, 0.6, 0}});
    const double legs_end_min = 25.0;
    const double bottom_ascent_l = 17.0 * fresh_ambient_bar(25.5) * 0.9;
    const double bottom_min_l = 4.0 * (4.0 * 20.0 * fresh_ambient_bar(30.0) + bottom_ascent_l);
    const double deco_min_l = 2.0 * 17.0 * (fresh_ambient_bar(21.0) * 2.0 + fresh_ambient_bar(13.5) * 1.5);
    GasPlan result;
    plan_gas_use(settings, gas, plan, legs_end_min, result);
    EXPECT_NEAR(result.cylinder[0].min_gas_l, bottom_min_l, 1e-9);
    EXPECT_NEAR(result.cylinder[0].min_gas_bar, bottom_min_l / 24.0, 1e-9);
    EXPECT_NEAR(result.cylinder[1].min_gas_l, deco_min_l, 1e-9);
    ASSERT_TRUE(result.cylinder[0].has_turn);
    EXPECT_FALSE(result.cylinder[1].has_turn);
    EXPECT_NEAR(result.cylinder[0].turn_bar, 230.0 - (230.0 - bottom_min_l / 24.0) / 2.0, 1e-9);

    gas.turn = TurnRule::thirds;
    gas.min_gas_factor = 3.0;
    gas.problem_solving_min = 1.0;
    plan_gas_use(settings, gas, plan, legs_end_min, result);
    const double thirds_min_bar = 3.0 * (20.0 * fresh_ambient_bar(30.0) + bottom_ascent_l) / 24.0;
    EXPECT_NEAR(result.cylinder[0].min_gas_bar, thirds_min_bar, 1e-9);
    EXPECT_NEAR(result.cylinder[0].turn_bar, 230.0 - (230.0 - thirds_min_bar) / 3.0, 1e-9);
    EXPECT_NEAR(result.cylinder[1].min_gas_l, deco_min_l * 3.0 / 4.0, 1e-9);
}

// Each warning on the cylinder that earns it, and on no other: emptied, left
// below its minimum gas, below the turn pressure at the end of the last leg,
// below 10 bar at the end.
TEST(GasPlanReserve, Warnings)
{
    const PlannerSettings settings = fresh_water_metres();
    // 20 m for 20 min at 20 l/min: 1170 l on the legs, 80 l on the ascent;
    // a minimum gas of 1271 l.
    const DivePlan& plan = plan_of({{PlanSegmentKind::descent, 0, 20, 1, 0},
                                    {PlanSegmentKind::bottom, 20, 20, 19, 0},
                                    {PlanSegmentKind::final_ascent, 20, 0, 2, 0}});
    struct Case {
        double volume_l;
        double start_bar;
        bool emptied, below_min_gas, below_turn, below_floor;
    } cases[] = {
        {24.0, 230.0, false, false, false, false},  // 52 bar used; minimum gas 53 bar, turn 141
        {12.0, 232.0, false, false, true, false},   // 134 at the end of the legs, turn 169; 128 left, minimum 106
        {10.0, 160.0, false, true, true, false},    // 35 bar left, minimum gas 127
        {7.0, 185.0, false, true, true, true},      // 6 bar left
        {5.0, 200.0, true, true, true, true},       // 250 bar used
    };
    for (const Case& c : cases) {
        GasPlanSettings gas = one_sac(20.0);
        gas.cylinder[0] = cylinder(c.volume_l, c.start_bar);
        gas.cylinder_count = 1;
        GasPlan result;
        plan_gas_use(settings, gas, plan, 20.0, result);
        const CylinderUse& use = result.cylinder[0];
        SCOPED_TRACE(testing::Message() << c.volume_l << " l at " << c.start_bar << " bar: used " << use.used_bar
                                        << ", minimum gas " << use.min_gas_bar << ", turn " << use.turn_bar);
        EXPECT_EQ(use.emptied, c.emptied);
        EXPECT_EQ(use.below_min_gas, c.below_min_gas);
        EXPECT_EQ(use.below_turn, c.below_turn);
        EXPECT_EQ(use.below_floor, c.below_floor);
        EXPECT_GE(use.left_bar, 0.0);
    }
}

TEST(GasPlanRounding, UpAndDownToTheStep)
{
    struct Case {
        double value, step, up, down;
    } cases[] = {
        {71.455, 0.1, 71.5, 71.4},   {71.4, 0.1, 71.4, 71.4},       {0.1 + 0.2, 0.1, 0.3, 0.3},
        {714.55, 1.0, 715.0, 714.0}, {1036.0, 1.0, 1036.0, 1036.0}, {9.938, 0.1, 10.0, 9.9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rounded_up(c.value, c.step), c.up, 1e-9) << c.value;
        EXPECT_NEAR(rounded_down(c.value, c.step), c.down, 1e-9) << c.value;
    }
}

// An imperial cylinder is named by its rated volume at its rated pressure:
// 80 cuft at 3000 psi holds 10.95 l of water.
TEST(GasPlanUnits, WaterVolumeOfARating)
{
    EXPECT_NEAR(water_volume_from_rating_l(80.0, 3000.0), 10.95, 0.005);
    EXPECT_NEAR(water_volume_from_rating_l(100.0, 3442.0), 100.0 * 28.3168 / (3442.0 / 14.5038), 1e-9);
}
