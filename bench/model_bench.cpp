// Per-sample work of the simulator's model side, for the shipped nine-
// compartment Workman model and a full table of 24 compartments.
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/ascent.h"
#include "model/compartments.h"
#include "model/limits.h"
#include "model/sample_view.h"

namespace {

// Workman 1965 (NEDU Research Report 6-65), surface M-values in fsw absolute.
constexpr float WORKMAN_HALF_TIMES[] = {5, 10, 20, 40, 80, 120, 160, 200, 240};
constexpr float WORKMAN_M_VALUES[] = {104, 88, 72, 56, 54, 52, 51, 51, 50};

// Rows of the NDL column on an 80x25 screen with nine compartments.
constexpr int NDL_ROWS = 11;
constexpr float DEPTH_STEP_FT = 20.0f;

CompartmentTable make_table(int count, float sample_period)
{
    CompartmentTable table;
    for (int i = 0; i < count; ++i) {
        if (count == 9) {
            table.half_time[i] = WORKMAN_HALF_TIMES[i];
            table.m_value[i] = WORKMAN_M_VALUES[i];
        } else {
            // A full table: half-times from 4 to about 700 minutes, M-values
            // falling from 110 to 45 fsw, the shape of the published sets.
            table.half_time[i] = static_cast<float>(4.0 * std::pow(1.25, i));
            table.m_value[i] = static_cast<float>(110.0 - 65.0 * i / (count - 1));
        }
        table.uptake_factor[i] = uptake_factor_for(sample_period, table.half_time[i]);
    }
    table.compartment_count = static_cast<int16_t>(count);
    saturate_at_surface(table);
    return table;
}

// A dive into decompression: depth_ft for minutes from surface saturation.
CompartmentTable decompression_table(int count, float sample_period, float depth_ft = 150.0f, float minutes = 40.0f)
{
    CompartmentTable table = make_table(count, sample_period);
    const float inspired = static_cast<float>(inspired_pressure(depth_ft));
    for (int sample = 0; sample < static_cast<int>(minutes / sample_period); ++sample)
        update_compartments(table, inspired);
    return table;
}

void BM_update_compartments(benchmark::State& state)
{
    CompartmentTable table = make_table(static_cast<int>(state.range(0)), 1.0f);
    const float inspired = static_cast<float>(inspired_pressure(100.0));
    for (auto _ : state) {
        update_compartments(table, inspired);
        benchmark::DoNotOptimize(table.n2_pressure[0]);
    }
}

void BM_evaluate_limits(benchmark::State& state)
{
    const CompartmentTable table = decompression_table(static_cast<int>(state.range(0)), 1.0f, 100.0f, 15.0f);
    LimitState limits;
    const float x = static_cast<float>(inspired_pressure(100.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate_limits(table, x, limits));
}

// Everything the model computes for one redraw while decompressing: the
// status evaluation, the NDL column, the final evaluation at the current depth
// and the time to surface.
void BM_redraw_model_side(benchmark::State& state)
{
    const CompartmentTable table = decompression_table(static_cast<int>(state.range(0)), 1.0f);
    LimitState limits;
    static SampleView view;
    const AxisRows axis {NDL_ROWS, DEPTH_STEP_FT, 1.0f};
    const float x = static_cast<float>(inspired_pressure(150.0));
    for (auto _ : state) {
        compute_sample_view(table, x, axis, 1.0f, limits, view);
        benchmark::DoNotOptimize(view.time_to_surface);
    }
}

void BM_time_to_surface(benchmark::State& state)
{
    const float sample_period = static_cast<float>(state.range(1)) / 10.0f;
    const CompartmentTable table = decompression_table(static_cast<int>(state.range(0)), sample_period, 200.0f, 60.0f);
    LimitState limits;
    evaluate_limits(table, static_cast<float>(inspired_pressure(200.0)), limits);
    for (auto _ : state)
        benchmark::DoNotOptimize(time_to_surface(table, limits.max_ceiling, sample_period));
}

// The worst the program accepts: a diver saturated at 10,000 ft with a tiny
// sample period.
void BM_time_to_surface_absurd(benchmark::State& state)
{
    const float sample_period = 0.01f;
    CompartmentTable table = make_table(static_cast<int>(state.range(0)), sample_period);
    for (int i = 0; i < table.compartment_count; ++i)
        table.n2_pressure[i] = static_cast<float>(inspired_pressure(10000.0));
    LimitState limits;
    evaluate_limits(table, table.n2_pressure[0], limits);
    for (auto _ : state)
        benchmark::DoNotOptimize(time_to_surface(table, limits.max_ceiling, sample_period));
}

}  // namespace

BENCHMARK(BM_update_compartments)->Arg(9)->Arg(24);
BENCHMARK(BM_evaluate_limits)->Arg(9)->Arg(24);
BENCHMARK(BM_redraw_model_side)->Arg(9)->Arg(24);
BENCHMARK(BM_time_to_surface)->Args({9, 10})->Args({24, 10})->Args({9, 1})->Args({24, 1});
BENCHMARK(BM_time_to_surface_absurd)->Arg(9)->Arg(24);
