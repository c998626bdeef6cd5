// Figures a model file may set besides its compartments: the water vapour in
// the lungs and the nitrogen fraction of the air a diver is saturated with at
// the surface. Without their lines a model keeps the simulator's historic
// figures: no water vapour, and air of N2_FRACTION nitrogen.
#pragma once

#include "model/compartments.h"

// Range of a water vapour pressure, bar.
constexpr double MIN_WATER_VAPOUR_BAR = 0.0;
constexpr double MAX_WATER_VAPOUR_BAR = 0.1;

struct ModelConstants {
    // Partial pressure of water vapour in the lungs, bar: the inspired inert
    // gas is its fraction of (ambient - water vapour).
    double water_vapour_bar = 0.0;
    // Nitrogen fraction of the air at the surface, for the saturation a dive
    // starts from.
    double surface_n2_fraction = N2_FRACTION;
    bool water_vapour_set = false;  // the file has a water-vapour line
    bool surface_n2_set = false;    // the file has a surface-n2 line
};
