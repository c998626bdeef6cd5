// The real-gas law of the cylinders (--real-gas): the compressibility of
// oxygen, nitrogen, helium and their mixes against Subsurface's published
// fit, the litres a cylinder holds and the pressure that holds them, and
// the GasPlanner profile worked out with it.

#include <gtest/gtest.h>

#include <cmath>

#include "model/gas_plan.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "test_support.h"

namespace {

BreathingGas mix(double oxygen_percent, double helium_percent)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen_percent;
    gas.helium_percent = helium_percent;
    return gas;
}

// Subsurface, core/gas-model.cpp, gas_compressibility_factor(): Z = 1 +
// sum over O2, N2 and He of fraction x (C0 P + C1 P^2 + C2 P^3), P in bar,
// cubic virial least-square fits at 300 K to the data of Perry's Chemical
// Engineers' Handbook (7th edition).
double subsurface_z(const BreathingGas& gas, double bar)
{
    const double o2[3] = {-7.18092073703e-04, +2.81852572808e-06, -1.50290620492e-09};
    const double n2[3] = {-2.19260353292e-04, +2.92844845532e-06, -2.07613482075e-09};
    const double he[3] = {+4.87320026468e-04, -8.83632921053e-08, +5.33304543646e-11};
    const auto cubic = [bar](const double* c) { return c[0] * bar + c[1] * bar * bar + c[2] * bar * bar * bar; };
    const double f_o2 = gas.oxygen_percent / 100.0;
    const double f_he = gas.helium_percent / 100.0;
    return 1.0 + f_o2 * cubic(o2) + f_he * cubic(he) + (1.0 - f_o2 - f_he) * cubic(n2);
}

}  // namespace

// At Subsurface's 300 K the two laws agree within 0.5 % of Z up to 232 bar
// for every gas a diver fills; the ideal law is off by up to 11 % there.
TEST(RealGas, CompressibilityAgainstSubsurface)
{
    const BreathingGas gases[]
        = {mix(21, 0), mix(32, 0), mix(50, 0), mix(100, 0), mix(18, 45), mix(10, 70), mix(21, 79)};
    for (const BreathingGas& gas : gases) {
        for (const double bar : {10.0, 50.0, 100.0, 150.0, 200.0, 232.0}) {
            const double ours = compressibility_factor(gas, bar, 300.0);
            const double theirs = subsurface_z(gas, bar);
            EXPECT_NEAR(ours / theirs, 1.0, 0.005) << gas.oxygen_percent << "/" << gas.helium_percent << " at " << bar
                                                   << " bar: " << ours << " against " << theirs;
        }
    }
    // Near the surface every gas is ideal.
    EXPECT_NEAR(compressibility_factor(mix(21, 0), 1.0, CYLINDER_KELVIN), 1.0, 0.001);
    EXPECT_NEAR(compressibility_factor(mix(21, 79), 1.0, CYLINDER_KELVIN), 1.0, 0.001);
}

TEST(RealGas, LitresAndPressureGoTogether)
{
    const BreathingGas air = mix(21, 0);
    // A cylinder at the surface holds nothing; at 1 bar gauge nearly the
    // ideal 10 litres.
    EXPECT_NEAR(real_gas_litres(10.0, air, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(real_gas_litres(10.0, air, 1.0), 10.0, 0.05);
    // Air at 232 bar is less compressible than the ideal law says: fewer litres.
    EXPECT_LT(real_gas_litres(12.0, air, 232.0), 12.0 * 232.0 * 0.96);
    for (const double bar : {5.0, 50.0, 200.0, 300.0}) {
        for (const BreathingGas& gas : {air, mix(18, 45), mix(100, 0)})
            EXPECT_NEAR(real_gas_pressure_bar(12.0, gas, real_gas_litres(12.0, gas, bar)), bar, 1e-6) << bar;
    }
}

// The GasPlanner profile of its consumption tests ("Is subtracted from start
// pressure", 10 l at 200 bar of air, 714.55 l breathed) and its two-cylinder
// case (1029.0 l from 20 l of air, 99.4 l from 10 l of EAN50): the physical
// law, start minus the pressure of what is left, gives 78.5, 57.4 and 10.9
// bar with Subsurface's compressibility at 300 K; ours at 20 degrees C within
// a bar of those. GasPlanner's own 71, 51 and 10 are no real-gas pressures of
// what is left and are not tested here.
TEST(RealGas, GasPlannerProfilesByThePhysicalLaw)
{
    PlannerSettings settings;
    settings.depth_unit_m = 1.0;
    settings.water_density_kg_per_l = FRESH_WATER_KG_PER_L;
    settings.deco_gas_count = 1;
    settings.deco_gas[0].gas.oxygen_percent = 50.0;
    const PlanSegmentKind bottom = PlanSegmentKind::bottom;
    const DivePlan& plan = plan_of({{bottom, 0, 30, 2, 0},
                                    {bottom, 30, 30, 10, 0},
                                    {bottom, 30, 20, 2, 0},
                                    {bottom, 20, 20, 1, 1},
                                    {bottom, 20, 0, 1, 1}});
    GasPlanSettings gas;
    gas.bottom_sac_l_per_min = 20.0;
    gas.deco_sac_l_per_min = 20.0;
    gas.real_gas = true;
    gas.cylinder_count = 2;
    for (Cylinder& cylinder : gas.cylinder) {
        cylinder.present = true;
        cylinder.start_bar = 200.0;
    }
    gas.cylinder[0].volume_l = 20.0;
    gas.cylinder[1].volume_l = 10.0;
    GasPlan result;
    plan_gas_use(settings, gas, plan, 12.0, result);
    EXPECT_NEAR(result.cylinder[0].used_bar, 57.4, 1.0);
    EXPECT_NEAR(result.cylinder[1].used_bar, 10.9, 1.0);
    // The litres are the ideal ones; only their pressure differs.
    EXPECT_NEAR(result.cylinder[0].used_l, 1029.02, 0.01);
    EXPECT_NEAR(result.cylinder[0].left_bar + result.cylinder[0].used_bar, 200.0, 1e-9);
    EXPECT_GT(result.cylinder[0].used_bar, 51.45 + 4.0);

    // One cylinder of 10 l of air over the first three segments' profile at
    // 20 m: 714.55 l.
    const DivePlan& single = plan_of({{bottom, 0, 20, 1, 0}, {bottom, 20, 20, 10, 0}, {bottom, 20, 0, 2, 0}});
    gas.cylinder[0].volume_l = 10.0;
    gas.cylinder_count = 1;
    gas.cylinder[1].present = false;
    plan_gas_use(settings, gas, single, 11.0, result);
    EXPECT_NEAR(result.cylinder[0].used_l, 714.55, 0.01);
    EXPECT_NEAR(result.cylinder[0].used_bar, 78.5, 1.0);
    // The minimum gas is the pressure that holds its litres.
    EXPECT_NEAR(result.cylinder[0].min_gas_bar, real_gas_pressure_bar(10.0, mix(21, 0), result.cylinder[0].min_gas_l),
                1e-9);
}
