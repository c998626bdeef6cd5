#include "model/ascent_gas.h"

#include "model/gas_checks.h"
#include "model/planner.h"

namespace {
// Oxygen partial pressure a gas may pass its limit by, atm: what the
// arithmetic of a switch depth on the stop grid leaves.
constexpr double PPO2_TOLERANCE_ATM = 1e-9;
}  // namespace

bool breathable_at(const PlannerSettings& settings, int gas, double depth)
{
    const PlannerScale scale = planner_scale(settings);
    const BreathingGas& mix = plan_gas(settings, gas);
    return oxygen_pressure_at(scale, mix, depth) <= mix.ppo2_limit_atm + PPO2_TOLERANCE_ATM
        && !hypoxic_at(scale, mix, depth);
}

int ascent_start_gas(const PlannerSettings& settings, int breathed, double depth)
{
    if (breathable_at(settings, breathed, depth))
        return breathed;
    int richest = -1;
    for (int k = 0; k <= settings.deco_gas_count; ++k)
        if (breathable_at(settings, k, depth)
            && (richest < 0 || plan_gas(settings, k).oxygen_percent > plan_gas(settings, richest).oxygen_percent))
            richest = k;
    return richest < 0 ? 0 : richest;
}
