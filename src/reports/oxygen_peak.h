// The highest oxygen partial pressure of a plan or a replay, for the warning
// the modes without a screen give when it passes the gas's limit (-x's
// LIMIT, else 1.4 atm; air included).
#pragma once

#include "common/program_end.h"
#include "model/breathing_gas.h"
#include "state/depth_units.h"

struct OxygenPeak {
    double ppo2_atm = 0.0;  // the highest oxygen partial pressure seen, atmospheres
    float depth_ft = 0.0f;  // the depth where it was first seen, feet

    // Takes a depth breathed on gas.
    void take(const BreathingGas& gas, float at_depth_ft);
    // Whether the peak passes the gas's limit.
    bool beyond_limit(const BreathingGas& gas) const;
};

// Adds to end's message, without changing its exit status, the warning
// "decosim: warning: MODE: ppO2 reaches P atm at DEPTH UNIT, above the limit
// of L atm" when peak passes the limit; nothing otherwise.
void warn_of_oxygen(ProgramEnd& end, const char* mode_word, const OxygenPeak& peak, const BreathingGas& gas,
                    const DepthUnits& units);
