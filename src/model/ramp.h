// The compartments through a sample in which the depth runs linearly from one
// depth to another: the exact solution for a linearly changing inspired
// pressure (Schreiner), the planner's pressure_after_ramp, carried out for
// the table the dive itself updates.
#pragma once

#include "model/breathing_gas.h"
#include "model/compartments.h"

// Moves every loaded compartment through one sample of sample_period minutes
// (the period its uptake factors were worked out for) in which the depth runs
// linearly from start_ft to end_ft, breathing gas. The inspired pressures at
// both ends are taken in single precision, as a constant sample stores its
// own, and the share closed is the stored uptake factor, so that a ramp from
// a depth to the same depth updates every compartment to exactly the bits of
// update_compartments at that depth. The gas of the stretch is the gas
// breathed inside it (air at or above the surface); a stretch that crosses
// the surface breathing another gas is split there.
void update_compartments_on_ramp(CompartmentTable& table, const BreathingGas& gas, float start_ft, float end_ft,
                                 float sample_period);
