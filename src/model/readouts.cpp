/*
 * Computes both gradient readouts by two routes that meet in supersaturation_percent. The
 * planner's route sums nitrogen and helium and takes its pressures from the scale; the classic one
 * reads the table's nitrogen alone against a fixed 33 fsw surface. Each route runs once at the
 * depth and once at the surface on the same tissues, with no ascent worked out between.
 */
#include "model/readouts.h"

#include <cmath>

#include "model/surface_air.h"

namespace {
constexpr double PERCENT = 100.0;
// The gradient factor of the M-value itself, as a fraction.
constexpr double AT_M_VALUE = 1.0;

// (pressure - ambient) / (m_value - ambient) x 100 where the compartment is
// supersaturated and its M-value lies above the ambient pressure; else 0.
double supersaturation_percent(double pressure, double ambient, double m_value)
{
    const double room = m_value - ambient;
    // The negated comparisons also send a NaN to 0, and the second keeps the divisor above zero.
    if (!(pressure > ambient) || !(room > 0.0))
        return 0.0;
    // 50 fsw in the compartment, 40 ambient and an M-value of 60 give 10 / 20 x 100 = 50. Nothing
    // caps the result at 100.
    return (pressure - ambient) / room * PERCENT;
}

double classic_gradient_percent(const CompartmentTable& table, double depth_ft)
{
    const double ambient = depth_ft + FSW_PER_ATM;
    double largest = 0.0;
    for (int i = 0; i < table.compartment_count; ++i)
        largest = std::fmax(largest, supersaturation_percent(table.n2_pressure[i], ambient,
                                                             tolerated_pressure(table, i, depth_ft)));
    return largest;
}
}  // namespace

double gradient_percent(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                        double ambient_fsw)
{
    double largest = 0.0;
    for (int i = 0; i < tissues.count; ++i) {
        const double inert = tissues.n2_pressure_fsw[i] + tissues.he_pressure_fsw[i];
        // Asked for again at each ambient pressure, since the M-value moves with it.
        const double m_value = tissue_tolerated_fsw(table, scale, tissues, i, ambient_fsw, AT_M_VALUE);
        largest = std::fmax(largest, supersaturation_percent(inert, ambient_fsw, m_value));
    }
    return largest;
}

Readouts tissue_readouts(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                         double depth)
{
    Readouts readouts;
    readouts.gf99_percent = gradient_percent(table, scale, tissues, ambient_pressure_fsw(scale, depth));
    readouts.surface_gf_percent = gradient_percent(table, scale, tissues, scale.surface_fsw);
    return readouts;
}

Readouts classic_readouts(const CompartmentTable& table, float depth_ft)
{
    return {classic_gradient_percent(table, depth_ft), classic_gradient_percent(table, 0.0)};
}
