// How the model is applied to the dive: the gas breathed below the surface and
// the gradient factors. Without -x, -g or their profile lines: air, and each
// compartment's own tolerated pressure.
#pragma once

#include "model/breathing_gas.h"
#include "model/gradient_factors.h"

struct DecoSettings {
    BreathingGas gas;
    GradientFactors gradient;
    bool gas_set = false;       // -x or a profile's x: line chose the gas: show and record it
    bool gradient_set = false;  // -g or a profile's g: line chose the factors: show and record them
};
