/*
 * Judges a gas at depth from its fractions and the ambient pressure on the run's scale. Nitrogen
 * is whatever oxygen and helium leave, so their percentages must not total more than 100.
 */
#include "model/gas_checks.h"

#include "model/oxygen_exposure.h"
#include "model/pressure_units.h"

namespace {

constexpr double PERCENT = 100.0;

double fraction(double percent)
{
    return percent / PERCENT;
}

double nitrogen_share(const BreathingGas& gas)
{
    return fraction(PERCENT - gas.oxygen_percent - gas.helium_percent);
}

}  // namespace

double equivalent_narcotic_depth(const PlannerScale& scale, const BreathingGas& gas, double depth,
                                 bool oxygen_narcotic)
{
    const double ambient_fsw = ambient_pressure_fsw(scale, depth);
    // Tx18/45 at 165 fsw ambient with oxygen narcotic: 165 x 0.55 = 90.75 fsw, as air at 57.75 fsw
    // of depth when the surface is 33. Much helium near the surface gives a negative depth.
    const double narcotic_fsw = oxygen_narcotic ? ambient_fsw * (1.0 - fraction(gas.helium_percent))
                                                : ambient_fsw * nitrogen_share(gas) / N2_FRACTION;
    return (narcotic_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
}

double gas_density_g_per_l(const PlannerScale& scale, const BreathingGas& gas, double depth)
{
    const double at_one_atm = fraction(gas.oxygen_percent) * OXYGEN_G_PER_L + nitrogen_share(gas) * NITROGEN_G_PER_L
                              + fraction(gas.helium_percent) * HELIUM_G_PER_L;
    return at_one_atm * bar_from_fsw(ambient_pressure_fsw(scale, depth)) / SEA_LEVEL_BAR;
}

bool counter_diffusion_risk(const BreathingGas& from, const BreathingGas& to)
{
    const double n2_rise = nitrogen_share(to) - nitrogen_share(from);
    const double he_rise = fraction(to.helium_percent) - fraction(from.helium_percent);
    // From Tx18/45 to EAN50 nitrogen rises 0.13, and 0.65 > 0.45 is a risk; from Tx21/35, 0.30 <
    // 0.35 is not.
    return n2_rise > 0.0 && 5.0 * n2_rise > -he_rise;
}

bool hypoxic_at(const PlannerScale& scale, const BreathingGas& gas, double depth)
{
    return oxygen_pressure_at(scale, gas, depth) < HYPOXIC_PPO2_ATM;
}
