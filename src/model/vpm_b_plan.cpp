#include "model/vpm_b_plan.h"

#include <algorithm>
#include <cmath>

#include "model/stop_grid.h"
#include "model/travel_rates.h"

namespace {

// What a VPM-B ascent works with: the plan under way, and the clock of the
// dive when the plan began (its stops end on whole minutes of it).
struct BubbleWork {
    const PlanWork& work;
    double clock_min;
};

// Where the plan stood at the start of the ascent, to plan again from.
struct AscentStart {
    PlannerTissues tissues;
    Breathing breathing;
    double depth = 0.0;
    double run_time_min = 0.0;
    int segment_count = 0;
    int stop_count = 0;
};

AscentStart mark_start(const Breathing& breathing, const DivePlan& plan, double depth)
{
    AscentStart start;
    start.tissues = plan.tissues;
    start.breathing = breathing;
    start.depth = depth;
    start.run_time_min = plan.run_time_min;
    start.segment_count = plan.segment_count;
    start.stop_count = plan.stop_count;
    return start;
}

void return_to(const AscentStart& start, Breathing& breathing, DivePlan& plan)
{
    plan.tissues = start.tissues;
    breathing = start.breathing;
    plan.run_time_min = start.run_time_min;
    plan.segment_count = start.segment_count;
    plan.stop_count = start.stop_count;
    plan.decompression = false;
    plan.first_stop = 0.0;
}

// Where the decompression zone starts on the ascent from depth at the
// settings' rates, breathing the gas of scale: the first moment some
// compartment's gas tension reaches the ambient pressure. Its depth, the
// minutes up to it and the tissues there; the surface when none does.
struct DecoZone {
    double depth = 0.0;
    double minutes = 0.0;
    PlannerTissues tissues;
};

DecoZone find_deco_zone(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth)
{
    constexpr double ZONE_TOLERANCE_MIN = 1e-4;
    TravelStretches stretches;
    split_travel(settings, depth, 0.0, stretches);
    DecoZone zone {depth, 0.0, tissues};
    PlannerTissues& start = zone.tissues;
    for (int k = 0; k < stretches.count; ++k) {
        const TravelStretch& stretch = stretches.stretch[k];
        const double rate = stretch.minutes > 0.0 ? (stretch.from_depth - stretch.to_depth) / stretch.minutes : 0.0;
        auto excess = [&](int i, double minutes) {
            return gas_tension_after(table, scale, start, i, stretch.from_depth, -rate, minutes)
                   - ambient_pressure_fsw(scale, stretch.from_depth - rate * minutes);
        };
        double earliest = INFINITY;
        for (int i = 0; i < start.count; ++i) {
            if (excess(i, 0.0) >= 0.0) {
                earliest = 0.0;
                break;
            }
            if (excess(i, stretch.minutes) < 0.0)
                continue;
            double low = 0.0;
            double high = stretch.minutes;
            while (high - low > ZONE_TOLERANCE_MIN) {
                const double middle = 0.5 * (low + high);
                (excess(i, middle) < 0.0 ? low : high) = middle;
            }
            earliest = std::fmin(earliest, high);
        }
        if (earliest < INFINITY) {
            zone.depth = std::fmax(stretch.from_depth - rate * earliest, 0.0);
            zone.minutes += earliest;
            travel(table, scale, start, stretch.from_depth, zone.depth, earliest);
            return zone;
        }
        travel(table, scale, start, stretch.from_depth, stretch.to_depth, stretch.minutes);
        zone.minutes += stretch.minutes;
        zone.depth = stretch.to_depth;
    }
    return zone;
}

double ambient_of(const PlannerScale& scale, double depth)
{
    return ambient_pressure_fsw(scale, depth);
}

// Whether every compartment of tissues tolerates the ambient pressure at
// depth with gradients.
bool tolerates(const PlannerTissues& tissues, const BubbleGradients& gradients, double ambient_fsw)
{
    return !(bubble_ceiling_fsw(tissues, gradients) > ambient_fsw);
}

// The first stop of a pass from the start of the decompression zone
// (zone_depth, tissues there): the ceiling of allowed rounded deeper to the
// grid, at least the last stop, deepened a step at a time while the travel
// to it would leave some compartment beyond allowed; never deeper than the
// grid depth at or above zone_depth. 0: no stop.
double pass_first_stop(const BubbleWork& bubble, const PlannerScale& scale, const PlannerTissues& tissues,
                       double zone_depth, const BubbleGradients& allowed)
{
    const PlannerSettings& settings = bubble.work.settings;
    const double step = settings.stop_step;
    const double ceiling = (bubble_ceiling_fsw(tissues, allowed) - scale.surface_fsw) / scale.fsw_per_depth_unit;
    double stop = ceiling > 0.0 ? std::fmax(std::ceil(ceiling / step - GRID_TOLERANCE) * step, settings.last_stop) : 0.0;
    const double deepest = std::floor(zone_depth / step + GRID_TOLERANCE) * step;
    while (stop < deepest) {
        PlannerTissues after = tissues;
        travel_at_rates({bubble.work.table, settings, scale, nullptr}, after, zone_depth, stop);
        if (tolerates(after, allowed, ambient_of(scale, stop)))
            break;
        stop = stop > 0.0 ? stop + step : settings.last_stop;
    }
    return std::fmin(stop, std::fmax(deepest, settings.last_stop));
}

enum class StopResult { cleared, never_clears, plan_full };

// The least minutes of a stop: to the next whole step of the dive's clock
// (a whole step when the clock is on one), as Baker's program rounds them.
double first_stop_minutes(const BubbleWork& bubble, double step_min)
{
    const double clock = bubble.clock_min + bubble.work.plan.run_time_min;
    return (std::floor(clock / step_min) + 1.0) * step_min - clock;
}

// Whether the gas breathed at stop_depth can ever bring compartment i within
// gradients at next_ambient_fsw: its inspired inert gas with the other gases,
// less the gradient weighted by the gas, must lie at or below it.
bool can_clear(const PlannerScale& scale, const BubbleGradients& gradients, double stop_depth,
               double next_ambient_fsw)
{
    const double n2 = breathed_n2_pressure_fsw(scale, stop_depth);
    const double he = breathed_he_pressure_fsw(scale, stop_depth);
    for (int i = 0; i < gradients.count; ++i) {
        const double loading = n2 + he;
        const double gradient = loading > 0.0 ? (gradients.n2_fsw[i] * n2 + gradients.he_fsw[i] * he) / loading
                                              : std::fmin(gradients.n2_fsw[i], gradients.he_fsw[i]);
        if (n2 + he + other_gases_fsw() - gradient > next_ambient_fsw)
            return false;
    }
    return true;
}

// The stop at stop_depth: from the least minutes on, a step of minutes at a
// time, until every compartment tolerates the next stop with the gradients
// compensated there.
StopResult hold_stop(const BubbleWork& bubble, double stop_depth, double next_depth, const BubbleGradients& compensated)
{
    const PlanWork& work = bubble.work;
    const PlannerSettings& settings = work.settings;
    const Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    const double step_min = settings.min_stop_min > 0.0 ? settings.min_stop_min : 1.0;
    const double next_ambient = ambient_of(breathing.scale, next_depth);
    if (!can_clear(breathing.scale, compensated, stop_depth, next_ambient))
        return StopResult::never_clears;
    double minutes = first_stop_minutes(bubble, step_min);
    PlannerTissues& tissues = plan.tissues;
    const TissueWork tissue = tissue_work(work);
    travel_keeping(tissue, tissues, stop_depth, stop_depth, minutes);
    while (!tolerates(tissues, compensated, next_ambient)) {
        if (minutes > MAX_PLANNED_STOP_MIN)
            return StopResult::never_clears;
        travel_keeping(tissue, tissues, stop_depth, stop_depth, step_min);
        minutes += step_min;
    }
    if (!plan_add_segment(work, PlanSegmentKind::stop, stop_depth, stop_depth, minutes))
        return StopResult::plan_full;
    ++plan.stop_count;
    return StopResult::cleared;
}

// One pass of the ascent from the start (at depth) with the gradients
// allowed: up to first_stop, then stop by stop to the surface, switching to
// the richest gas at each stop. The largest gradient met on arriving at
// each stop is kept in seen.
bool run_pass(const BubbleWork& bubble, double depth, double first_stop, const BubbleGradients& allowed,
              BubbleNuclei& seen)
{
    const PlanWork& work = bubble.work;
    const PlannerSettings& settings = work.settings;
    const Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    plan.decompression = true;
    plan.first_stop = first_stop;
    if (!plan_ascend_switching(work, depth, first_stop, PlanSegmentKind::ascent, PlanSegmentKind::ascent))
        return false;
    const double first_ambient = ambient_of(breathing.scale, first_stop);
    BubbleGradients compensated;
    double stop = first_stop;
    for (int depths = 1;; ++depths) {
        if (depths > MAX_PLANNED_STOPS) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        note_actual_gradients(plan.tissues, ambient_of(breathing.scale, stop), seen);
        const int richest = richest_gas_at(settings, breathing.gas, stop);
        if (richest != breathing.gas && !plan_take_switch(work, stop, richest)) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        const double next = plan_next_stop_above(settings, stop);
        boyle_compensated_gradients(allowed, first_ambient, ambient_of(breathing.scale, next), compensated);
        const StopResult held = hold_stop(bubble, stop, next, compensated);
        if (held != StopResult::cleared) {
            plan.outcome = held == StopResult::never_clears ? PlanOutcome::stop_never_clears
                                                            : PlanOutcome::too_many_stops;
            return false;
        }
        const PlanSegmentKind kind = next > 0.0 ? PlanSegmentKind::ascent : PlanSegmentKind::final_ascent;
        if (!plan_ascend_switching(work, stop, next, kind, kind))
            return false;
        if (!(next > 0.0)) {
            note_actual_gradients(plan.tissues, ambient_of(breathing.scale, next), seen);
            return true;
        }
        stop = next;
    }
}

// Whether the phase volume times of this pass lie within a minute of the
// last pass's in some compartment (Baker's test of convergence).
bool phase_times_converged(const double* phase_min, const double* last_phase_min, int count)
{
    constexpr double CONVERGED_WITHIN_MIN = 1.0;
    for (int i = 0; i < count; ++i)
        if (std::fabs(phase_min[i] - last_phase_min[i]) <= CONVERGED_WITHIN_MIN)
            return true;
    return false;
}

// The ascent from depth with the tissues and nuclei of plan.
bool plan_bubble_ascent(const BubbleWork& bubble, double depth)
{
    const PlanWork& work = bubble.work;
    const CompartmentTable& table = work.table;
    const PlannerSettings& settings = work.settings;
    Breathing& breathing = work.breathing;
    DivePlan& plan = work.plan;
    const AscentStart start = mark_start(breathing, plan, depth);
    BubbleStart nuclei_start;
    regenerate_nuclei(plan.nuclei, bubble.clock_min + plan.run_time_min, nuclei_start);

    const DecoZone zone = find_deco_zone(table, settings, breathing.scale, plan.tissues, depth);
    const double zone_min = zone.minutes;
    const double zone_depth = zone.depth;
    const PlannerTissues& zone_tissues = zone.tissues;

    BubbleGradients allowed = nuclei_start.initial;
    double last_phase[MAX_COMPARTMENTS] = {};
    const BubbleNuclei dive_nuclei = plan.nuclei;
    for (int pass = 1;; ++pass) {
        plan.critical_volume_passes = pass;
        // From the start of the zone on the gas breathed there, whatever the
        // pass before ended on.
        const double first_stop
            = pass_first_stop(bubble, start.breathing.scale, zone_tissues, zone_depth, allowed);
        if (pass == 1)
            plan.first_pass_stop = first_stop;
        return_to(start, breathing, plan);
        plan.nuclei = dive_nuclei;
        if (!(first_stop > 0.0))
            return plan_no_stop_ascent(work, depth);
        if (!run_pass(bubble, depth, first_stop, allowed, plan.nuclei))
            return false;
        if (pass == MAX_CRITICAL_VOLUME_PASSES)
            return true;
        const double deco_phase_min = plan.run_time_min - (start.run_time_min + zone_min);
        double surface_phase[MAX_COMPARTMENTS] = {};
        surface_phase_times(table, breathing.scale, plan.tissues, surface_saturation_fsw(settings), surface_phase);
        double phase[MAX_COMPARTMENTS] = {};
        for (int i = 0; i < plan.tissues.count; ++i)
            phase[i] = deco_phase_min + surface_phase[i];
        if (phase_times_converged(phase, last_phase, plan.tissues.count))
            return true;
        critical_volume_gradients(nuclei_start, deco_phase_min, surface_phase, allowed);
        std::copy(phase, phase + MAX_COMPARTMENTS, last_phase);
    }
}

}  // namespace

namespace {

// A plan emptied to start from tissues and nuclei, breathing the bottom gas.
void start_bubble_plan(const PlannerSettings& settings, const PlannerTissues& tissues, const BubbleNuclei& nuclei,
                       Breathing& breathing, DivePlan& plan)
{
    plan_start(plan, tissues);
    plan.nuclei = nuclei;
    plan.critical_volume_passes = 0;
    plan.first_pass_stop = 0.0;
    breathing.scale = planner_scale(settings);
}

// The nuclei through the legs, and the legs' travels up judged on the
// bubble model. The legs are travelled again as plan_dive travels them: each
// descent crushes the nuclei (plan.nuclei ends with them), and a travel up
// that rises above the first stop of the bubble model's ascent from where it
// starts breaks its ceiling, listed in plan.breach in place of the M-value
// model's judgment.
void follow_legs(const PlanWork& work, const PlannerLeg* legs, int leg_count, const PlannerTissues& start,
                 const BubbleNuclei& start_nuclei)
{
    const CompartmentTable& table = work.table;
    const PlannerSettings& settings = work.settings;
    DivePlan& plan = work.plan;
    // Too large for the stack of a small thread; one plan at a time.
    static DivePlan ascent;
    PlannerScale scale = planner_scale(settings);
    PlannerTissues tissues = start;
    BubbleNuclei nuclei = start_nuclei;
    plan.breach_count = 0;
    double depth = 0.0;
    double clock_min = 0.0;
    int segments = 0;
    for (int leg = 0; leg < leg_count; ++leg) {
        const double target = legs[leg].depth;
        if (target < depth && plan_vpm_b_ascent(table, settings, {tissues, nuclei, clock_min, depth, 0}, ascent)
            && ascent.decompression && static_cast<float>(target) < static_cast<float>(ascent.first_stop)) {
            CeilingBreach& breach = plan.breach[plan.breach_count++];
            breach.leg = leg;
            breach.depth = target;
            breach.ceiling = ascent.first_stop;
            breach.segments_before = -1;
        }
        const PlannerTissues before = tissues;
        const double travel_min = travel_at_rates({table, settings, scale, nullptr}, tissues, depth, target);
        if (target > depth)
            crush_nuclei({table, scale, before, tissues, depth, target, travel_min}, nuclei);
        const double stay_min = legs[leg].minutes - travel_min;
        if (target != depth)
            ++segments;
        if (stay_min > 0.0) {
            PlannerScale stay_scale = scale;
            if (!(target > 0.0))
                breathe_gas(stay_scale, plan_gas(settings, SURFACE_AIR_GAS));
            travel(table, stay_scale, tissues, target, target, stay_min);
            ++segments;
        }
        if (plan.breach_count > 0 && plan.breach[plan.breach_count - 1].segments_before < 0)
            plan.breach[plan.breach_count - 1].segments_before = segments;
        clock_min += legs[leg].minutes;
        depth = target;
    }
    plan.nuclei = nuclei;
}

}  // namespace

bool plan_vpm_b_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs,
                     int leg_count, const PlannerTissues& start, const BubbleNuclei& start_nuclei, DivePlan& plan)
{
    Breathing breathing;
    start_bubble_plan(settings, start, start_nuclei, breathing, plan);
    double depth = 0.0;
    const PlanWork work {table, settings, breathing, plan};
    if (!plan_dive_legs(work, legs, leg_count, depth))
        return false;
    follow_legs(work, legs, leg_count, start, start_nuclei);
    if (leg_count > 0 && !(depth > 0.0))
        return true;
    return plan_bubble_ascent({work, 0.0}, depth);
}

bool plan_vpm_b_ascent(const CompartmentTable& table, const PlannerSettings& settings, const DiverNow& now,
                       DivePlan& plan)
{
    Breathing breathing;
    start_bubble_plan(settings, now.tissues, now.nuclei, breathing, plan);
    switch_gas(settings, breathing, now.gas);
    const PlanWork work {table, settings, breathing, plan};
    return plan_bubble_ascent({work, now.dive_time_min}, now.depth);
}

int vpm_b_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
              const BubbleNuclei& nuclei, double depth)
{
    const PlannerScale scale = planner_scale(settings);
    return std::max(0, vpm_b_ndl_after_travel({table, settings, scale, nullptr}, {tissues, nuclei, 0.0, 0.0, 0},
                                              depth, NO_NDL_HINT));
}

int vpm_b_ndl_after_travel(const TissueWork& work, const DiverNow& now, double depth, int hint)
{
    const CompartmentTable& table = work.table;
    const PlannerSettings& settings = work.settings;
    const PlannerScale& scale = work.scale;
    const double from_depth = now.depth;
    PlannerTissues arrived = now.tissues;
    const double travel_min = travel_at_rates({table, settings, scale, nullptr}, arrived, from_depth, depth);
    BubbleNuclei crushed = now.nuclei;
    if (depth > from_depth)
        crush_nuclei({table, scale, now.tissues, arrived, from_depth, depth, travel_min}, crushed);
    PlannerSettings plain = settings;
    plain.safety_stop_min = 0.0;
    // Too large for the stack of a small thread; one plan at a time.
    static DivePlan plan;
    const auto ascends_without_stop = [&](const PlannerTissues& at_depth, double minutes) {
        return plan_vpm_b_ascent(table, plain, {at_depth, crushed, now.dive_time_min + minutes, depth, now.gas}, plan)
               && !plan.decompression;
    };
    const auto passes = [&](double minutes) {
        PlannerTissues stayed = arrived;
        travel(table, scale, stayed, depth, depth, minutes - travel_min);
        return ascends_without_stop(stayed, minutes);
    };
    const auto saturated_passes = [&] {
        PlannerTissues saturated = arrived;
        for (int i = 0; i < saturated.count; ++i) {
            saturated.n2_pressure_fsw[i] = breathed_n2_pressure_fsw(scale, depth);
            saturated.he_pressure_fsw[i] = scale.helium != nullptr ? breathed_he_pressure_fsw(scale, depth) : 0.0;
        }
        return ascends_without_stop(saturated, LONGEST_STAY_MIN);
    };
    const int longest = longest_stay_passing(passes, saturated_passes, travel_min, hint);
    // The critical-volume loop can let a longer stay off its stops where a
    // shorter one takes one (39 m: 9 minutes take a stop, 10 none): the NDL
    // is the stay before the first one that takes a stop, every shorter
    // stay checked.
    if (longest < 0 || longest >= PLANNER_NO_LIMIT)
        return longest;
    for (double minutes = std::ceil(travel_min) + 1.0; minutes < longest; minutes += 1.0)
        if (!passes(minutes))
            return static_cast<int>(minutes) - 1;
    return longest;
}
