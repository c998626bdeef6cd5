// The pressure scale of a divers' planner: the surface pressure, the fsw of a
// unit of depth (fresh or salt water, or the simulator's own 1 fsw a foot),
// the water vapour in the lungs, and the fractions of the gas breathed; the
// ambient and inspired pressures at a depth. Pressures in fsw absolute
// (33 fsw = 1.01325 bar), depths in the settings' depth unit.
#pragma once

#include "model/breathing_gas.h"
#include "model/planner_settings.h"

// The pressure scale of a plan, worked out once from its settings.
struct PlannerScale {
    double surface_fsw = FSW_PER_ATM;    // ambient pressure at the surface, fsw absolute
    double fsw_per_depth_unit = 1.0;     // fsw of one unit of depth
    double water_vapour_fsw = 0.0;       // fsw
    double breathed_n2_fraction = 0.79;  // of the gas breathed
    double breathed_he_fraction = 0.0;   // of the gas breathed
    // The model's helium coefficients; null for a nitrogen-only model.
    const HeliumCoefficients* helium = nullptr;
};

PlannerScale planner_scale(const PlannerSettings& settings);

// Makes scale breathe gas from now on.
void breathe_gas(PlannerScale& scale, const BreathingGas& gas);

// Ambient pressure at depth (depth units), fsw absolute.
double ambient_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired nitrogen pressure at depth, fsw absolute: fraction x (ambient -
// water vapour).
double breathed_n2_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired helium pressure at depth, fsw absolute.
double breathed_he_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired inert gas at depth, fsw absolute: the nitrogen and the helium
// pressures added.
double breathed_inert_pressure_fsw(const PlannerScale& scale, double depth);

// Oxygen partial pressure of gas at depth (depth units), atm: fraction x
// ambient pressure.
double oxygen_pressure_at(const PlannerScale& scale, const BreathingGas& gas, double depth);
