// The gas an ascent under a planner's conventions starts on: a diver may be
// breathing, by the gas key, a gas that cannot be breathed where the diver
// is (oxygen at 40 m); the ascent and the time to surface never carry it
// there, they start on a gas that can be breathed and then switch as a plan
// does.
#pragma once

#include "model/planner_settings.h"

// Whether plan gas gas (0 the bottom gas, k deco_gas[k - 1]) can be
// breathed at depth (depth units): its oxygen partial pressure there within
// its limit and not hypoxic.
bool breathable_at(const PlannerSettings& settings, int gas, double depth);

// The plan gas an ascent from depth starts on: breathed when it can be
// breathed there; otherwise the richest plan gas (most oxygen) that can;
// the bottom gas when none can.
int ascent_start_gas(const PlannerSettings& settings, int breathed, double depth);
