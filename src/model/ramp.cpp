#include "model/ramp.h"

#include <cmath>

#include "model/planner.h"

namespace {

// Inspired nitrogen pressure at depth_ft, fsw absolute, breathing what the
// diver breathes at inside_ft, a depth inside the stretch, so that a stretch
// that starts or ends at the surface breathes the gas of the water below it.
double inspired_on_stretch(const BreathingGas& gas, double depth_ft, double inside_ft)
{
    return inspired_pressure(depth_ft, gas, inside_ft);
}

// The inspired pressure at both ends of the stretch from start_ft to end_ft,
// each stored in single precision, and its rate over minutes (fsw a minute).
struct RampInspired {
    double start_fsw;
    double rate_fsw_per_min;
};

RampInspired ramp_inspired(const BreathingGas& gas, double start_ft, double end_ft, double minutes)
{
    const double inside_ft = (start_ft + end_ft) / 2.0;
    const double start_fsw = static_cast<float>(inspired_on_stretch(gas, start_ft, inside_ft));
    const double end_fsw = static_cast<float>(inspired_on_stretch(gas, end_ft, inside_ft));
    return {start_fsw, (end_fsw - start_fsw) / minutes};
}

// Whether the stretch passes through the surface from one gas to another.
bool changes_gas_at_surface(const BreathingGas& gas, double start_ft, double end_ft)
{
    return ((start_ft < 0.0 && end_ft > 0.0) || (start_ft > 0.0 && end_ft < 0.0))
        && nitrogen_fraction(gas, start_ft) != nitrogen_fraction(gas, end_ft);
}

// The stretch split at the surface: each part with its own share closed,
// the pressure carried in double precision from the first to the second.
void update_across_surface(CompartmentTable& table, const BreathingGas& gas, double start_ft, double end_ft,
                           double minutes)
{
    const double first_min = minutes * (std::fabs(start_ft) / std::fabs(end_ft - start_ft));
    const double second_min = minutes - first_min;
    const RampInspired first = ramp_inspired(gas, start_ft, 0.0, first_min);
    const RampInspired second = ramp_inspired(gas, 0.0, end_ft, second_min);
    for (int i = 0; i < table.compartment_count; ++i) {
        const double half_time = table.half_time[i];
        double pressure = table.n2_pressure[i];
        if (first_min > 0.0)
            pressure = pressure_after_ramp(pressure, first.start_fsw, first.rate_fsw_per_min, first_min, half_time,
                                           closed_share(first_min, half_time));
        if (second_min > 0.0)
            pressure = pressure_after_ramp(pressure, second.start_fsw, second.rate_fsw_per_min, second_min, half_time,
                                           closed_share(second_min, half_time));
        table.n2_pressure[i] = static_cast<float>(pressure);
    }
}

}  // namespace

void update_compartments_on_ramp(CompartmentTable& table, const BreathingGas& gas, float start_ft, float end_ft,
                                 float sample_period)
{
    const double minutes = sample_period;
    if (changes_gas_at_surface(gas, start_ft, end_ft)) {
        update_across_surface(table, gas, start_ft, end_ft, minutes);
        return;
    }
    const RampInspired inspired = ramp_inspired(gas, start_ft, end_ft, minutes);
    for (int i = 0; i < table.compartment_count; ++i)
        table.n2_pressure[i] = static_cast<float>(pressure_after_ramp(table.n2_pressure[i], inspired.start_fsw,
                                                                      inspired.rate_fsw_per_min, minutes,
                                                                      table.half_time[i], table.uptake_factor[i]));
}
