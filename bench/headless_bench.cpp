// The model work of the headless modes: an NDL table of 200 depths, and the
// plan of 200 ft for 60 minutes with its automatic ascent at a sample period
// of 0.01 minutes, for the shipped nine-compartment Workman model and a full
// table of 24 compartments.
#include <benchmark/benchmark.h>

#include <cmath>

#include "headless/plan_mode.h"
#include "reports/ndl_table.h"
#include "engine/dive_state.h"

namespace {

// Workman 1965 (NEDU Research Report 6-65), surface M-values in fsw absolute.
constexpr float WORKMAN_HALF_TIMES[] = {5, 10, 20, 40, 80, 120, 160, 200, 240};
constexpr float WORKMAN_M_VALUES[] = {104, 88, 72, 56, 54, 52, 51, 51, 50};

// The ladder of the table: 200 depths, 5 to 1000 ft.
constexpr int TABLE_DEPTHS = 200;
constexpr double TABLE_STEP_FT = 5.0;

void load_table(CompartmentTable& table, int count, float sample_period)
{
    for (int i = 0; i < count; ++i) {
        if (count == 9) {
            table.half_time[i] = WORKMAN_HALF_TIMES[i];
            table.m_value[i] = WORKMAN_M_VALUES[i];
        } else {
            // Half-times from 4 to about 700 minutes, M-values falling from
            // 110 to 45 fsw, the shape of the published sets.
            table.half_time[i] = static_cast<float>(4.0 * std::pow(1.25, i));
            table.m_value[i] = static_cast<float>(110.0 - 65.0 * i / (count - 1));
        }
        table.uptake_factor[i] = uptake_factor_for(sample_period, table.half_time[i]);
    }
    table.compartment_count = static_cast<int16_t>(count);
    saturate_at_surface(table);
}

void BM_ndl_table(benchmark::State& state)
{
    CompartmentTable table;
    load_table(table, static_cast<int>(state.range(0)), 1.0f);
    LimitState limits;
    const DecoSettings air;
    for (auto _ : state) {
        for (int row = 1; row <= TABLE_DEPTHS; ++row) {
            const NdlRow ndl = ndl_row(table, static_cast<float>(row * TABLE_STEP_FT), limits, air);
            benchmark::DoNotOptimize(ndl);
        }
    }
}

class CountedRows final : public PlanRows {
public:
    void add(const PlanRow& row) override { samples += row.samples; }
    long samples = 0;
};

// The whole simulation state, as the program holds it, outside the stack.
DiveState fresh;
DiveState simulation;
ProgramEnd program_end;

void BM_plan(benchmark::State& state)
{
    const float sample_period = 0.01f;
    fresh.run.sample_period = sample_period;
    load_table(fresh.compartments, static_cast<int>(state.range(0)), sample_period);
    PlanLegs legs;
    legs.leg[0] = {200.0f, 60.0};
    legs.count = 1;
    long samples = 0;
    for (auto _ : state) {
        simulation.run = fresh.run;
        simulation.compartments = fresh.compartments;
        CountedRows rows;
        PlanEnd end;
        run_plan(simulation, legs, rows, end, program_end);
        benchmark::DoNotOptimize(end.run_time_min);
        samples = rows.samples;
    }
    state.counters["samples"] = static_cast<double>(samples);
}

}  // namespace

BENCHMARK(BM_ndl_table)->Arg(9)->Arg(24);
BENCHMARK(BM_plan)->Arg(9)->Arg(24)->Unit(benchmark::kMillisecond);
