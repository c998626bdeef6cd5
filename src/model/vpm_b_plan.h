// Plans on the VPM-B bubble model: the legs as every plan takes them, the
// nuclei crushed on each descent, then Baker's ascent. From the start of the
// decompression zone (where some compartment's gas tension first passes the
// ambient pressure on the way up) the critical-volume algorithm plans the
// whole ascent, relaxes each compartment's allowable gradient for the time
// that ascent keeps it supersaturated, and plans again, until a
// compartment's phase volume time changes by no more than a minute. Each
// pass's first stop is the ceiling of its gradients rounded deeper to the
// grid, deepened until the travel to it stays within them; each stop lasts
// until the gradients, compensated by Boyle's law from the first stop to the
// next one, let the diver go on, ending on a whole number of minutes of
// run time as Baker's program ends them.
#pragma once

#include "model/planner.h"

// Most passes of the critical-volume algorithm; it converges in a few.
constexpr int MAX_CRITICAL_VOLUME_PASSES = 50;

// plan_dive on the bubble model, from the tissues start and the nuclei
// start_nuclei (fresh ones for the first dive of a day).
bool plan_vpm_b_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs,
                     int leg_count, const PlannerTissues& start, const BubbleNuclei& start_nuclei, DivePlan& plan);

// plan_ascent on the bubble model for the diver now, with their nuclei and
// minutes into the dive.
bool plan_vpm_b_ascent(const CompartmentTable& table, const PlannerSettings& settings, const DiverNow& now,
                       DivePlan& plan);

// The NDL on the bubble model: vpm_b_ndl_after_travel's figure for a diver
// who leaves the surface with tissues and nuclei for depth, 0 when the
// descent's first whole minute already takes a stop.
int vpm_b_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
              const BubbleNuclei& nuclei, double depth);

// The NDL on the bubble model of the diver now, breathing the gas of work's
// scale, for depth: the travel there at the rate of its direction (a descent
// crushing the nuclei), then the whole-minute stay, counted from now, before
// the first whose ascent takes a stop (the critical-volume loop can let a
// longer stay off where a shorter one takes a stop: every shorter stay is
// checked); PLANNER_NO_LIMIT when no stay's ascent takes one, -1 when the
// ascent from the arrival takes one. At the diver's own depth it is the NDL
// of staying. hint as longest_stay_passing takes it; the stretches keep no
// shares.
int vpm_b_ndl_after_travel(const TissueWork& work, const DiverNow& now, double depth, int hint);
