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
#include "model/oxygen_exposure.h"
#include "model/planner_settings.h"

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
// Result of planner_ndl when no bottom time needs decompression.
constexpr int PLANNER_NO_LIMIT = NO_LIMIT;

// The pressure scale of a plan, worked out once from its settings.
struct PlannerScale {
    double surface_fsw = FSW_PER_ATM;    // ambient pressure at the surface, fsw absolute
    double fsw_per_depth_unit = 1.0;     // fsw of one unit of depth
    double water_vapour_fsw = 0.0;       // fsw
    double breathed_n2_fraction = 0.79;  // of the gas breathed
    double breathed_he_fraction = 0.0;   // of the gas breathed
    // The model's helium coefficients; null for a nitrogen-only model.
    const HeliumCoefficients* helium = nullptr;
};

PlannerScale planner_scale(const PlannerSettings& settings);

// Makes scale breathe gas from now on.
void breathe_gas(PlannerScale& scale, const BreathingGas& gas);

// Ambient pressure at depth (depth units), fsw absolute.
double ambient_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired nitrogen pressure at depth, fsw absolute: fraction x (ambient -
// water vapour).
double breathed_n2_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired helium pressure at depth, fsw absolute.
double breathed_he_pressure_fsw(const PlannerScale& scale, double depth);

// Inspired inert gas at depth, fsw absolute: the nitrogen and the helium
// pressures added.
double breathed_inert_pressure_fsw(const PlannerScale& scale, double depth);

// Nitrogen and helium pressures of the loaded compartments, fsw absolute.
struct PlannerTissues {
    double n2_pressure_fsw[MAX_COMPARTMENTS] = {};
    double he_pressure_fsw[MAX_COMPARTMENTS] = {};
    int count = 0;
};

// Every loaded compartment saturated at the surface: the model's surface
// nitrogen fraction x (surface pressure - water vapour); no helium.
void saturate_planner_tissues(const CompartmentTable& table, const PlannerSettings& settings, PlannerTissues& tissues);

// The nitrogen pressure of a compartment saturated at the surface: the
// model's surface nitrogen fraction x (surface pressure - water vapour), fsw.
double surface_saturation_fsw(const PlannerSettings& settings);

// Share of its gap to a constant inspired pressure that a compartment of
// half_time_min closes in minutes: 1 - 0.5^(minutes / half_time_min).
double closed_share(double minutes, double half_time_min);

// A compartment's pressure after minutes in which the inspired pressure runs
// linearly from inspired_start by inspired_rate a minute (fsw and fsw a
// minute), given the share closed_share(minutes, half_time_min):
//     p + (x0 - p) x c + R x (t - c / k),   k = ln 2 / half-time,
// the Schreiner equation. With R = 0 it is the constant update p + (x0 - p)
// x c itself, to the last bit.
double pressure_after_ramp(double pressure, double inspired_start, double inspired_rate, double minutes,
                           double half_time_min, double share);

// Moves every compartment through minutes of a linear change of depth from
// from_depth to to_depth (the same depth: a stay), its nitrogen and, with a
// model's helium, its helium each at its own half-time.
void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes);

// Shares of stretches already worked out, so that a stretch of minutes gone
// through before (every sample of a stay, the travel of an NDL row to the
// surface, the whole minutes a search tries) takes no pow. For one set of
// half-times, each entry keeps, for one number of minutes, each
// compartment's closed_share and the rate term of pressure_after_ramp. The
// set is held as its bytes, and the entries are dropped when a travel brings
// other half-times, so a kept value is the one the formula gives for the
// same minutes and half-time, bit for bit, whatever table asks.
constexpr int SHARE_CACHE_ENTRIES = 256;

struct StretchShares {
    uint64_t minutes_bits = 0;  // the key: the minutes' bits
    int count = 0;              // compartments kept (0: none)
    double share[MAX_COMPARTMENTS] = {};
    double rate_term[MAX_COMPARTMENTS] = {};  // minutes - share / (ln 2 / half-time)
};

struct HalfTimeShares {
    int half_time_bytes = 0;  // of half_times; 0: none held yet
    unsigned char half_times[MAX_COMPARTMENTS * sizeof(double)] = {};
    StretchShares entry[SHARE_CACHE_ENTRIES];
};

struct ShareCache {
    HalfTimeShares n2;  // of the table's nitrogen half-times
    HalfTimeShares he;  // of the model's helium half-times
};

// travel, taking the shares from shares where it holds them and keeping
// those it works out there: the same pressures to the bit.
void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes, ShareCache& shares);

// Minutes a move of distance depth units takes at rate (0: instant).
double travel_minutes(double distance, double rate);

// Pressure compartment i tolerates at ambient_fsw with gradient factor g (a
// fraction): ambient + g x (M - ambient), M = M-value + slope x (ambient -
// 33 fsw), which at any surface pressure is Buhlmann's a + P/b.
double planner_tolerated_fsw(const CompartmentTable& table, int i, double ambient_fsw, double g);

// The same for compartment i of tissues, whose nitrogen and helium weight
// Buhlmann's a and b: a = (a_N2 p_N2 + a_He p_He) / (p_N2 + p_He), likewise
// b, M = a + P/b. Without helium in the compartment it is
// planner_tolerated_fsw to the bit.
double tissue_tolerated_fsw(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                            int i, double ambient_fsw, double g);

// The gradient factor (a fraction) at depth for a first stop at first_stop:
// LOW there and deeper, HIGH at the surface, linear in depth between; HIGH
// when first_stop is 0.
double planner_gradient_factor(const GradientFactors& factors, double depth, double first_stop);

// The no-decompression test: from depth, ascend straight to the surface at
// the ascent rate; true when on arrival every compartment tolerates the
// surface with HIGH. tissues are not changed.
bool passes_no_decompression_test(const CompartmentTable& table, const PlannerSettings& settings,
                                  const PlannerTissues& tissues, double depth);

// The same test for a diver breathing the gas of scale.
bool passes_no_decompression_test_breathing(const CompartmentTable& table, const PlannerSettings& settings,
                                            const PlannerScale& scale, const PlannerTissues& tissues, double depth);

// The largest whole minute of bottom time at depth, the descent from the
// surface at the descent rate included, after which the no-decompression
// test passes, for a diver who leaves the surface with tissues;
// PLANNER_NO_LIMIT when every bottom time passes, 0 when none does (the
// descent alone, rounded up to a whole minute, is too long).
int planner_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                double depth);

// The NDL of a diver at depth now, breathing the gas of scale: the largest
// whole minute of staying there after which the no-decompression test
// passes; PLANNER_NO_LIMIT when every stay passes, -1 when decompression is
// needed already.
int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth);

// No hint for the searches below: the search runs in full.
constexpr int NO_NDL_HINT = -2;

// planner_ndl_staying with the shares of shares, its search started from
// hint (the figure of a moment before, or NO_NDL_HINT): when staying hint
// minutes passes the test and hint + 1 fails (or hint - 1 passes and hint
// fails), that is the figure, with no search; otherwise the search runs in
// full. With a test that, once failing, fails for every longer stay, the
// figure is planner_ndl_staying's whatever the hint.
int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth, ShareCache& shares, int hint);

// The deepest depth (depth units, not rounded; 0 or less: none) at which
// some compartment of tissues tolerates the ambient pressure with LOW.
double planner_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       const PlannerTissues& tissues);

// Loading of compartment i above surface_n2_fsw as a fraction of its margin
// to what it tolerates at the surface (its M-value there, with helium
// weighted): 0 at surface_n2_fsw, 1 at that M-value.
double planner_loading_fraction(const CompartmentTable& table, const PlannerScale& scale,
                                const PlannerTissues& tissues, double surface_n2_fsw, int i);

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
    final_ascent,  // the travel that reaches the surface
};

struct PlanSegment {
    PlanSegmentKind kind = PlanSegmentKind::bottom;
    float start_depth = 0.0f;   // depth units
    float depth = 0.0f;         // at the end of the segment, depth units
    double minutes = 0.0;       // not rounded
    double run_time_min = 0.0;  // from leaving the surface to the end of the segment
    int gas = 0;                // breathed during the segment: as plan_gas indexes the gases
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
// from now.
bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan);

// The same with the shares of shares.
bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan, ShareCache& shares);

// Oxygen partial pressure of gas at depth (depth units), atm: fraction x
// ambient pressure.
double oxygen_pressure_at(const PlannerScale& scale, const BreathingGas& gas, double depth);

// Adds the oxygen exposure of segment, breathing its gas, to dose.
void add_segment_exposure(const PlannerSettings& settings, const PlannerScale& scale, const PlanSegment& segment,
                          OxygenDose& dose);

// The NDL of a row of depth for a diver at from_depth now, breathing the gas
// of scale, counted from now: the travel there at the rate of its direction,
// then the longest whole-minute stay after which the no-decompression test
// passes; PLANNER_NO_LIMIT when every stay passes, -1 when decompression is
// needed on arrival (a travel of a fraction of a minute counts as the whole
// minute it runs into). From the surface with the bottom gas it is
// planner_ndl's figure; with no travel, planner_ndl_staying's.
int planner_ndl_after_travel(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                             const PlannerTissues& tissues, double from_depth, double depth);

// The same with the shares of shares and its search started from hint, as
// the planner_ndl_staying above.
int planner_ndl_after_travel(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                             const PlannerTissues& tissues, double from_depth, double depth, ShareCache& shares,
                             int hint);

// The first stop of an ascent from depth on the gas of scale, without
// switching: the ceiling worked out with LOW, rounded deeper to the stop
// grid, ascended to while it lies shallower than the diver.
double planner_first_stop(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                          const PlannerTissues& tissues, double depth);

// The same with the shares of shares.
double planner_first_stop(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                          const PlannerTissues& tissues, double depth, ShareCache& shares);

// The ceiling (depth units) of the moment for a diver at depth: the deepest
// depth some compartment of tissues tolerates with the gradient factor of
// depth for an ascent whose first stop is first_stop (LOW there and deeper,
// HIGH at the surface), as a plan judges a leg that rises above it.
double planner_ceiling_for_first_stop(const CompartmentTable& table, const PlannerSettings& settings,
                                      const PlannerScale& scale, const PlannerTissues& tissues, double depth,
                                      double first_stop);
