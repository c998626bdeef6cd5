/*
 * Builds the two starting sets of plan settings and answers the small questions a plan puts to
 * them: the ascent rate at a depth, the gas behind an index, the operating depth of a gas. Both
 * builders start from the struct's defaults and overwrite only what differs, so fields they leave
 * out keep the header's values. Nothing here checks ranges; callers must pass sensible ones.
 */
#include "model/planner_settings.h"

#include <cmath>

#include "model/stop_grid.h"

namespace {

// The standard atmosphere's troposphere: P = P0 x (1 - L / T0 x h)^(g M / (R L)),
// with L / T0 = 0.0065 K/m / 288.15 K and g M / (R L) = 5.25588.
constexpr double ALTITUDE_LAPSE_PER_M = 2.25577e-5;
constexpr double ALTITUDE_EXPONENT = 5.25588;
constexpr double PERCENT = 100.0;

}  // namespace

PlannerSettings model_planner_settings(const ModelConstants& model, double depth_unit_m)
{
    PlannerSettings settings;
    settings.water_vapour_bar = model.water_vapour_bar;
    settings.surface_n2_fraction = model.surface_n2_fraction;
    settings.helium = model.helium;
    settings.depth_unit_m = depth_unit_m;
    // The simulator's 5 ft stops, in the depth unit.
    settings.stop_step = STOP_SPACING * METRES_PER_FOOT / depth_unit_m;
    // Taken from the step so that it stays a multiple of it.
    settings.last_stop = settings.stop_step;
    settings.end_limit = default_end_limit(depth_unit_m);
    return settings;
}

PlannerSettings divers_planner_settings(const ModelConstants& model, double depth_unit_m)
{
    PlannerSettings settings;
    // A model's own water-vapour line is more particular than the set.
    settings.water_vapour_bar = model.water_vapour_set ? model.water_vapour_bar : PLANNER_WATER_VAPOUR_BAR;
    settings.surface_n2_fraction = model.surface_n2_fraction;
    settings.helium = model.helium;
    settings.water_density_kg_per_l = EN13319_WATER_KG_PER_L;
    settings.depth_unit_m = depth_unit_m;
    // Exact equality: a foot length off by rounding would take the metre branch, giving about 32.8
    // ft/min up instead of 30.
    const bool feet = depth_unit_m == METRES_PER_FOOT;
    settings.ascent_rate = feet ? PLANNER_ASCENT_FT_PER_MIN : PLANNER_ASCENT_M_PER_MIN / depth_unit_m;
    settings.descent_rate = feet ? PLANNER_DESCENT_FT_PER_MIN : PLANNER_DESCENT_M_PER_MIN / depth_unit_m;
    settings.stop_step = feet ? PLANNER_STOP_STEP_FT : PLANNER_STOP_STEP_M / depth_unit_m;
    settings.last_stop = settings.stop_step;
    settings.min_stop_min = PLANNER_MIN_STOP_MIN;
    settings.end_limit = default_end_limit(depth_unit_m);
    return settings;
}

double default_end_limit(double depth_unit_m)
{
    return depth_unit_m == METRES_PER_FOOT ? DEFAULT_END_LIMIT_FT : DEFAULT_END_LIMIT_M / depth_unit_m;
}

double surface_pressure_at_altitude_bar(double altitude_m)
{
    // The base turns negative above about 44,330 m, where pow gives NaN.
    return SEA_LEVEL_BAR * std::pow(1.0 - ALTITUDE_LAPSE_PER_M * altitude_m, ALTITUDE_EXPONENT);
}

double ascent_rate_at(const PlannerSettings& settings, double deeper_depth)
{
    double rate = settings.ascent_rate;
    // Bands run from deep to shallow, so the last match wins. With 10 below bands 9 from 21 and 3
    // from 6, a deeper end of 15 gives 9.
    for (int k = 0; k < settings.ascent_band_count; ++k)
        if (deeper_depth <= settings.ascent_band[k].from_depth)
            rate = settings.ascent_band[k].rate;
    return rate;
}

const BreathingGas& plan_gas(const PlannerSettings& settings, int index)
{
    static const BreathingGas surface_air;
    // Tested first, since -1 would otherwise fall to the bottom gas below.
    if (index == SURFACE_AIR_GAS)
        return surface_air;
    return index <= 0 ? settings.gas : settings.deco_gas[index - 1].gas;
}

double exact_operating_depth(double oxygen_percent, double limit_atm, const OperatingScale& scale)
{
    const double ambient_fsw = FSW_PER_ATM * limit_atm / (oxygen_percent / PERCENT);
    return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
}

double maximum_operating_depth(double oxygen_percent, double limit_atm, const OperatingScale& scale,
                               double stop_step)
{
    const double depth = exact_operating_depth(oxygen_percent, limit_atm, scale);
    // The tolerance keeps a depth that rounding left just under a multiple. On the default scale
    // 50% at 1.6 atm gives 72.6, so 5 ft steps give 70.
    const double steps = std::floor(depth / stop_step + GRID_TOLERANCE);
    return std::fmax(0.0, steps * stop_step);
}
