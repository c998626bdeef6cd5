/*
 * Turns a planner's settings into a PlannerScale and reads pressures off it. planner_scale fills
 * the scale once and leaves the gas fractions to breathe_gas, which can be called again to change
 * gas without touching the rest. The pressure functions only read the scale, and each starts from
 * ambient_pressure_fsw.
 */
#include "model/pressure_scale.h"

#include "model/pressure_units.h"

namespace {
constexpr double PERCENT = 100.0;
}  // namespace

PlannerScale planner_scale(const PlannerSettings& settings)
{
    PlannerScale scale;
    scale.surface_fsw = fsw_from_bar(settings.surface_pressure_bar);
    // Without a positive density a foot counts as 1 fsw: a depth unit of 0.3048 m gives 1.0, one
    // of 1 m about 3.28.
    scale.fsw_per_depth_unit = settings.water_density_kg_per_l > 0.0
                                   ? fsw_per_metre(settings.water_density_kg_per_l) * settings.depth_unit_m
                                   : settings.depth_unit_m / METRES_PER_FOOT;
    scale.water_vapour_fsw = fsw_from_bar(settings.water_vapour_bar);
    // Points into settings and copies nothing, so settings must outlive the scale and its copies.
    scale.helium = settings.helium.present ? &settings.helium : nullptr;
    breathe_gas(scale, settings.gas);
    return scale;
}

void breathe_gas(PlannerScale& scale, const BreathingGas& gas)
{
    // The same expression as the nitrogen fraction of the gas below the
    // surface: 21 % oxygen gives exactly 0.79, and no helium takes nothing
    // from it.
    scale.breathed_n2_fraction = (PERCENT - gas.oxygen_percent - gas.helium_percent) / PERCENT;
    scale.breathed_he_fraction = gas.helium_percent / PERCENT;
}

double ambient_pressure_fsw(const PlannerScale& scale, double depth)
{
    return scale.surface_fsw + depth * scale.fsw_per_depth_unit;
}

double breathed_n2_pressure_fsw(const PlannerScale& scale, double depth)
{
    return (ambient_pressure_fsw(scale, depth) - scale.water_vapour_fsw) * scale.breathed_n2_fraction;
}

double breathed_he_pressure_fsw(const PlannerScale& scale, double depth)
{
    return (ambient_pressure_fsw(scale, depth) - scale.water_vapour_fsw) * scale.breathed_he_fraction;
}

double breathed_inert_pressure_fsw(const PlannerScale& scale, double depth)
{
    return breathed_n2_pressure_fsw(scale, depth) + breathed_he_pressure_fsw(scale, depth);
}

double oxygen_pressure_at(const PlannerScale& scale, const BreathingGas& gas, double depth)
{
    // Takes the gas passed in, not the fractions in scale, and subtracts no water vapour: 50 %
    // oxygen at 66 fsw gives 2 x 50 / 100 = 1 atm.
    return ambient_pressure_fsw(scale, depth) / FSW_PER_ATM * gas.oxygen_percent / PERCENT;
}
