// Per-sample work of the simulator's model side, for the shipped nine-
// compartment Workman model and a full table of 24 compartments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/planner_dive.h"
#include "model/ascent.h"
#include "model/compartments.h"
#include "model/limits.h"
#include "model/model_file.h"
#include "model/planner.h"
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

// ZH-L16B with compartment 1b, as zhl16b.model ships it (Buhlmann,
// Tauchmedizin, 2002).
constexpr char ZHL16B_MODEL[] = "surface-n2: 0.7902\n"
                                "columns: half-time a b\n"
                                "5 1.1696 0.5578\n8 1.0000 0.6514\n12.5 0.8618 0.7222\n18.5 0.7562 0.7825\n"
                                "27 0.6667 0.8126\n38.3 0.5600 0.8434\n54.3 0.4947 0.8693\n77 0.4500 0.8910\n"
                                "109 0.4187 0.9092\n146 0.3798 0.9222\n187 0.3497 0.9319\n239 0.3223 0.9403\n"
                                "305 0.2850 0.9477\n390 0.2737 0.9544\n498 0.2523 0.9602\n635 0.2327 0.9653\n";

struct PlannerModel {
    CompartmentTable table;
    ModelConstants constants;
};

PlannerModel zhl16b_model()
{
    PlannerModel model;
    char text[sizeof ZHL16B_MODEL];
    std::memcpy(text, ZHL16B_MODEL, sizeof text);
    FILE* file = fmemopen(text, sizeof text - 1, "r");
    float sample_period = 0.0f;
    ModelLoadError error;
    if (file == nullptr || !load_model(file, sample_period, model.table, model.constants, error))
        std::abort();
    std::fclose(file);
    return model;
}

// A whole plan with travel at the divers' planner settings: 45 m for 30
// minutes on EAN32 with gradient factors 40/80, from the descent to the
// arrival at the surface (five stops).
void BM_planner_plan(benchmark::State& state)
{
    const PlannerModel model = zhl16b_model();
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gas.oxygen_percent = 32.0;
    settings.gradient = {40.0, 80.0};
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    const PlannerLeg leg {45.0, 30.0};
    static DivePlan plan;
    for (auto _ : state) {
        plan_dive(model.table, settings, &leg, 1, start, plan);
        benchmark::DoNotOptimize(plan.run_time_min);
    }
}

// The NDL column of a --planner screen: 9 to 42 m by 3.
void BM_planner_ndl_table(benchmark::State& state)
{
    const PlannerModel model = zhl16b_model();
    const PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    for (auto _ : state)
        for (double depth_m = 9.0; depth_m <= 42.0; depth_m += 3.0)
            benchmark::DoNotOptimize(planner_ndl(model.table, settings, start, depth_m));
}

// What a --planner screen works out every sample in decompression: the NDL
// of every axis row, the LOW ceiling and the ascent plan of the time to
// surface, after 40 m for 20 minutes at GF 30/85 (ZH-L16B, eleven rows 6 m
// apart).
void BM_planner_view(benchmark::State& state)
{
    const PlannerModel model = zhl16b_model();
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {30.0, 85.0};
    static PlannerDive dive;
    start_planner_dive(dive, model.table, settings);
    append_planner_leg(dive, 40.0, 20.0);
    advance_planner_dive(dive, model.table, 20.0);
    const AxisRows axis {NDL_ROWS, 6.0f, 1.0f / 0.3048f};
    static SampleView view;
    for (auto _ : state) {
        compute_planner_view(dive, model.table, axis, view);
        benchmark::DoNotOptimize(view.time_to_surface);
    }
}

}  // namespace

BENCHMARK(BM_planner_plan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_planner_ndl_table)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_planner_view)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_update_compartments)->Arg(9)->Arg(24);
BENCHMARK(BM_evaluate_limits)->Arg(9)->Arg(24);
BENCHMARK(BM_redraw_model_side)->Arg(9)->Arg(24);
BENCHMARK(BM_time_to_surface)->Args({9, 10})->Args({24, 10})->Args({9, 1})->Args({24, 1});
BENCHMARK(BM_time_to_surface_absurd)->Arg(9)->Arg(24);
