// Plans as divers' planners work them out: the depth changes at a rate, with
// the exact solution for a linearly changing inspired pressure over each
// stretch (Schreiner); the bottom time counts from leaving the surface; the
// ascent stops on a grid, at least the settings' least minutes at every stop
// from the first on, and ends at the surface.
//
// Pressures are in fsw absolute (33 fsw = 1.01325 bar), depths and rates in
// the settings' depth unit, times in minutes. A plan works on its own copy
// of the tissues, held in double precision from one stretch to the next.
//
// With a model's helium columns a compartment carries helium beside its
// nitrogen and tolerates a + P/b with a and b weighted by the two pressures;
// without helium in the tissues or the gas every figure is the nitrogen-only
// one to the last bit.
#pragma once

#include <cstdint>

#include "model/compartments.h"
#include "model/limits.h"
#include "model/no_decompression.h"
#include "model/oxygen_exposure.h"
#include "model/plan_gases.h"
#include "model/planner_settings.h"
#include "model/pressure_scale.h"
#include "model/readouts.h"
#include "model/tissue_ramps.h"
#include "model/tissue_tolerance.h"
#include "model/vpm_b.h"

// Most legs a plan takes, and most stops its ascent holds.
constexpr int MAX_PLANNER_LEGS = 100;
constexpr int MAX_PLANNED_STOPS = 400;
// Segments: a travel and a stay for every leg, a stop and a travel for every
// stop, the ascent to the first stop, and a stretch more for each gas switch
// passed on the way.
constexpr int MAX_PLAN_SEGMENTS = 2 * MAX_PLANNER_LEGS + 2 * MAX_PLANNED_STOPS + 1 + MAX_DECO_GASES;
// A stop that would last longer than this many minutes is taken never to
// clear.
constexpr double MAX_PLANNED_STOP_MIN = NO_LIMIT;

// A leg of a plan: its depth, and its minutes from leaving the previous depth
// (the travel at the rate included).
struct PlannerLeg {
    double depth = 0.0;
    double minutes = 0.0;
};

enum class PlanSegmentKind {
    descent,       // travel down to a leg's depth
    bottom,        // the rest of a leg at its depth
    ascent,        // travel up: to a shallower leg, to the first stop, between stops
    stop,          // a decompression stop
    safety_stop,   // the safety stop of an ascent that needs no stop
    gas_switch,    // the stay where the gas changes (--switch-stop), on the new gas
    final_ascent,  // the travel that reaches the surface
};

struct PlanSegment {
    PlanSegmentKind kind = PlanSegmentKind::bottom;
    float start_depth = 0.0f;   // depth units
    float depth = 0.0f;         // at the end of the segment, depth units
    double minutes = 0.0;       // not rounded
    double run_time_min = 0.0;  // from leaving the surface to the end of the segment
    int gas = 0;                // breathed during the segment: as plan_gas indexes the gases
    Readouts readouts;          // at its end, when the settings ask for them
};

// A leg of a plan whose travel took the diver above the ceiling of the
// moment: decompression omitted.
struct CeilingBreach {
    int leg = 0;               // index in the plan's legs
    int segments_before = 0;   // the plan's segments up to the end of the leg
    double depth = 0.0;        // the leg's depth, depth units
    double ceiling = 0.0;      // on arrival when above it, else the deepest one passed, depth units
};

enum class PlanOutcome {
    planned,                  // the plan reaches the surface
    leg_shorter_than_travel,  // a leg's minutes do not cover the travel to its depth
    stop_never_clears,        // at a stop some compartment never falls to what the next stop tolerates
    too_many_stops,           // the ascent needs more than MAX_PLANNED_STOPS stops
    too_many_legs,            // more than MAX_PLANNER_LEGS legs
};

struct DivePlan {
    PlanOutcome outcome = PlanOutcome::planned;
    int failed_leg = -1;           // the leg shorter than its travel
    bool decompression = false;    // the no-decompression test failed after the legs
    double first_stop = 0.0;       // depth units; 0 without decompression
    double run_time_min = 0.0;     // to the end of the last segment
    int stop_count = 0;
    PlanSegment segment[MAX_PLAN_SEGMENTS];
    int segment_count = 0;
    PlannerTissues tissues;        // at the end of the last segment
    // The legs that broke the ceiling, in order.
    CeilingBreach breach[MAX_PLANNER_LEGS];
    int breach_count = 0;
    // On the VPM-B model: the nuclei at the end of the plan, the passes of
    // the critical-volume algorithm and the first stop of its first pass
    // (depth units; 0: none).
    BubbleNuclei nuclei;
    int critical_volume_passes = 0;
    double first_pass_stop = 0.0;
};

// Works out the plan of legs[0..leg_count) from the surface with the tissues
// start: every leg's travel and stay on the bottom gas (a stay at the surface
// on air), then, unless the last leg ends at the surface, when the
// no-decompression test fails, the ascent to the first stop, every stop and
// the travel between them, and the final ascent to the surface. With
// decompression gases the ascent switches to the richest gas allowed at its
// depth (its switch depth at or below it): where it passes a switch depth
// before the first stop, there, at no cost in time; from the first stop on,
// at the start of the first stop at or above the switch depth. A gas of the
// same make-up as the one breathed is no switch. A leg whose travel up takes
// the diver above the ceiling of the moment is planned as given, and listed
// in plan.breach: the ceiling is that of the gradient factor at the diver's
// depth, LOW from the deepest first stop found in the dive so far (worked
// out from where each travel up starts while decompression is needed), HIGH
// at the surface, and is judged where the travel crosses each depth of the
// stop grid and where it ends (the breach names the ceiling on arrival, or
// the deepest one passed on the way). Returns true when the plan
// reaches the surface; otherwise plan.outcome says why, and the segments up
// to there are kept.
bool plan_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs, int leg_count,
               const PlannerTissues& start, DivePlan& plan);

// The ascent of a diver at depth with tissues, breathing plan gas index gas
// (0 the bottom gas, k deco_gas[k - 1]): straight to the surface when the
// no-decompression test passes, else to the first stop and stop by stop to
// the surface, switching gases as plan_dive does. The plan's run time counts
// from now. Its stretches keep the shares of shares when not null.
bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan, ShareCache* shares = nullptr);

// Adds the oxygen exposure of segment, breathing its gas, to dose: a travel
// up across a depth where the ascent rate changes stretch by stretch.
void add_segment_exposure(const PlannerSettings& settings, const PlannerScale& scale, const PlanSegment& segment,
                          OxygenDose& dose);

// The first stop of an ascent from depth on the gas of work's scale, without
// switching: the ceiling worked out with LOW, rounded deeper to the stop
// grid, ascended to while it lies shallower than the diver (the travels
// keeping work's shares when it keeps them).
double planner_first_stop(const TissueWork& work, const PlannerTissues& tissues, double depth);

// The steps a plan is made of, shared by the plans of every model that
// stops on the run's grid: a segment recorded, a travel at the rate of its
// direction, a gas switch, the stop above a depth, the legs of a dive and an
// ascent that needs no stop.

// A plan under way: the model it is worked out on, its settings, what the
// diver breathes as it goes, and the plan made so far (its tissues those at
// its end).
struct PlanWork {
    const CompartmentTable& table;
    const PlannerSettings& settings;
    Breathing& breathing;
    DivePlan& plan;
};

// The diver an ascent or an NDL of the plan's models is worked out for, as
// they are now: the tissues, the nuclei of the bubble model, the minutes
// since the dive left the surface, the depth (depth units) and the plan gas
// breathed (as plan_gas indexes the gases).
struct DiverNow {
    const PlannerTissues& tissues;
    const BubbleNuclei& nuclei;
    double dive_time_min;
    double depth;
    int gas;
};

// What the tissues of the plan of work are moved through and judged on: its
// model, its settings, the scale of the gas breathed as it is now and after
// every switch, and the shares kept.
TissueWork tissue_work(const PlanWork& work);

// Appends a segment and adds its minutes to the run time, with the readouts
// at its end when the settings ask for them; false when the plan is full.
bool plan_add_segment(const PlanWork& work, PlanSegmentKind kind, double start_depth, double depth, double minutes);

// Ascends from depth to to_depth at the ascent rate, switching where the
// ascent passes a switch depth; every stretch is a segment of kind, the last
// one of last_kind.
bool plan_ascend_switching(const PlanWork& work, double depth, double to_depth, PlanSegmentKind kind,
                           PlanSegmentKind last_kind);

// Switches to gas at depth, with the settings' switch row and its minutes.
bool plan_take_switch(const PlanWork& work, double depth, int gas);

// The stop above depth on the settings' grid; the surface from the last stop
// up.
double plan_next_stop_above(const PlannerSettings& settings, double depth);

// The legs of a dive on the bottom gas, as plan_dive takes them; depth is
// where they leave the diver. False when a leg is shorter than its travel or
// there are too many legs.
bool plan_dive_legs(const PlanWork& work, const PlannerLeg* legs, int leg_count, double& depth);

// An ascent that needs no stop, with the settings' safety stop.
bool plan_no_stop_ascent(const PlanWork& work, double depth);

// A plan emptied to start from tissues.
void plan_start(DivePlan& plan, const PlannerTissues& tissues);
