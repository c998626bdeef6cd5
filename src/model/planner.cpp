#include "model/planner.h"

#include <cmath>

namespace {

// ln 2 to the precision of a double: the rate constant of a compartment is
// ln 2 / half-time.
constexpr double LN_2 = 0.69314718055994530942;
constexpr double PERCENT = 100.0;
// A depth within this share of a stop step of a multiple of it lies on the
// stop grid.
constexpr double GRID_TOLERANCE = 1e-9;

double low_fraction(const GradientFactors& factors)
{
    return factors.low_percent / PERCENT;
}

double high_fraction(const GradientFactors& factors)
{
    return factors.high_percent / PERCENT;
}

// Depth (depth units) at which compartment i at pressure tolerates the
// ambient pressure with a factor g that does not change with depth: T(A, g)
// = A x (1 - g + g x slope) + g x (M-value - 33 x slope) solved for A.
double depth_tolerating(const CompartmentTable& table, const PlannerScale& scale, int i, double pressure, double g)
{
    const double slope = table.m_value_slope[i];
    const double rise = 1.0 - g + g * slope;
    const double ambient_fsw = (pressure - g * (static_cast<double>(table.m_value[i]) - FSW_PER_ATM * slope)) / rise;
    return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
}

// The ceiling of the tissues worked out with LOW, rounded deeper to the stop
// grid, and at least the last stop.
double rounded_low_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                           const PlannerTissues& tissues)
{
    const double low = low_fraction(settings.gradient);
    double deepest = 0.0;
    for (int i = 0; i < tissues.count; ++i)
        deepest = std::fmax(deepest, depth_tolerating(table, scale, i, tissues.n2_pressure_fsw[i], low));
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

// Appends a segment and adds its minutes to the run time; false when the plan
// is full.
bool add_segment(DivePlan& plan, PlanSegmentKind kind, double start_depth, double depth, double minutes)
{
    if (plan.segment_count == MAX_PLAN_SEGMENTS)
        return false;
    plan.run_time_min += minutes;
    PlanSegment& segment = plan.segment[plan.segment_count++];
    segment.kind = kind;
    segment.start_depth = static_cast<float>(start_depth);
    segment.depth = static_cast<float>(depth);
    segment.minutes = minutes;
    segment.run_time_min = plan.run_time_min;
    return true;
}

// Travels from from_depth to to_depth at the rate of its direction and
// records the segment; kind_up is the kind of a move up.
bool move(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale, DivePlan& plan,
          double from_depth, double to_depth, PlanSegmentKind kind_up)
{
    if (to_depth == from_depth)
        return true;
    const bool down = to_depth > from_depth;
    const double minutes
        = travel_minutes(std::fabs(to_depth - from_depth), down ? settings.descent_rate : settings.ascent_rate);
    travel(table, scale, plan.tissues, from_depth, to_depth, minutes);
    return add_segment(plan, down ? PlanSegmentKind::descent : kind_up, from_depth, to_depth, minutes);
}

// Whether a compartment's pressure is over the pressure it tolerates, both
// compared as stored, in single precision, as every other judgment of the
// model compares them.
bool over_tolerated(double pressure, double tolerated)
{
    return static_cast<float>(pressure) > static_cast<float>(tolerated);
}

// Whether compartment i, whose pressure at the end of a stop breathing
// inspired_fsw is over the tolerated pressure tolerated_fsw, can never fall
// to it there.
bool never_falls_to(double inspired_fsw, double tolerated_fsw)
{
    return inspired_fsw >= tolerated_fsw;
}

enum class StopWait { cleared, never_clears };

// Whole minutes at the stop at stop_depth, at least the least stop, after
// which every compartment tolerates the next stop's ambient pressure
// next_ambient_fsw with the factor g, judged on the tissues at the end of the
// stop.
StopWait stop_minutes(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                      const PlannerTissues& tissues, double stop_depth, double next_ambient_fsw, double g,
                      double& minutes)
{
    const double inspired = breathed_n2_pressure_fsw(scale, stop_depth);
    // A lower bound from the exact exponential: no compartment over what it
    // tolerates reaches it before t = half-time x log2((p - x) / (T - x)).
    double longest = 0.0;
    for (int i = 0; i < tissues.count; ++i) {
        const double pressure = tissues.n2_pressure_fsw[i];
        const double tolerated = planner_tolerated_fsw(table, i, next_ambient_fsw, g);
        if (pressure > tolerated && tolerated > inspired)
            longest = std::fmax(longest, table.half_time[i] * std::log2((pressure - inspired) / (tolerated - inspired)));
    }
    minutes = std::fmax(std::ceil(settings.min_stop_min), std::floor(longest) - 1.0);
    for (; minutes <= MAX_PLANNED_STOP_MIN; minutes += 1.0) {
        bool cleared = true;
        for (int i = 0; i < tissues.count && cleared; ++i) {
            const double share = closed_share(minutes, table.half_time[i]);
            const double pressure
                = pressure_after_ramp(tissues.n2_pressure_fsw[i], inspired, 0.0, minutes, table.half_time[i], share);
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

// The legs, each a travel at its rate and a stay; false when a leg is
// shorter than its travel or there are more legs than a plan takes.
bool plan_legs(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
               const PlannerLeg* legs, int leg_count, DivePlan& plan, double& depth)
{
    if (leg_count > MAX_PLANNER_LEGS) {
        plan.outcome = PlanOutcome::too_many_legs;
        return false;
    }
    depth = 0.0;
    for (int leg = 0; leg < leg_count; ++leg) {
        const double target = legs[leg].depth;
        const bool down = target > depth;
        const double travel_min
            = travel_minutes(std::fabs(target - depth), down ? settings.descent_rate : settings.ascent_rate);
        if (travel_min > legs[leg].minutes) {
            plan.outcome = PlanOutcome::leg_shorter_than_travel;
            plan.failed_leg = leg;
            return false;
        }
        move(table, settings, scale, plan, depth, target, PlanSegmentKind::ascent);
        const double stay_min = legs[leg].minutes - travel_min;
        if (stay_min > 0.0) {
            travel(table, scale, plan.tissues, target, target, stay_min);
            add_segment(plan, PlanSegmentKind::bottom, target, target, stay_min);
        }
        depth = target;
    }
    return true;
}

// From depth, ascend at the rate to the ceiling worked out with LOW, rounded
// deeper to the stop grid, and again from there while that lies shallower
// than the diver: where this ends is the first stop.
double find_first_stop(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       DivePlan& plan, double depth)
{
    const double start = depth;
    PlannerTissues& tissues = plan.tissues;
    for (double ceiling = rounded_low_ceiling(table, settings, scale, tissues); ceiling < depth;
         ceiling = rounded_low_ceiling(table, settings, scale, tissues)) {
        travel(table, scale, tissues, depth, ceiling, travel_minutes(depth - ceiling, settings.ascent_rate));
        depth = ceiling;
    }
    if (depth < start)
        add_segment(plan, PlanSegmentKind::ascent, start, depth, travel_minutes(start - depth, settings.ascent_rate));
    return depth;
}

// The stops from the first one up and the travel between them, to the surface.
bool plan_stops(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                DivePlan& plan)
{
    double stop = plan.first_stop;
    for (int depths = 1;; ++depths) {
        if (depths > MAX_PLANNED_STOPS) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        const double next = next_stop_above(settings, stop);
        const double g = planner_gradient_factor(settings.gradient, next, plan.first_stop);
        double minutes = 0.0;
        if (stop_minutes(table, settings, scale, plan.tissues, stop, ambient_pressure_fsw(scale, next), g, minutes)
            == StopWait::never_clears) {
            plan.outcome = PlanOutcome::stop_never_clears;
            return false;
        }
        if (minutes > 0.0) {
            travel(table, scale, plan.tissues, stop, stop, minutes);
            add_segment(plan, PlanSegmentKind::stop, stop, stop, minutes);
            ++plan.stop_count;
        }
        move(table, settings, scale, plan, stop, next, next > 0.0 ? PlanSegmentKind::ascent : PlanSegmentKind::final_ascent);
        if (!(next > 0.0))
            return true;
        stop = next;
    }
}

}  // namespace

PlannerScale planner_scale(const PlannerSettings& settings)
{
    PlannerScale scale;
    scale.surface_fsw = fsw_from_bar(settings.surface_pressure_bar);
    scale.fsw_per_depth_unit = settings.water_density_kg_per_l > 0.0
                                   ? fsw_per_metre(settings.water_density_kg_per_l) * settings.depth_unit_m
                                   : settings.depth_unit_m / METRES_PER_FOOT;
    scale.water_vapour_fsw = fsw_from_bar(settings.water_vapour_bar);
    // The same expression as the nitrogen fraction of the gas below the
    // surface: 21 % oxygen gives exactly 0.79.
    scale.breathed_n2_fraction = (PERCENT - settings.gas.oxygen_percent) / PERCENT;
    return scale;
}

double ambient_pressure_fsw(const PlannerScale& scale, double depth)
{
    return scale.surface_fsw + depth * scale.fsw_per_depth_unit;
}

double breathed_n2_pressure_fsw(const PlannerScale& scale, double depth)
{
    return (ambient_pressure_fsw(scale, depth) - scale.water_vapour_fsw) * scale.breathed_n2_fraction;
}

void saturate_planner_tissues(const CompartmentTable& table, const PlannerSettings& settings, PlannerTissues& tissues)
{
    const double surface_fsw = fsw_from_bar(settings.surface_pressure_bar);
    const double saturated = (surface_fsw - fsw_from_bar(settings.water_vapour_bar)) * settings.surface_n2_fraction;
    tissues.count = table.compartment_count;
    for (int i = 0; i < tissues.count; ++i)
        tissues.n2_pressure_fsw[i] = saturated;
}

void planner_tissues_from_table(const CompartmentTable& table, PlannerTissues& tissues)
{
    tissues.count = table.compartment_count;
    for (int i = 0; i < tissues.count; ++i)
        tissues.n2_pressure_fsw[i] = table.n2_pressure[i];
}

double closed_share(double minutes, double half_time_min)
{
    return 1.0 - std::pow(0.5, minutes / half_time_min);
}

double pressure_after_ramp(double pressure, double inspired_start, double inspired_rate, double minutes,
                           double half_time_min, double share)
{
    const double rate_constant = LN_2 / half_time_min;
    return pressure + (inspired_start - pressure) * share + inspired_rate * (minutes - share / rate_constant);
}

void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes)
{
    if (!(minutes > 0.0))
        return;
    const double inspired_start = breathed_n2_pressure_fsw(scale, from_depth);
    const double inspired_rate = (breathed_n2_pressure_fsw(scale, to_depth) - inspired_start) / minutes;
    for (int i = 0; i < tissues.count; ++i) {
        const double half_time = table.half_time[i];
        tissues.n2_pressure_fsw[i] = pressure_after_ramp(tissues.n2_pressure_fsw[i], inspired_start, inspired_rate,
                                                         minutes, half_time, closed_share(minutes, half_time));
    }
}

double travel_minutes(double distance, double rate)
{
    return rate > 0.0 ? distance / rate : 0.0;
}

double planner_tolerated_fsw(const CompartmentTable& table, int i, double ambient_fsw, double g)
{
    const double m_value = static_cast<double>(table.m_value_slope[i]) * (ambient_fsw - FSW_PER_ATM) + table.m_value[i];
    return ambient_fsw + g * (m_value - ambient_fsw);
}

double planner_gradient_factor(const GradientFactors& factors, double depth, double first_stop)
{
    const double high = high_fraction(factors);
    if (!(first_stop > 0.0))
        return high;
    const double low = low_fraction(factors);
    if (depth >= first_stop)
        return low;
    return high + (low - high) * (depth / first_stop);
}

bool passes_no_decompression_test(const CompartmentTable& table, const PlannerSettings& settings,
                                  const PlannerTissues& tissues, double depth)
{
    const PlannerScale scale = planner_scale(settings);
    PlannerTissues arrived = tissues;
    travel(table, scale, arrived, depth, 0.0, travel_minutes(depth, settings.ascent_rate));
    const double high = high_fraction(settings.gradient);
    for (int i = 0; i < arrived.count; ++i)
        if (over_tolerated(arrived.n2_pressure_fsw[i], planner_tolerated_fsw(table, i, scale.surface_fsw, high)))
            return false;
    return true;
}

int planner_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                double depth)
{
    const PlannerScale scale = planner_scale(settings);
    const double descent_min = travel_minutes(depth, settings.descent_rate);
    PlannerTissues descended = tissues;
    travel(table, scale, descended, 0.0, depth, descent_min);
    const auto passes = [&](double bottom_min) {
        PlannerTissues stayed = descended;
        travel(table, scale, stayed, depth, depth, bottom_min - descent_min);
        return passes_no_decompression_test(table, settings, stayed, depth);
    };

    const double first = std::ceil(descent_min);
    if (!passes(first))
        return 0;
    // Tissues saturated at the depth are the most any bottom time loads.
    PlannerTissues saturated = descended;
    for (int i = 0; i < saturated.count; ++i)
        saturated.n2_pressure_fsw[i] = breathed_n2_pressure_fsw(scale, depth);
    if (passes_no_decompression_test(table, settings, saturated, depth))
        return PLANNER_NO_LIMIT;
    // The bottom time passing is first + passing; double the step until it
    // fails, then halve the gap.
    constexpr double LONGEST = PLANNER_NO_LIMIT - 1;
    double passing = first;
    double failing = first + 1.0;
    while (passes(failing)) {
        passing = failing;
        if (failing >= LONGEST)
            return PLANNER_NO_LIMIT;
        failing = std::fmin(LONGEST, first + 2.0 * (failing - first));
    }
    while (failing - passing > 1.0) {
        const double middle = std::floor((passing + failing) / 2.0);
        (passes(middle) ? passing : failing) = middle;
    }
    return static_cast<int>(passing);
}

bool plan_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs, int leg_count,
               const PlannerTissues& start, DivePlan& plan)
{
    plan.outcome = PlanOutcome::planned;
    plan.failed_leg = -1;
    plan.decompression = false;
    plan.first_stop = 0.0;
    plan.run_time_min = 0.0;
    plan.stop_count = 0;
    plan.segment_count = 0;
    plan.tissues = start;
    const PlannerScale scale = planner_scale(settings);

    double depth = 0.0;
    if (!plan_legs(table, settings, scale, legs, leg_count, plan, depth))
        return false;
    if (passes_no_decompression_test(table, settings, plan.tissues, depth)) {
        move(table, settings, scale, plan, depth, 0.0, PlanSegmentKind::final_ascent);
        return true;
    }
    plan.decompression = true;
    plan.first_stop = find_first_stop(table, settings, scale, plan, depth);
    return plan_stops(table, settings, scale, plan);
}
