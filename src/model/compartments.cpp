#include "model/compartments.h"

#include <cmath>

void saturate_at_surface(CompartmentTable& table)
{
    for (float& pressure : table.n2_pressure)
        pressure = static_cast<float>(SURFACE_N2);
}

double tolerated_pressure(const CompartmentTable& table, int i, double depth_ft)
{
    return depth_ft * static_cast<double>(table.m_value_slope[i]) + table.m_value[i];
}

float uptake_factor_for(float sample_period, float half_time)
{
    const double kept = std::pow(0.5, static_cast<double>(sample_period) / half_time);
    return static_cast<float>(1.0 - kept);
}

void update_compartments(CompartmentTable& table, float inspired_n2)
{
    for (int i = 0; i < table.compartment_count; ++i)
        table.n2_pressure[i] = pressure_after_sample(table.n2_pressure[i], inspired_n2, table.uptake_factor[i]);
}

double m_value_fraction(const CompartmentTable& table, int16_t i)
{
    const double loading = static_cast<double>(table.n2_pressure[i]) - table.surface_n2_fsw;
    const double margin = static_cast<double>(shown_allowance(table, i)) - table.surface_n2_fsw;
    return loading / margin;
}
