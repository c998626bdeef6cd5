#include "model/gas_plan.h"

#include <algorithm>
#include <cmath>

#include "model/planner.h"
#include "model/pressure_units.h"
#include "model/travel_rates.h"

static_assert(MAX_CYLINDERS == 1 + MAX_DECO_GASES, "a cylinder for the bottom gas and each decompression gas");

namespace {

// The Beattie-Bridgeman equation of state of one gas, in the units of its
// constants: kPa, m3/kmol, K.
struct BeattieBridgeman {
    double a0;  // kPa m6/kmol2
    double a;   // m3/kmol
    double b0;  // m3/kmol
    double b;   // m3/kmol
    double c;   // m3 K3/kmol
};

// Beattie and Bridgeman's constants (J. A. Beattie, O. C. Bridgeman, Proc.
// Am. Acad. Arts Sci. 63, 229 (1928)), as tabulated in Cengel and Boles,
// "Thermodynamics: An Engineering Approach", table 3-4.
constexpr BeattieBridgeman OXYGEN_CONSTANTS {151.0857, 0.02562, 0.04624, 0.004208, 4.80e4};
constexpr BeattieBridgeman NITROGEN_CONSTANTS {136.2315, 0.02617, 0.05046, -0.00691, 4.20e4};
constexpr BeattieBridgeman HELIUM_CONSTANTS {2.1886, 0.05984, 0.01400, 0.0, 40.0};

// The universal gas constant, kPa m3/(kmol K); kPa in a bar.
constexpr double GAS_CONSTANT = 8.314;
constexpr double KPA_PER_BAR = 100.0;
// Bisections of a molar volume or a pressure: each halves the interval.
constexpr int BISECTIONS = 100;
// Molar volumes the equation is solved between, m3/kmol: below a tenth of the
// co-volume b0 of every gas here, and far beyond the ideal gas at a tenth of
// a bar.
constexpr double LEAST_MOLAR_VOLUME = 0.001;
constexpr double MOST_MOLAR_VOLUME = 1.0e4;

// P = R T / v^2 x (1 - c / (v T^3)) x (v + B) - A / v^2, A = A0 (1 - a / v),
// B = B0 (1 - b / v); kPa.
double beattie_bridgeman_kpa(const BeattieBridgeman& k, double molar_volume, double kelvin)
{
    const double v = molar_volume;
    const double big_a = k.a0 * (1.0 - k.a / v);
    const double big_b = k.b0 * (1.0 - k.b / v);
    return GAS_CONSTANT * kelvin / (v * v) * (1.0 - k.c / (v * kelvin * kelvin * kelvin)) * (v + big_b)
        - big_a / (v * v);
}

// Z = P v / (R T) of one gas at absolute_bar, the molar volume found by
// bisection (the pressure falls as the volume grows over the whole range for
// these gases above their critical temperatures).
double gas_compressibility(const BeattieBridgeman& k, double absolute_bar, double kelvin)
{
    const double kpa = absolute_bar * KPA_PER_BAR;
    double low = LEAST_MOLAR_VOLUME;
    double high = MOST_MOLAR_VOLUME;
    for (int i = 0; i < BISECTIONS; ++i) {
        const double middle = (low + high) / 2.0;
        if (beattie_bridgeman_kpa(k, middle, kelvin) > kpa)
            low = middle;
        else
            high = middle;
    }
    return kpa * ((low + high) / 2.0) / (GAS_CONSTANT * kelvin);
}

// A segment ending within this many minutes of the end of the legs ends with
// them (the run time is a sum of the same minutes in another order).
constexpr double RUN_TIME_TOLERANCE_MIN = 1e-6;
// Share of a rounding step within which a value counts as a whole number of
// steps.
constexpr double ROUNDING_TOLERANCE = 1e-6;
constexpr double PERCENT = 100.0;
// Beyond any cylinder's pressure, bar: a bound of the search for one.
constexpr double MOST_GAUGE_BAR = 1000.0;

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

// How a cylinder's pressure and the litres it holds go together.
struct CylinderGas {
    const GasPlanSettings& gas;
    int c;
    const BreathingGas& mix;

    double litres_at(double gauge_bar) const { return cylinder_litres(gas, c, mix, gauge_bar); }
    double bar_holding(double litres) const { return cylinder_bar_holding(gas, c, mix, litres); }
};

// The use of the cylinder held: used_l litres from it in all, legs_used_l of
// them on the legs, min_gas_l the minimum gas it keeps; the bottom gas's
// cylinder (the first) turns by the plan's rule.
void settle_cylinder(const CylinderGas& held, double used_l, double legs_used_l, double min_gas_l, CylinderUse& use)
{
    const bool bottom = held.c == 0;
    const double start_bar = held.gas.cylinder[held.c].start_bar;
    use.start_l = held.litres_at(start_bar);
    use.used_l = used_l;
    use.emptied = used_l > use.start_l;
    // Emptied: what is used shown as the pressure that would hold it.
    use.left_bar = use.emptied ? 0.0 : held.bar_holding(use.start_l - used_l);
    use.used_bar = use.emptied ? held.bar_holding(used_l) : start_bar - use.left_bar;
    use.legs_end_bar = legs_used_l < use.start_l ? held.bar_holding(use.start_l - legs_used_l) : 0.0;
    use.min_gas_l = min_gas_l;
    use.min_gas_bar = held.bar_holding(min_gas_l);
    use.has_turn = bottom;
    if (bottom) {
        const double divisor = held.gas.turn == TurnRule::thirds ? 3.0 : 2.0;
        use.turn_bar = start_bar - (start_bar - use.min_gas_bar) / divisor;
        use.below_turn = use.legs_end_bar < use.turn_bar;
    }
    use.below_min_gas = use.emptied || use.left_bar < use.min_gas_bar;
    use.below_floor = use.emptied || use.left_bar < END_PRESSURE_FLOOR_BAR;
}

}  // namespace

double compressibility_factor(const BreathingGas& gas, double absolute_bar, double kelvin)
{
    const double oxygen = gas.oxygen_percent / PERCENT;
    const double helium = gas.helium_percent / PERCENT;
    const double nitrogen = 1.0 - oxygen - helium;
    double z = 0.0;
    if (oxygen > 0.0)
        z += oxygen * gas_compressibility(OXYGEN_CONSTANTS, absolute_bar, kelvin);
    if (nitrogen > 0.0)
        z += nitrogen * gas_compressibility(NITROGEN_CONSTANTS, absolute_bar, kelvin);
    if (helium > 0.0)
        z += helium * gas_compressibility(HELIUM_CONSTANTS, absolute_bar, kelvin);
    return z;
}

double real_gas_litres(double volume_l, const BreathingGas& gas, double gauge_bar)
{
    const double absolute_bar = gauge_bar + SEA_LEVEL_BAR;
    return volume_l
        * (absolute_bar / compressibility_factor(gas, absolute_bar, CYLINDER_KELVIN)
           - SEA_LEVEL_BAR / compressibility_factor(gas, SEA_LEVEL_BAR, CYLINDER_KELVIN));
}

double real_gas_pressure_bar(double volume_l, const BreathingGas& gas, double litres)
{
    // The litres held rise with the pressure; an upper bound far beyond
    // what the ideal law gives at that content.
    double low = 0.0;
    double high = 2.0 * litres / volume_l + MOST_GAUGE_BAR;
    for (int i = 0; i < BISECTIONS; ++i) {
        const double middle = (low + high) / 2.0;
        if (real_gas_litres(volume_l, gas, middle) < litres)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2.0;
}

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

double linear_segment_gas_l(const PlannerSettings& settings, const PlanSegment& segment, double sac_l_per_min)
{
    if (segment.gas == SURFACE_AIR_GAS || (!(segment.start_depth > 0.0f) && !(segment.depth > 0.0f)))
        return 0.0;
    return sac_l_per_min * segment_mean_ambient_bar(settings, segment) * segment.minutes;
}

double segment_gas_l(const PlannerSettings& settings, const PlanSegment& segment, double sac_l_per_min)
{
    if (segment.gas == SURFACE_AIR_GAS || (!(segment.start_depth > 0.0f) && !(segment.depth > 0.0f)))
        return 0.0;
    TravelStretches stretches;
    split_timed_travel(settings, segment.start_depth, segment.depth, segment.minutes, stretches);
    double litres = 0.0;
    for (int s = 0; s < stretches.count; ++s) {
        const TravelStretch& stretch = stretches.stretch[s];
        const double mid_depth = (stretch.from_depth + stretch.to_depth) / 2.0;
        litres += sac_l_per_min * ambient_bar_at(settings, mid_depth) * stretch.minutes;
    }
    return litres;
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
    const double problem_depth = legs_end_depth(plan, legs_end_min);
    for (int c = 0; c < MAX_CYLINDERS; ++c) {
        if (!gas.cylinder[c].present)
            continue;
        const double min_gas_l = minimum_gas_l(settings, gas, plan, legs_end_min, problem_depth, c);
        const CylinderGas held {gas, c, plan_gas(settings, c)};
        settle_cylinder(held, used_l[c], legs_used_l[c], min_gas_l, result.cylinder[c]);
    }
}

double cylinder_litres(const GasPlanSettings& gas, int c, const BreathingGas& mix, double gauge_bar)
{
    const double volume_l = gas.cylinder[c].volume_l;
    return gas.real_gas ? real_gas_litres(volume_l, mix, gauge_bar) : volume_l * gauge_bar;
}

double cylinder_bar_holding(const GasPlanSettings& gas, int c, const BreathingGas& mix, double litres)
{
    const double volume_l = gas.cylinder[c].volume_l;
    return gas.real_gas ? real_gas_pressure_bar(volume_l, mix, litres) : litres / volume_l;
}

double minimum_gas_l(const PlannerSettings& settings, const GasPlanSettings& gas, const DivePlan& plan,
                     double legs_end_min, double problem_depth, int c)
{
    double ascent_l[MAX_CYLINDERS] = {};
    ascent_litres(settings, gas, plan, legs_end_min, ascent_l);
    if (c != 0)
        return gas.min_gas_factor / 2.0 * ascent_l[c];
    const double problem_l
        = gas.problem_solving_min * gas.bottom_sac_l_per_min * ambient_bar_at(settings, problem_depth);
    return gas.min_gas_factor * (problem_l + ascent_l[0]);
}

double rounded_up(double value, double step)
{
    return std::ceil(value / step - ROUNDING_TOLERANCE) * step;
}

double rounded_down(double value, double step)
{
    return std::floor(value / step + ROUNDING_TOLERANCE) * step;
}
