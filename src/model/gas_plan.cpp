#include "model/gas_plan.h"

#include <algorithm>
#include <cmath>

#include "model/planner.h"
#include "model/pressure_units.h"

static_assert(MAX_CYLINDERS == 1 + MAX_DECO_GASES, "a cylinder for the bottom gas and each decompression gas");

namespace {

// A segment ending within this many minutes of the end of the legs ends with
// them (the run time is a sum of the same minutes in another order).
constexpr double RUN_TIME_TOLERANCE_MIN = 1e-6;
// Share of a rounding step within which a value counts as a whole number of
// steps.
constexpr double ROUNDING_TOLERANCE = 1e-6;

bool breathes_from_cylinder(const GasPlanSettings& gas, const PlanSegment& segment)
{
    return segment.gas >= 0 && segment.gas < MAX_CYLINDERS && gas.cylinder[segment.gas].present;
}

double ambient_bar_at(const PlannerSettings& settings, double depth)
{
    return bar_from_fsw(ambient_pressure_fsw(planner_scale(settings), depth));
}

// The litres the ascent breathes from each gas, the bottom gas only up to
// the first switch away from it.
void ascent_litres(const PlannerSettings& settings, const GasPlanSettings& gas, const DivePlan& plan,
                   double legs_end_min, double* litres)
{
    bool switched = false;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (on_the_legs(segment, legs_end_min) || segment.gas < 0 || segment.gas >= MAX_CYLINDERS)
            continue;
        switched = switched || segment.gas != 0;
        if (segment.gas == 0 && switched)
            continue;
        litres[segment.gas] += segment_gas_l(settings, segment, gas.deco_sac_l_per_min);
    }
}

// The depth at the end of the last leg: where the problem is solved.
double legs_end_depth(const DivePlan& plan, double legs_end_min)
{
    double depth = 0.0;
    for (int s = 0; s < plan.segment_count && on_the_legs(plan.segment[s], legs_end_min); ++s)
        depth = plan.segment[s].depth;
    return depth;
}

void settle_cylinder(const Cylinder& cylinder, double used_l, double legs_used_l, double min_gas_l, bool bottom,
                     TurnRule turn, CylinderUse& use)
{
    use.start_l = cylinder.volume_l * cylinder.start_bar;
    use.used_l = used_l;
    use.used_bar = used_l / cylinder.volume_l;
    use.emptied = used_l > use.start_l;
    use.left_bar = std::max(0.0, cylinder.start_bar - use.used_bar);
    use.legs_end_bar = std::max(0.0, cylinder.start_bar - legs_used_l / cylinder.volume_l);
    use.min_gas_l = min_gas_l;
    use.min_gas_bar = min_gas_l / cylinder.volume_l;
    use.has_turn = bottom;
    if (bottom) {
        const double divisor = turn == TurnRule::thirds ? 3.0 : 2.0;
        use.turn_bar = cylinder.start_bar - (cylinder.start_bar - use.min_gas_bar) / divisor;
        use.below_turn = use.legs_end_bar < use.turn_bar;
    }
    use.below_min_gas = cylinder.start_bar - use.used_bar < use.min_gas_bar;
    use.below_floor = cylinder.start_bar - use.used_bar < END_PRESSURE_FLOOR_BAR;
}

}  // namespace

bool plans_gas(const GasPlanSettings& settings)
{
    for (int c = 0; c < settings.cylinder_count && c < MAX_CYLINDERS; ++c)
        if (settings.cylinder[c].present)
            return true;
    return false;
}

double water_volume_from_rating_l(double rated_cuft, double rated_psi)
{
    return rated_cuft * LITRES_PER_CUBIC_FOOT / (rated_psi / PSI_PER_BAR);
}

bool on_the_legs(const PlanSegment& segment, double legs_end_min)
{
    return segment.run_time_min <= legs_end_min + RUN_TIME_TOLERANCE_MIN;
}

double segment_mean_ambient_bar(const PlannerSettings& settings, const PlanSegment& segment)
{
    const double mid_depth = (static_cast<double>(segment.start_depth) + static_cast<double>(segment.depth)) / 2.0;
    return ambient_bar_at(settings, mid_depth);
}

double segment_gas_l(const PlannerSettings& settings, const PlanSegment& segment, double sac_l_per_min)
{
    if (segment.gas == SURFACE_AIR_GAS || (!(segment.start_depth > 0.0f) && !(segment.depth > 0.0f)))
        return 0.0;
    return sac_l_per_min * segment_mean_ambient_bar(settings, segment) * segment.minutes;
}

double planned_segment_gas_l(const PlannerSettings& settings, const GasPlanSettings& gas, const PlanSegment& segment,
                             double legs_end_min)
{
    const double sac = on_the_legs(segment, legs_end_min) ? gas.bottom_sac_l_per_min : gas.deco_sac_l_per_min;
    return segment_gas_l(settings, segment, sac);
}

void plan_gas_use(const PlannerSettings& settings, const GasPlanSettings& gas, const DivePlan& plan,
                  double legs_end_min, GasPlan& result)
{
    result = GasPlan {};
    double used_l[MAX_CYLINDERS] = {};
    double legs_used_l[MAX_CYLINDERS] = {};
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (!breathes_from_cylinder(gas, segment))
            continue;
        const double litres = planned_segment_gas_l(settings, gas, segment, legs_end_min);
        used_l[segment.gas] += litres;
        if (on_the_legs(segment, legs_end_min))
            legs_used_l[segment.gas] += litres;
    }
    double ascent_l[MAX_CYLINDERS] = {};
    ascent_litres(settings, gas, plan, legs_end_min, ascent_l);
    const double problem_l = gas.problem_solving_min * gas.bottom_sac_l_per_min
                           * ambient_bar_at(settings, legs_end_depth(plan, legs_end_min));
    for (int c = 0; c < MAX_CYLINDERS; ++c) {
        if (!gas.cylinder[c].present)
            continue;
        const bool bottom = c == 0;
        const double min_gas_l
            = bottom ? gas.min_gas_factor * (problem_l + ascent_l[0]) : gas.min_gas_factor / 2.0 * ascent_l[c];
        settle_cylinder(gas.cylinder[c], used_l[c], legs_used_l[c], min_gas_l, bottom, gas.turn, result.cylinder[c]);
    }
}

double rounded_up(double value, double step)
{
    return std::ceil(value / step - ROUNDING_TOLERANCE) * step;
}

double rounded_down(double value, double step)
{
    return std::floor(value / step + ROUNDING_TOLERANCE) * step;
}
