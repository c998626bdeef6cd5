// The gases of a divers' plan: which one the diver breathes as the ascent
// goes (the richest allowed at its depth), where the next switch lies, and
// the pressure scale that breathes it.
#pragma once

#include "model/planner_settings.h"
#include "model/pressure_scale.h"
#include "model/tissue_ramps.h"

// What the diver breathes as the plan goes: the pressure scale with the gas's
// fractions, and the gas's index in the settings.
struct Breathing {
    PlannerScale scale;
    int gas = 0;
    ShareCache* shares = nullptr;  // the shares its stretches keep, or none
};

// The richest gas (most oxygen) allowed at depth: the bottom gas, or a
// decompression gas whose switch depth lies at or below depth. The gas
// breathed when the richest is of the same make-up.
int richest_gas_at(const PlannerSettings& settings, int breathed, double depth);

// The deepest switch depth from depth up to shallowest (both included) at
// which the richest gas differs from the one breathed, with that gas; false
// when the ascent passes none.
bool next_switch(const PlannerSettings& settings, int breathed, double depth, double shallowest, double& switch_depth,
                 int& gas);

// breathing breathes plan gas gas from now on.
void switch_gas(const PlannerSettings& settings, Breathing& breathing, int gas);
