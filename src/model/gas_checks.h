// What divers' planners check of a gas where it is breathed, beside its
// oxygen limit: the equivalent narcotic depth, the density of the gas, a
// hypoxic gas, and isobaric counter-diffusion at a switch from one gas to
// another. Pure functions of the pressure scale of a run under a planner's
// conventions; they warn of nothing themselves.
#pragma once

#include "model/breathing_gas.h"
#include "model/planner.h"

// Densities of the gases at 0 degrees C and 1 atm, g/l.
constexpr double OXYGEN_G_PER_L = 1.429;
constexpr double NITROGEN_G_PER_L = 1.251;
constexpr double HELIUM_G_PER_L = 0.1786;

// Equivalent narcotic depth (depth units) of gas at depth: the depth of air
// as narcotic. With oxygen narcotic, (P x (1 - fHe) - Ps) / b; without,
// (P x fN2 / 0.79 - Ps) / b; P the ambient and Ps the surface pressure, b the
// pressure of one unit of depth, all on the scale of the run.
double equivalent_narcotic_depth(const PlannerScale& scale, const BreathingGas& gas, double depth,
                                 bool oxygen_narcotic);

// Density of gas at depth, g/l: (fO2 x 1.429 + fN2 x 1.251 + fHe x 0.1786) x
// P / 1.01325 bar.
double gas_density_g_per_l(const PlannerScale& scale, const BreathingGas& gas, double depth);

// Whether a switch from one gas to another risks isobaric counter-diffusion
// by the rule of fifths: the nitrogen fraction rises, and by more than a
// fifth of what the helium fraction falls (5 x dfN2 > -dfHe).
bool counter_diffusion_risk(const BreathingGas& from, const BreathingGas& to);

// Whether gas is hypoxic at depth: its oxygen partial pressure there below
// HYPOXIC_PPO2_ATM.
bool hypoxic_at(const PlannerScale& scale, const BreathingGas& gas, double depth);
