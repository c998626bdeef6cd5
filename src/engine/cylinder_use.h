// The cylinders of a run of samples under a planner's conventions (the
// screen, --batch) with --cylinder: what each sample breathes from the
// cylinder of its gas, by the consumption rule of a plan (model/gas_plan.h),
// and what is left in each.
//
// A sample breathes, for each piece it went through, SAC x the mean ambient
// pressure of the piece x its minutes, from the cylinder of the piece's gas
// (the plan gas of the same make-up; none for a gas of a replayed profile
// that the plan does not have, and none at the surface). The SAC is the
// bottom SAC going down and staying at the deepest depth of the dive so far,
// the deco SAC once the diver comes up from it (rising, or staying
// shallower), until the surface: a dive of one depth breathes as its plan
// does, the legs at the bottom SAC and the ascent from its first row on at
// the deco SAC, whether the ascent is the automatic one or a recording's
// replay. (A plan counts a shallower leg at the bottom SAC.)
//
// The minimum gas shown is the plan's rule applied to the ascent the time to
// surface stands for: the plan of the ascent from where the diver is, now,
// breathing the gas breathed, with the problem solved here (the bottom
// gas's rule) or a buddy's share of what that ascent breathes from the
// decompression gas; none at the surface.
#pragma once

#include "model/gas_plan.h"
#include "model/planner.h"

struct DivePiece;
struct PlannerDive;

struct CylinderGauges {
    double start_l[MAX_CYLINDERS] = {};  // litres in each at the start of the run
    double used_l[MAX_CYLINDERS] = {};   // litres breathed from each so far
    double left_bar[MAX_CYLINDERS] = {}; // the gauge pressure left in each, bar; 0 once emptied
    double deepest = 0.0;  // the deepest depth of the dive so far, depth units; 0 at the surface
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
// and works out what is left in each.
void draw_sample_gas(CylinderGauges& gauges, const PlannerDive& dive);

// Whether piece is breathed at the deco SAC, the dive having been as deep as
// deepest before it (see above).
bool on_the_way_up(const DivePiece& piece, double deepest);

// The minimum gas of cylinder c, bar, for the diver of dive as it is now
// (gauges.ascent holds the ascent it is worked out on).
double screen_minimum_gas_bar(CylinderGauges& gauges, const PlannerDive& dive, const CompartmentTable& table, int c);
