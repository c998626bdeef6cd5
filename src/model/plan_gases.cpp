/*
 * Chooses the gas for a depth and finds where an ascent changes it; next_switch asks
 * richest_gas_at about each switch depth in range, and switch_gas applies the result.
 */
#include "model/plan_gases.h"

#include "model/stop_grid.h"

int richest_gas_at(const PlannerSettings& settings, int breathed, double depth)
{
    const double tolerance = GRID_TOLERANCE * settings.stop_step;
    int richest = breathed;
    for (int k = 0; k < settings.deco_gas_count; ++k) {
        const DecoGas& deco = settings.deco_gas[k];
        // The tolerance admits a switch depth lying a rounding error shallower than depth. The
        // strict oxygen comparison keeps the earlier gas on a tie.
        if (deco.switch_depth + tolerance >= depth
            && deco.gas.oxygen_percent > plan_gas(settings, richest).oxygen_percent)
            richest = k + 1;
    }
    return same_make_up(plan_gas(settings, richest), plan_gas(settings, breathed)) ? breathed : richest;
}

bool next_switch(const PlannerSettings& settings, int breathed, double depth, double shallowest, double& switch_depth,
                 int& gas)
{
    bool found = false;
    for (int k = 0; k < settings.deco_gas_count; ++k) {
        const double at = settings.deco_gas[k].switch_depth;
        // switch_depth is read only once found is set, so callers get both outputs unchanged on
        // false.
        if (at > depth || at < shallowest || (found && at <= switch_depth))
            continue;
        const int richest = richest_gas_at(settings, breathed, at);
        if (richest != breathed) {
            found = true;
            switch_depth = at;
            gas = richest;
        }
    }
    return found;
}

void switch_gas(const PlannerSettings& settings, Breathing& breathing, int gas)
{
    breathing.gas = gas;
    breathe_gas(breathing.scale, plan_gas(settings, gas));
}
