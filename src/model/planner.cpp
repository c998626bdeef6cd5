#include "model/planner.h"

#include <algorithm>
#include <cmath>

#include "model/stop_grid.h"
#include "model/travel_rates.h"

namespace {

// The ceiling of the tissues worked out with LOW, rounded deeper to the stop
// grid, and at least the last stop.
double rounded_low_ceiling(const TissueWork& work, const PlannerTissues& tissues)
{
    const PlannerSettings& settings = work.settings;
    const double deepest = planner_ceiling(work.table, settings, work.scale, tissues);
    const double stop = std::ceil(deepest / settings.stop_step) * settings.stop_step;
    return std::fmax(stop, settings.last_stop);
}

// The stop above depth: the next multiple of the stop step up (the one below
// the grid point depth lies on), the surface from the last stop up.
double next_stop_above(const PlannerSettings& settings, double depth)
{
    const double tolerance = GRID_TOLERANCE * settings.stop_step;
    if (depth <= settings.last_stop + tolerance)
        return 0.0;
    const double steps = depth / settings.stop_step;
    const double nearest = std::round(steps);
    const double below = std::fabs(steps - nearest) * settings.stop_step <= tolerance ? nearest - 1.0 : std::floor(steps);
    return std::fmax(below * settings.stop_step, settings.last_stop);
}

// GF99 and the surface GF at the end of segment, from the tissues of the
// plan of work breathing its gas, when the settings ask for them.
void read_segment(const PlanWork& work, PlanSegment& segment)
{
    if (!work.settings.readouts)
        return;
    segment.readouts = tissue_readouts(work.table, work.breathing.scale, work.plan.tissues, segment.depth);
}

// Appends a segment on the gas of work, adds its minutes to the run time and
// reads it; false when the plan is full.
bool add_segment(const PlanWork& work, PlanSegmentKind kind, double start_depth, double depth, double minutes)
{
    DivePlan& plan = work.plan;
    if (plan.segment_count == MAX_PLAN_SEGMENTS)
        return false;
    plan.run_time_min += minutes;
    PlanSegment& segment = plan.segment[plan.segment_count++];
    segment.kind = kind;
    segment.start_depth = static_cast<float>(start_depth);
    segment.depth = static_cast<float>(depth);
    segment.minutes = minutes;
    segment.run_time_min = plan.run_time_min;
    segment.gas = work.breathing.gas;
    read_segment(work, segment);
    return true;
}

// Travels from from_depth to to_depth at the rates of its direction and
// records the segment; kind_up is the kind of a move up.
bool move(const PlanWork& work, double from_depth, double to_depth, PlanSegmentKind kind_up)
{
    if (to_depth == from_depth)
        return true;
    const bool down = to_depth > from_depth;
    const double minutes = travel_at_rates(tissue_work(work), work.plan.tissues, from_depth, to_depth);
    return add_segment(work, down ? PlanSegmentKind::descent : kind_up, from_depth, to_depth, minutes);
}

// Switches to gas at depth; with the settings' switch rows, stays the switch
// minutes there on the new gas, as a segment of its own.
bool take_switch(const PlanWork& work, double depth, int gas)
{
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    switch_gas(settings, breathing, gas);
    if (!settings.switch_rows)
        return true;
    travel_keeping(tissue_work(work), plan.tissues, depth, depth, settings.switch_stop_min);
    return add_segment(work, PlanSegmentKind::gas_switch, depth, depth, settings.switch_stop_min);
}

// Ascends from depth to to_depth, switching where the ascent passes a switch
// depth; every stretch is a segment of kind, the last one of last_kind.
bool ascend_switching(const PlanWork& work, double depth, double to_depth, PlanSegmentKind kind, PlanSegmentKind last_kind)
{
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    double switch_depth = 0.0;
    int gas = 0;
    while (next_switch(settings, breathing.gas, depth, to_depth, switch_depth, gas)) {
        if (!move(work, depth, switch_depth, switch_depth > to_depth ? kind : last_kind))
            return false;
        depth = switch_depth;
        if (!take_switch(work, depth, gas))
            return false;
    }
    return move(work, depth, to_depth, last_kind);
}

// Whether compartment i, whose pressure at the end of a stop breathing
// inspired_fsw is over the tolerated pressure tolerated_fsw, can never fall
// to it there.
bool never_falls_to(double inspired_fsw, double tolerated_fsw)
{
    return inspired_fsw >= tolerated_fsw;
}

enum class StopWait { cleared, never_clears };

// The least minutes a stop can last from the exact exponential: with
// nitrogen alone, no compartment over what it tolerates reaches it before t
// = half-time x log2((p - x) / (T - x)); with helium no bound is taken.
double least_stop_minutes(const PlanWork& work, double inspired, double next_ambient_fsw, double g)
{
    const CompartmentTable& table = work.table;
    const PlannerTissues& tissues = work.plan.tissues;
    const double least = std::ceil(work.settings.min_stop_min);
    if (helium_in(work.breathing.scale, tissues))
        return least;
    double longest = 0.0;
    for (int i = 0; i < tissues.count; ++i) {
        const double pressure = tissues.n2_pressure_fsw[i];
        const double tolerated = planner_tolerated_fsw(table, i, next_ambient_fsw, g);
        if (pressure > tolerated && tolerated > inspired)
            longest = std::fmax(longest, table.half_time[i] * std::log2((pressure - inspired) / (tolerated - inspired)));
    }
    return std::fmax(least, std::floor(longest) - 1.0);
}

// Whole minutes at the stop at stop_depth, at least the least stop, after
// which every compartment tolerates the next stop's ambient pressure
// next_ambient_fsw with the factor g, judged on the tissues at the end of the
// stop.
StopWait stop_minutes(const PlanWork& work, double stop_depth, double next_ambient_fsw, double g, double& minutes)
{
    const CompartmentTable& table = work.table;
    const Breathing& breathing = work.breathing;
    const PlannerTissues& tissues = work.plan.tissues;
    const PlannerScale& scale = breathing.scale;
    const double inspired = breathed_n2_pressure_fsw(scale, stop_depth);
    const bool helium = helium_in(scale, tissues);
    minutes = least_stop_minutes(work, inspired, next_ambient_fsw, g);
    for (; minutes <= MAX_PLANNED_STOP_MIN; minutes += 1.0) {
        const StretchShares* kept = breathing.shares != nullptr && !helium
                                        ? &nitrogen_stretch_shares(breathing.shares->n2, table, tissues.count, minutes)
                                        : nullptr;
        PlannerTissues after = tissues;
        if (helium)
            travel_keeping(tissue_work(work), after, stop_depth, stop_depth, minutes);
        bool cleared = true;
        for (int i = 0; i < tissues.count && cleared; ++i) {
            if (helium) {
                cleared = !over_tolerated(inert_pressure(after, i),
                                          tissue_tolerated_fsw(table, scale, after, i, next_ambient_fsw, g));
                continue;
            }
            const double share = kept != nullptr ? kept->share[i] : closed_share(minutes, table.half_time[i]);
            const double rate_term
                = kept != nullptr ? kept->rate_term[i] : ramp_rate_term(minutes, table.half_time[i], share);
            const double pressure = ramped_pressure(tissues.n2_pressure_fsw[i], inspired, 0.0, share, rate_term);
            const double tolerated = planner_tolerated_fsw(table, i, next_ambient_fsw, g);
            if (over_tolerated(pressure, tolerated)) {
                if (never_falls_to(inspired, tolerated))
                    return StopWait::never_clears;
                cleared = false;
            }
        }
        if (cleared)
            return StopWait::cleared;
    }
    return StopWait::never_clears;
}

// The first stop of an ascent from depth on the gas of work's scale,
// without switching: the ceiling worked out with LOW, rounded deeper to the
// stop grid, ascended to while it lies shallower than the diver. tissues
// are not changed.
double first_stop_from(const TissueWork& work, PlannerTissues tissues, double depth)
{
    for (double ceiling = rounded_low_ceiling(work, tissues); ceiling < depth;
         ceiling = rounded_low_ceiling(work, tissues)) {
        travel_at_rates(work, tissues, depth, ceiling);
        depth = ceiling;
    }
    return depth;
}

// Where a travel up from from_depth to to_depth (tissues at its start) takes
// the diver above the ceiling, judged where it crosses each depth of the stop
// grid and where it ends: the ceiling on arrival when the diver arrives above
// it, else the deepest one passed above on the way, or 0 when it never is.
double ceiling_passed_above(const TissueWork& work, PlannerTissues tissues, double from_depth, double to_depth,
                            double first_stop)
{
    double passed = 0.0;
    double depth = from_depth;
    while (depth > to_depth) {
        const double next = std::fmax(to_depth, next_stop_above(work.settings, depth));
        const double point = next < depth ? next : to_depth;
        travel_at_rates(work, tissues, depth, point);
        depth = point;
        const double ceiling = planner_ceiling_for_first_stop(work, tissues, depth, first_stop);
        if (!(static_cast<float>(ceiling) > static_cast<float>(depth)))
            continue;
        passed = depth == to_depth ? ceiling : std::fmax(passed, ceiling);
    }
    return passed;
}

// The ceiling of the travel up from depth to target with the tissues of the
// plan of work, breathing its gas, into found when it breaks it (its stretches
// keep no shares); first_stop, the deepest first stop of the dive so far,
// deepened where decompression is needed.
void check_travel_up(const PlanWork& work, double depth, double target, double& first_stop, CeilingBreach& found)
{
    const TissueWork unkept {work.table, work.settings, work.breathing.scale, nullptr};
    const PlannerTissues& tissues = work.plan.tissues;
    if (!(target < depth) || passes_no_decompression_test_keeping(unkept, tissues, depth))
        return;
    first_stop = std::fmax(first_stop, first_stop_from(unkept, tissues, depth));
    found.ceiling = ceiling_passed_above(unkept, tissues, depth, target, first_stop);
}

// The legs on the bottom gas, each a travel at its rate and a stay (at the
// surface on air); a travel up that breaks the ceiling is listed in
// plan.breach. False when a leg is shorter than its travel or there are more
// legs than a plan takes.
bool plan_legs(const PlanWork& work, const PlannerLeg* legs, int leg_count, double& depth)
{
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    if (leg_count > MAX_PLANNER_LEGS) {
        plan.outcome = PlanOutcome::too_many_legs;
        return false;
    }
    depth = 0.0;
    double first_stop = 0.0;
    for (int leg = 0; leg < leg_count; ++leg) {
        const double target = legs[leg].depth;
        const double travel_min = travel_minutes_at_rates(settings, depth, target);
        if (travel_min > legs[leg].minutes) {
            plan.outcome = PlanOutcome::leg_shorter_than_travel;
            plan.failed_leg = leg;
            return false;
        }
        CeilingBreach breach;
        check_travel_up(work, depth, target, first_stop, breach);
        move(work, depth, target, PlanSegmentKind::ascent);
        const double stay_min = legs[leg].minutes - travel_min;
        if (stay_min > 0.0 && target > 0.0) {
            travel_keeping(tissue_work(work), plan.tissues, target, target, stay_min);
            add_segment(work, PlanSegmentKind::bottom, target, target, stay_min);
        } else if (stay_min > 0.0) {
            Breathing air {breathing.scale, SURFACE_AIR_GAS, breathing.shares};
            breathe_gas(air.scale, plan_gas(settings, SURFACE_AIR_GAS));
            const PlanWork at_surface {work.table, settings, air, plan};
            travel_keeping(tissue_work(at_surface), plan.tissues, target, target, stay_min);
            add_segment(at_surface, PlanSegmentKind::bottom, target, target, stay_min);
        }
        if (breach.ceiling > 0.0) {
            breach.leg = leg;
            breach.segments_before = plan.segment_count;
            breach.depth = target;
            plan.breach[plan.breach_count++] = breach;
        }
        depth = target;
    }
    return true;
}

// From depth, ascend at the rate to the ceiling worked out with LOW, rounded
// deeper to the stop grid, and again from there while that lies shallower
// than the diver: where this ends is the first stop. A switch depth passed on
// the way ends a stretch: the gas changes there and the ceiling is worked out
// anew.
double find_first_stop(const PlanWork& work, double depth)
{
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    double start = depth;
    PlannerTissues& tissues = plan.tissues;
    const TissueWork tissue = tissue_work(work);
    for (double ceiling = rounded_low_ceiling(tissue, tissues); ceiling < depth;
         ceiling = rounded_low_ceiling(tissue, tissues)) {
        double switch_depth = 0.0;
        int gas = 0;
        const bool switching = next_switch(settings, breathing.gas, depth, ceiling, switch_depth, gas);
        const double target = switching ? switch_depth : ceiling;
        travel_at_rates(tissue, tissues, depth, target);
        depth = target;
        if (switching) {
            if (depth < start)
                add_segment(work, PlanSegmentKind::ascent, start, depth, travel_minutes_at_rates(settings, start, depth));
            start = depth;
            take_switch(work, depth, gas);
        }
    }
    if (depth < start)
        add_segment(work, PlanSegmentKind::ascent, start, depth, travel_minutes_at_rates(settings, start, depth));
    return depth;
}

// The stops from the first one up and the travel between them, to the
// surface; at the start of each stop the diver switches to the richest gas
// allowed there.
bool plan_stops(const PlanWork& work)
{
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    double stop = plan.first_stop;
    for (int depths = 1;; ++depths) {
        if (depths > MAX_PLANNED_STOPS) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        const int richest = richest_gas_at(settings, breathing.gas, stop);
        if (richest != breathing.gas && !take_switch(work, stop, richest)) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        const double next = next_stop_above(settings, stop);
        const double g = planner_gradient_factor(settings.gradient, next, plan.first_stop);
        double minutes = 0.0;
        if (stop_minutes(work, stop, ambient_pressure_fsw(breathing.scale, next), g, minutes) == StopWait::never_clears) {
            plan.outcome = PlanOutcome::stop_never_clears;
            return false;
        }
        if (minutes > 0.0) {
            travel_keeping(tissue_work(work), plan.tissues, stop, stop, minutes);
            add_segment(work, PlanSegmentKind::stop, stop, stop, minutes);
            ++plan.stop_count;
        }
        move(work, stop, next,
             next > 0.0 ? PlanSegmentKind::ascent : PlanSegmentKind::final_ascent);
        if (!(next > 0.0))
            return true;
        stop = next;
    }
}

void start_plan(DivePlan& plan, const PlannerTissues& start)
{
    plan.outcome = PlanOutcome::planned;
    plan.failed_leg = -1;
    plan.decompression = false;
    plan.first_stop = 0.0;
    plan.run_time_min = 0.0;
    plan.stop_count = 0;
    plan.segment_count = 0;
    plan.breach_count = 0;
    plan.tissues = start;
}

// An ascent that needs no stop: straight to the surface, or with a safety
// stop in the settings, up to its depth at the ascent rate (off the stop grid
// if it lies off it), its minutes there, then to the surface. A diver
// already at or above its depth takes none.
bool ascend_with_safety_stop(const PlanWork& work, double depth)
{
    const PlannerSettings& settings = work.settings;
    DivePlan& plan = work.plan;
    const double stop = settings.safety_stop_depth;
    if (!(settings.safety_stop_min > 0.0) || !(depth > stop))
        return ascend_switching(work, depth, 0.0, PlanSegmentKind::ascent,
                                PlanSegmentKind::final_ascent);
    if (!ascend_switching(work, depth, stop, PlanSegmentKind::ascent,
                          PlanSegmentKind::ascent))
        return false;
    travel_keeping(tissue_work(work), plan.tissues, stop, stop, settings.safety_stop_min);
    if (!add_segment(work, PlanSegmentKind::safety_stop, stop, stop, settings.safety_stop_min))
        return false;
    return ascend_switching(work, stop, 0.0, PlanSegmentKind::ascent,
                            PlanSegmentKind::final_ascent);
}

// From depth with the tissues of plan, breathing breathing: straight to the
// surface when the no-decompression test passes, else to the first stop and
// stop by stop to the surface.
bool plan_ascent_from(const PlanWork& work, double depth)
{
    DivePlan& plan = work.plan;
    if (passes_no_decompression_test_keeping(tissue_work(work), plan.tissues, depth))
        return ascend_with_safety_stop(work, depth);
    plan.decompression = true;
    plan.first_stop = find_first_stop(work, depth);
    return plan_stops(work);
}

}  // namespace

bool plan_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs, int leg_count,
               const PlannerTissues& start, DivePlan& plan)
{
    start_plan(plan, start);
    Breathing breathing;
    breathing.scale = planner_scale(settings);
    const PlanWork work {table, settings, breathing, plan};

    double depth = 0.0;
    if (!plan_legs(work, legs, leg_count, depth))
        return false;
    // A diver the legs leave at the surface has surfaced: there is no ascent.
    if (leg_count > 0 && !(depth > 0.0))
        return true;
    return plan_ascent_from(work, depth);
}

bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan, ShareCache* shares)
{
    start_plan(plan, tissues);
    Breathing breathing;
    breathing.scale = planner_scale(settings);
    breathing.shares = shares;
    switch_gas(settings, breathing, gas);
    const PlanWork work {table, settings, breathing, plan};
    return plan_ascent_from(work, depth);
}

void add_segment_exposure(const PlannerSettings& settings, const PlannerScale& scale, const PlanSegment& segment,
                          OxygenDose& dose)
{
    if (segment.gas == SURFACE_AIR_GAS) {
        decay_at_surface(dose, segment.minutes);
        return;
    }
    const BreathingGas& gas = plan_gas(settings, segment.gas);
    TravelStretches stretches;
    split_timed_travel(settings, segment.start_depth, segment.depth, segment.minutes, stretches);
    for (int s = 0; s < stretches.count; ++s) {
        const TravelStretch& stretch = stretches.stretch[s];
        add_oxygen_exposure(dose, oxygen_pressure_at(scale, gas, stretch.from_depth),
                            oxygen_pressure_at(scale, gas, stretch.to_depth), stretch.minutes);
    }
}

double planner_first_stop(const TissueWork& work, const PlannerTissues& tissues, double depth)
{
    return first_stop_from(work, tissues, depth);
}

TissueWork tissue_work(const PlanWork& work)
{
    return {work.table, work.settings, work.breathing.scale, work.breathing.shares};
}

bool plan_add_segment(const PlanWork& work, PlanSegmentKind kind, double start_depth, double depth, double minutes)
{
    return add_segment(work, kind, start_depth, depth, minutes);
}

bool plan_ascend_switching(const PlanWork& work, double depth, double to_depth, PlanSegmentKind kind,
                           PlanSegmentKind last_kind)
{
    return ascend_switching(work, depth, to_depth, kind, last_kind);
}

bool plan_take_switch(const PlanWork& work, double depth, int gas)
{
    return take_switch(work, depth, gas);
}

double plan_next_stop_above(const PlannerSettings& settings, double depth)
{
    return next_stop_above(settings, depth);
}

bool plan_dive_legs(const PlanWork& work, const PlannerLeg* legs, int leg_count, double& depth)
{
    return plan_legs(work, legs, leg_count, depth);
}

bool plan_no_stop_ascent(const PlanWork& work, double depth)
{
    return ascend_with_safety_stop(work, depth);
}

void plan_start(DivePlan& plan, const PlannerTissues& tissues)
{
    start_plan(plan, tissues);
}
