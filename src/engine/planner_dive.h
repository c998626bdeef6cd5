// A run of samples under a planner's conventions (--planner and its parts,
// trimix, decompression gases) on the screen and in --batch: the diver's
// time is continuous. A leg is a travel at the rate to its depth, counted in
// its minutes, then a stay; the automatic ascent is the plan of the ascent
// from where the diver is, travels and stops as --plan works them out. The
// tissues (nitrogen and, with a model's helium columns, helium) are held in
// double precision and moved through each stretch with the exact solution;
// a sample is an observation of the dive at the end of each sample period,
// the stretches split exactly at its boundaries, so the sample period
// changes what the screen and the log see, never the tissues.
//
// Depths here are in the settings' depth unit (the display unit).
#pragma once

#include <cstdint>

#include "model/planner.h"
#include "model/sample_view.h"
#include "state/depth_units.h"

// Stretches of the rest of a leg that the prompts may leave queued: the end
// of its travel and its stay.
constexpr int MAX_LEG_REST_STRETCHES = 2;
// Most stretches the queue holds: every segment of a plan, after the rest of
// a leg.
constexpr int MAX_STRETCHES = MAX_PLAN_SEGMENTS + MAX_LEG_REST_STRETCHES;
// An ascent's plan has no legs: the room their segments leave holds the
// stretches more that the bands of the ascent rate split travels into, in
// the rest of a leg and in the ascent, which crosses each band's depth once.
static_assert(2 * MAX_PLANNER_LEGS >= 2 * MAX_ASCENT_BANDS, "the queue holds a banded ascent");
// The serial of a hold: the dive staying where the queue ended.
constexpr int64_t HOLD_SERIAL = -1;
// Rows of the NDL column whose search starts from the row's figure of the
// sample before; a row below them searches in full.
constexpr int MAX_HINTED_NDL_ROWS = 64;

// A gas of the dive: its make-up, mix, and the plan gas it stands for,
// plan_gas (0 the bottom gas, k the decompression gas k); a gas of a
// replayed profile that is none of the plan's stands in the bottom gas's
// slot.
struct DiveGas {
    int plan_gas = 0;
    BreathingGas mix;
};

// A stretch of the dive: the depth running linearly from from_depth to
// to_depth over minutes (the same depth: a stay; no minutes: a move at once),
// breathing gas.
struct Stretch {
    double from_depth = 0.0;
    double to_depth = 0.0;
    double minutes = 0.0;
    DiveGas gas;
    int64_t serial = 0;  // counts the stretches queued in the run
    int64_t leg = 0;     // counts the legs queued in the run: a leg's stretches share it
    // A replayed depth-key move (no minutes): made at the end of the sample
    // that reaches it, as the key made it after that sample's update; every
    // other stretch is begun by a sample only with more than a sliver of it
    // left.
    bool at_sample_end = false;
};

// What a sample went through: a stretch or a part of it, a hold once the
// queue is used up, or a move at once (no minutes). A recording of the run
// writes these, so that its replay goes through the same stretches.
struct DivePiece {
    double from_depth = 0.0;
    double to_depth = 0.0;
    double minutes = 0.0;
    BreathingGas mix;
    int64_t serial = HOLD_SERIAL;
    bool starts_stretch = false;   // begins where its stretch begins
    bool ends_stretch = false;     // ends where its stretch ends
    double stretch_minutes = 0.0;  // the minutes of its whole stretch
    bool depth_key = false;        // a move at once by a depth key
};

// Most pieces one sample goes through: every stretch queued, a hold and a
// move by a depth key.
constexpr int MAX_SAMPLE_PIECES = MAX_STRETCHES + 2;

// What the automatic ascent queued.
enum class PlannedAscent {
    none,               // nothing to queue: the diver is at the surface
    queued,             // the ascent to the surface
    stop_never_clears,  // the ascent up to the stop that never clears
};

struct PlannerDive {
    PlannerSettings settings;
    // The scale of the gas breathed (its helium points into settings).
    PlannerScale scale;
    DiveGas breathed;  // the gas breathed, the one home of what the diver breathes
    // The name of what the latest sample ended breathing (air at the
    // surface), for the log.
    char sample_gas_name[GAS_NAME_SIZE] = "";
    // A gas was chosen (-x, --gas, a profile's gas): the log closes with the
    // oxygen exposure.
    bool gas_set = false;
    // The gas of the stretches queued next.
    DiveGas queued;
    PlannerTissues tissues;
    double depth = 0.0;           // where the diver is, depth units
    // The stretches queued, and how far into stretch[next_stretch] the dive is.
    Stretch stretch[MAX_STRETCHES];
    int stretch_count = 0;
    int next_stretch = 0;
    double into_stretch_min = 0.0;
    int64_t next_serial = 0;
    int64_t next_leg = 0;
    // What the latest sample went through.
    DivePiece piece[MAX_SAMPLE_PIECES];
    int piece_count = 0;
    OxygenDose dose;  // since the run began, CNS decaying at the surface
    // The gas breathed before the latest switch, and the minutes since it
    // (infinite before any switch).
    BreathingGas switched_from;
    double since_switch_min = 0.0;
    // The first stop the gradient factor of the ceiling shown counts from,
    // depth units: the deepest found while decompression is needed in this
    // dive, or the first stop of the automatic ascent being run; 0 when
    // none.
    double first_stop = 0.0;
    // The automatic ascent has been queued and runs its samples.
    bool ascent_queued = false;
    PlannedAscent ascent_outcome = PlannedAscent::none;
    double never_clearing_stop = 0.0;  // depth units, when the ascent stops there
    DivePlan scratch;                  // the plans the view and the ascent work out
    // The shares of the stretches the dive, its view and its ascent go
    // through, kept for the next ones of the same minutes.
    ShareCache shares;
    // The NDL figures of the latest view (planner_ndl_staying's and each
    // row's), from which the next view's searches start.
    int ndl_hint_here = NO_NDL_HINT;
    int ndl_hint_by_row[MAX_HINTED_NDL_ROWS] = {};
    // The scale of the dive breathing air, worked out with scale at the
    // start: past it, breathing another gas changes only scale's fractions.
    PlannerScale air_scale;
    // surface_saturation_fsw of settings, worked out at the start.
    double surface_saturated_fsw = 0.0;
    // The share of the CNS percent left after surface_decay_minutes at the
    // surface, once worked out.
    bool surface_decay_set = false;
    double surface_decay_minutes = 0.0;
    double surface_decay_share = 1.0;
    // The gas sample_gas_name names, once it names one.
    bool gas_named = false;
    BreathingGas named_gas;
    // On the bubble model: the nuclei of the dive and its clocks.
    BubbleDive bubbles;
};

// Starts the run under settings: tissues saturated at the surface, the
// bottom gas breathed, nothing queued.
void start_planner_dive(PlannerDive& dive, const CompartmentTable& table, const PlannerSettings& settings);

// The gas breathed.
const BreathingGas& breathed_gas(const PlannerDive& dive);

// Breathes plan gas gas from now on, and queues the next stretches on it.
void switch_planner_gas(PlannerDive& dive, int gas);

// The gas after the one breathed, in the order bottom gas, --gas as given,
// then the bottom gas again.
int next_planner_gas(const PlannerDive& dive);

// Switches to the next gas by hand, for the rest of the leg the diver is on:
// the stretches queued after it keep their gas.
void switch_to_next_gas(PlannerDive& dive);

// Queues the stretches appended from now on on mix (a replayed gas switch):
// the plan gas of the same make-up when there is one, else mix as the bottom
// gas's slot.
void queue_gas(PlannerDive& dive, const BreathingGas& mix);

// depth (display units, factor display units per foot) held to the range of
// depths the run takes: from the surface to MAX_DEPTH_FT; a value that is
// not a number gives the surface.
double planner_depth(double depth, float factor);

// Share of a sample period within which the end of what is queued counts as
// the sample's end: a leg whose samples are counted as whole (its minutes a
// whole number of samples but for the rounding of the period) may end that
// much before its last sample does, and a stretch reached with no more of
// the sample left is begun by the next sample, so that a replay, which has
// the next record queued by then, begins it where the run did.
constexpr double SAMPLE_SLIVER_SHARE = 1e-3;

// Drops what is queued: the key q ends the leg where the diver is.
void drop_planner_queue(PlannerDive& dive);

// Queues the stretches appended from now on on the bottom gas, whatever the
// gas key chose before: a typed leg starts on it.
void queue_bottom_gas(PlannerDive& dive);

// Samples of sample_period minutes that cover minutes: the last one may end
// after them. Held to MAX_LEG_SAMPLES.
int16_t samples_covering(double minutes, float sample_period);

// Samples of sample_period minutes that end within minutes (or within a
// sliver after them): the samples of a leg; what is left, less than one
// sample, is taken by the sample after the next reply. Held to
// MAX_LEG_SAMPLES.
int16_t samples_within(double minutes, float sample_period);

// Appends to the queue, from where it ends: a leg (the travel at its rates,
// a stretch for each band of the ascent rate it crosses, then the stay for
// the rest of minutes, or the travel alone when longer), a ramp (the depth
// running linearly to depth over minutes; none: a move at once, made by the
// sample that begins it), a replayed depth-key move (made at the end of the
// sample that reaches it). False when the queue is full.
bool append_planner_leg(PlannerDive& dive, double depth, double minutes);
bool append_planner_ramp(PlannerDive& dive, double depth, double minutes);
bool append_planner_move(PlannerDive& dive, double depth);

// Minutes queued from where the dive is.
double queued_minutes_left(const PlannerDive& dive);

// Queues the ascent from where what is queued ends (the rest of a leg, less
// than a sample), as plan_ascent works it out from the tissues there: on the
// gas breathed there where it can be breathed, else on the richest gas that
// can (ascent_start_gas), switching as the plan does, each travel across a
// band of the ascent rate a stretch per band. Gives the minutes queued, that
// rest included.
PlannedAscent queue_planner_ascent(PlannerDive& dive, const CompartmentTable& table, double& minutes);

// Moves the dive through minutes of the queued stretches, and stays where
// the last one ends once they are used up (a hold), each piece gone through
// kept in piece. Adds the oxygen exposure; at the surface the CNS clock
// decays instead.
void advance_planner_dive(PlannerDive& dive, const CompartmentTable& table, double minutes);

// Puts the diver at depth at once (a depth key): the stretches left are
// dropped, and the diver stays there for their minutes, so the leg still
// ends at its minutes; the move is a piece of the sample.
void move_planner_diver(PlannerDive& dive, double depth);

// The inspired inert gas (nitrogen and helium) at the diver's depth, fsw.
double planner_inspired_fsw(const PlannerDive& dive);

// Each compartment's inert gas (nitrogen and helium) into table's pressures,
// as stored, and the surface saturation the bars and the log measure from.
void show_planner_tissues(const PlannerDive& dive, CompartmentTable& table);

// Works out view for the dive as it is: the NDL of staying at the diver's
// depth and of every axis row (from now: the travel there from the diver's
// depth at the run's rates, then the stay), or the ceiling worked out with LOW and the
// time to surface of the ascent plan, and whether the diver is above the
// ceiling of the moment (planner_ceiling_for_first_stop from the dive's
// first stop); the gas, its oxygen partial pressure, CNS and OTU, and the
// one warning the extension row shows (sample_warning).
// Share of a minute a time to surface may pass a whole minute by and still
// show as that minute: what the sums of the travels' minutes leave by
// rounding.
constexpr double WHOLE_MINUTE_TOLERANCE = 1e-6;

// The time to surface the screen shows: rounded up to the whole minute, so
// that it never shows less than the ascent it stands for.
double shown_time_to_surface(double minutes);

void compute_planner_view(PlannerDive& dive, const CompartmentTable& table, const AxisRows& axis, SampleView& view);
