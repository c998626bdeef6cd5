// Staged ascent through stops STOP_SPACING apart: the time it takes, and the
// automatic ascent that drives the diver through it sample by sample.
#pragma once

#include <cstdint>

#include "model/compartments.h"
#include "model/deco_settings.h"
#include "model/stop_grid.h"

// The automatic ascent moves to the first stop in one sample when the stop is
// at most this many feet deeper than the diver, and by this much per sample
// towards a stop that lies deeper still.
constexpr double AUTODECOMPRESS_STEP_FT = 30.0;
// Samples simulated one by one in a time-to-surface computation; beyond it a
// stop's wait is applied in closed form (which may round a later wait to one
// sample more or less), so that absurd depths and tiny sample periods cannot
// stall a redraw. 10,000 samples are 1,000 minutes of stops at a period of
// 0.1 minutes; ordinary dives stay far below.
constexpr int MAX_STEPPED_SAMPLES = 10000;

// Stops of a time-to-surface computation that a caller may ask for.
constexpr int MAX_SCHEDULED_STOPS = 64;

// The stops with a wait, deepest first: the first MAX_SCHEDULED_STOPS of them.
struct AscentSchedule {
    int stop_count = 0;
    float depth_ft[MAX_SCHEDULED_STOPS] = {};   // feet
    double wait_min[MAX_SCHEDULED_STOPS] = {};  // minutes, whole samples
    int stepped_samples = 0;                    // samples simulated one by one, at most MAX_STEPPED_SAMPLES
};

// Minutes to reach the surface from the first stop for max_ceiling, waiting at
// each stop for whole samples of sample_period minutes until every compartment
// tolerates the next stop. Works on a copy; the table is not changed. Returns
// +infinity when a compartment can never reach the tolerated pressure of a
// stop, and stops adding as soon as the total reaches NO_LIMIT minutes (shown
// as "INF" like any longer time).
//
// Every stop's inspired pressure is that of settings.gas. With gradient
// factors in force a compartment tolerates T(next stop, g) with the factor of
// the next stop, for the dive's first stop gf_first_stop_ft, deepened to the
// first stop of the pressures as they are (as the evaluation of the limits
// deepens it). The ascent never deepens it further: a compartment can only
// gain pressure towards a stop's inspired pressure, which lies below the
// ambient pressure of the anchored first stop, and so below every pressure
// tolerated there with LOW wherever the M-values lie above the ambient
// pressure.
//
// When schedule is given, the stops with a wait are recorded in it, and the
// samples that were simulated one by one.
double time_to_surface(const CompartmentTable& table, int16_t max_ceiling, float sample_period,
                       const DecoSettings& settings = DecoSettings {}, float gf_first_stop_ft = 0.0f,
                       AscentSchedule* schedule = nullptr);

// One step of the automatic ascent.
struct AscentStep {
    bool ascent_over;  // no compartment exceeds its M-value: the ascent ends, no sample
    float depth_ft;    // otherwise the depth of the next one-sample leg, feet
};

// The next leg of the automatic ascent from depth_ft feet, given the ceiling
// left by the latest evaluation.
AscentStep autodecompress_step(int16_t max_ceiling, float depth_ft);

// Whether waiting at the stop at stop_ft feet can never let every compartment
// tolerate the next stop up (STOP_SPACING shallower): some compartment holds
// more than it tolerates there, while the nitrogen breathed at the stop is at
// or above that tolerated pressure, so the compartment never falls to it. The
// gas and gradient factors are those of the ascent, as for time_to_surface.
bool stop_never_clears(const CompartmentTable& table, float stop_ft, const DecoSettings& settings = DecoSettings {},
                       float gf_first_stop_ft = 0.0f);
