#include "model/sample_view.h"

#include "model/ascent.h"

float axis_row_depth_ft(int row_index, float depth_step, float factor)
{
    return static_cast<float>(row_index * static_cast<double>(depth_step) / factor);
}

int16_t limit_at_depth(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings)
{
    const float pressure = static_cast<float>(inspired_pressure(depth_ft, settings.gas));
    return evaluate_limits(table, pressure, limits, settings.gradient);
}

void evaluate_current_depth(const CompartmentTable& table, float inspired_n2, LimitState& limits, SampleView& view,
                            const DecoSettings& settings, float factor)
{
    view.limit = limit_of(evaluate_limits(table, inspired_n2, limits, settings.gradient));
    view.ceiling = limits.max_ceiling * static_cast<double>(factor);
}

void compute_sample_view(const CompartmentTable& table, float inspired_n2, const AxisRows& axis, float sample_period,
                         LimitState& limits, SampleView& view, const DecoSettings& settings, float depth_ft)
{
    const GradientFactors& factors = settings.gradient;
    evaluate_current_depth(table, inspired_n2, limits, view, settings, axis.factor);

    view.axis_row_count = axis.count < MAX_AXIS_ROWS ? axis.count : MAX_AXIS_ROWS;
    for (int row = 0; row < view.axis_row_count; ++row) {
        const float row_depth_ft = axis_row_depth_ft(row, axis.depth_step, axis.factor);
        const int16_t ndl = limit_at_depth(table, row_depth_ft, limits, settings);
        view.ndl_by_row[row] = ndl < 0 ? 0 : ndl;
        view.beyond_operating_depth_by_row[row]
            = settings.gas_set && beyond_operating_depth(settings.gas, row_depth_ft);
    }

    evaluate_limits(table, inspired_n2, limits, factors);
    view.leading_compartment = limits.leading_compartment;

    view.time_to_surface = view.limit.decompression()
        ? time_to_surface(table, limits.max_ceiling, sample_period, settings, limits.gf_first_stop_ft)
        : 0.0;
    view.shown_time_to_surface = view.time_to_surface;

    view.gas_shown = settings.gas_set;
    view.shown_gas = settings.gas;
    view.ppo2_atm = oxygen_pressure_atm(settings.gas, depth_ft);
    view.warning = SampleWarning {};
    if (settings.gas_set && beyond_operating_depth(settings.gas, depth_ft))
        view.warning = {SampleWarningKind::ppo2, view.ppo2_atm};
}

NdlRow ndl_row(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings)
{
    const int16_t limit = limit_at_depth(table, depth_ft, limits, settings);
    NdlRow row {limit < 0 ? static_cast<int16_t>(0) : limit};
    if (limit != NO_LIMIT)
        row.governing = limits.leading_compartment;
    return row;
}
