#include "model/tissue_tolerance.h"

#include <cmath>

#include "model/pressure_units.h"

namespace {

constexpr double PERCENT = 100.0;

// Buhlmann's a (fsw) and b of compartment i weighted by its nitrogen and
// helium pressures (helium above 0).
struct WeightedCoefficients {
    double a_fsw;
    double b;
};

WeightedCoefficients weighted_coefficients(const HeliumCoefficients& helium, const PlannerTissues& tissues, int i)
{
    const double n2 = tissues.n2_pressure_fsw[i];
    const double he = tissues.he_pressure_fsw[i];
    const double inert = n2 + he;
    const double a_bar = (helium.n2_a_bar[i] * n2 + helium.he_a_bar[i] * he) / inert;
    const double b = (helium.n2_b[i] * n2 + helium.he_b[i] * he) / inert;
    return {fsw_from_bar(a_bar), b};
}

bool has_helium(const PlannerScale& scale, const PlannerTissues& tissues, int i)
{
    return scale.helium != nullptr && tissues.he_pressure_fsw[i] > 0.0;
}

// Depth (depth units) at which compartment i at pressure tolerates the
// ambient pressure with a factor g that does not change with depth: T(A, g)
// = A x (1 - g + g x slope) + g x (M-value - 33 x slope) solved for A; with
// helium, T(A, g) = A x (1 - g + g / b) + g x a with the weighted a and b.
double depth_tolerating(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                        int i, double g)
{
    if (has_helium(scale, tissues, i)) {
        const WeightedCoefficients weighted = weighted_coefficients(*scale.helium, tissues, i);
        const double ambient_fsw = (inert_pressure(tissues, i) - g * weighted.a_fsw) / (1.0 - g + g / weighted.b);
        return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
    }
    const double pressure = tissues.n2_pressure_fsw[i];
    const double slope = table.m_value_slope[i];
    const double rise = 1.0 - g + g * slope;
    const double ambient_fsw = (pressure - g * (static_cast<double>(table.m_value[i]) - FSW_PER_ATM * slope)) / rise;
    return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
}

// The ceiling (depth units) of tissues for a diver at depth: the deepest
// depth some compartment tolerates with the gradient factor of depth, for a
// first stop at first_stop.
double ceiling_at_depth(const TissueWork& work, const PlannerTissues& tissues, double depth, double first_stop)
{
    const double g = planner_gradient_factor(work.settings.gradient, depth, first_stop);
    double deepest = 0.0;
    for (int i = 0; i < tissues.count; ++i)
        deepest = std::fmax(deepest, depth_tolerating(work.table, work.scale, tissues, i, g));
    return deepest;
}

}  // namespace

double low_fraction(const GradientFactors& factors)
{
    return factors.low_percent / PERCENT;
}

double high_fraction(const GradientFactors& factors)
{
    return factors.high_percent / PERCENT;
}

double inert_pressure(const PlannerTissues& tissues, int i)
{
    return tissues.n2_pressure_fsw[i] + tissues.he_pressure_fsw[i];
}

bool over_tolerated(double pressure, double tolerated)
{
    return static_cast<float>(pressure) > static_cast<float>(tolerated);
}

double planner_tolerated_fsw(const CompartmentTable& table, int i, double ambient_fsw, double g)
{
    const double m_value = static_cast<double>(table.m_value_slope[i]) * (ambient_fsw - FSW_PER_ATM) + table.m_value[i];
    return ambient_fsw + g * (m_value - ambient_fsw);
}

double tissue_tolerated_fsw(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                            int i, double ambient_fsw, double g)
{
    if (!has_helium(scale, tissues, i))
        return planner_tolerated_fsw(table, i, ambient_fsw, g);
    const WeightedCoefficients weighted = weighted_coefficients(*scale.helium, tissues, i);
    const double m_value = weighted.a_fsw + ambient_fsw / weighted.b;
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

double planner_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       const PlannerTissues& tissues)
{
    const double low = low_fraction(settings.gradient);
    double deepest = 0.0;
    for (int i = 0; i < tissues.count; ++i)
        deepest = std::fmax(deepest, depth_tolerating(table, scale, tissues, i, low));
    return deepest;
}

double planner_loading_fraction(const CompartmentTable& table, const PlannerScale& scale,
                                const PlannerTissues& tissues, double surface_n2_fsw, int i)
{
    const double surface_limit = tissue_tolerated_fsw(table, scale, tissues, i, scale.surface_fsw, 1.0);
    return (inert_pressure(tissues, i) - surface_n2_fsw) / (surface_limit - surface_n2_fsw);
}

double planner_ceiling_for_first_stop(const TissueWork& work, const PlannerTissues& tissues, double depth,
                                      double first_stop)
{
    return ceiling_at_depth(work, tissues, depth, first_stop);
}
