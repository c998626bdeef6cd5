// The air at the surface, as the model takes it: one atmosphere of 33 fsw,
// 79 % nitrogen.
#pragma once

// Pressure of the atmosphere at the surface, fsw: the absolute pressure at a
// depth of d ft is d + FSW_PER_ATM.
constexpr double FSW_PER_ATM = 33.0;
// Nitrogen fraction of air, the breathing gas.
constexpr double N2_FRACTION = 0.79;
// Nitrogen pressure of a compartment saturated at the surface, fsw absolute.
// Written as its own constant (it equals 33.0 x 0.79).
constexpr double SURFACE_N2 = 26.07;
