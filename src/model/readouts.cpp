#include "model/readouts.h"

#include <cmath>

namespace {
constexpr double PERCENT = 100.0;
// The gradient factor of the M-value itself, as a fraction.
constexpr double AT_M_VALUE = 1.0;
}  // namespace

double gradient_percent(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                        double ambient_fsw)
{
    double largest = 0.0;
    for (int i = 0; i < tissues.count; ++i) {
        const double inert = tissues.n2_pressure_fsw[i] + tissues.he_pressure_fsw[i];
        const double m_value = tissue_tolerated_fsw(table, scale, tissues, i, ambient_fsw, AT_M_VALUE);
        const double room = m_value - ambient_fsw;
        if (!(inert > ambient_fsw) || !(room > 0.0))
            continue;
        largest = std::fmax(largest, (inert - ambient_fsw) / room * PERCENT);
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
