// The cylinders of a run of samples under a planner's conventions (the
// screen, --batch) with --cylinder: what each sample breathes from the
// cylinder of its gas, by the consumption rule of a plan (model/gas_plan.h),
// and what is left in each.
//
// A sample breathes, for each piece it went through, SAC x the mean ambient
// pressure of the piece x its minutes, from the cylinder of the piece's gas
// (the plan gas of the same make-up; none for a gas of a replayed profile
// that the plan does not have, and none at the surface). The SAC is the
// bottom SAC, and the deco SAC on the automatic ascent, as a plan breathes
// it from its first ascent row on.
//
// The minimum gas shown is the plan's rule applied to the ascent the time to
// surface stands for: the plan of the ascent from where the diver is, now,
// breathing the gas breathed, with the problem solved here (the bottom
// gas's rule) or a buddy's share of what that ascent breathes from the
// decompression gas; none at the surface.
#pragma once

#include <cstdint>

#include "model/gas_plan.h"
#include "model/planner.h"

struct DivePiece;
struct PlannerDive;

struct CylinderGauges {
    double start_l[MAX_CYLINDERS] = {};  // litres in each at the start of the run
    double used_l[MAX_CYLINDERS] = {};   // litres breathed from each so far
    double left_bar[MAX_CYLINDERS] = {}; // the gauge pressure left in each, bar; 0 once emptied
    // The stretches of the automatic ascent being run have serials from
    // this on (breathed at the deco SAC while it runs).
    int64_t ascent_first_serial = INT64_MAX;
    DivePlan ascent;  // the ascent the minimum gas is worked out on
};

// Fills every cylinder of settings.gas_plan at its start pressure.
void start_cylinder_gauges(CylinderGauges& gauges, const PlannerSettings& settings);

// The plan gas of mix (0 the bottom gas, k the decompression gas k), or -1
// when the plan has no gas of its make-up.
int plan_gas_of(const PlannerSettings& settings, const BreathingGas& mix);

// The litres piece breathes from its gas's cylinder at sac_l_per_min (none
// at the surface), by the plan's rule.
double piece_gas_l(const PlannerSettings& settings, const DivePiece& piece, double sac_l_per_min);

// Draws what the latest sample of dive went through from the cylinders,
// and works out what is left in each; on_ascent: the automatic ascent is
// being run.
void draw_sample_gas(CylinderGauges& gauges, const PlannerDive& dive, bool on_ascent);

// The minimum gas of cylinder c, bar, for the diver of dive as it is now
// (gauges.ascent holds the ascent it is worked out on).
double screen_minimum_gas_bar(CylinderGauges& gauges, const PlannerDive& dive, const CompartmentTable& table, int c);
