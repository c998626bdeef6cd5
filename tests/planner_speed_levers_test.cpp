// The fast paths of the planner kernel against the slow ones they stand for:
// the shares a ShareCache keeps give the pressures of shares worked out
// afresh, bit for bit (whatever tables and minutes share one cache); an NDL
// search started from a hint gives the figure of the full search, whatever
// the hint; the ascent plan with kept shares is the plan worked out afresh;
// the CNS decay a run keeps for the minutes of a sample is decay_at_surface's.
//
// The states are those of a trimix dive on ZH-L16C (Tx18/45 at 40 m, EAN50
// from 21 m, oxygen from 6 m, the stops, a surface interval on air) and of an
// air dive on the Workman model, both in metres under the divers' planner set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/planner_dive.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "test_support.h"

namespace {

uint64_t bits_of(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

BreathingGas mixture(double oxygen, double helium, double limit)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen;
    gas.helium_percent = helium;
    gas.ppo2_limit_atm = limit;
    return gas;
}

struct Model {
    LoadedModelFile file;
    PlannerSettings settings;
};

// ZH-L16C on Tx18/45 with EAN50 from 21 m and oxygen from 6 m.
std::unique_ptr<Model> trimix_model()
{
    auto model = std::make_unique<Model>();
    EXPECT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model->file));
    model->settings = divers_planner_settings(model->file.constants, 1.0);
    model->settings.gas = mixture(18.0, 45.0, 1.4);
    model->settings.deco_gas[0] = {mixture(50.0, 0.0, DEFAULT_DECO_PPO2_ATM), 21.0};
    model->settings.deco_gas[1] = {mixture(100.0, 0.0, DEFAULT_DECO_PPO2_ATM), 6.0};
    model->settings.deco_gas_count = 2;
    model->settings.gradient = {30, 85};
    return model;
}

// The Workman model on air.
std::unique_ptr<Model> workman_air_model()
{
    auto model = std::make_unique<Model>();
    EXPECT_TRUE(load_model_from(kModelsDirectory + "usn-workman-1965.model", model->file));
    model->settings = divers_planner_settings(model->file.constants, 1.0);
    return model;
}

// A moment of a dive: the tissues, where the diver is and what is breathed.
struct Moment {
    PlannerTissues tissues;
    PlannerScale scale;
    double depth = 0.0;
    int gas = 0;
};

// A stretch of a dive: to a depth over minutes on a plan gas (-1: air).
struct Step {
    double to_depth;
    double minutes;
    int gas;
};

// The moments at the end of every minute (and of every part of a minute) of
// the stretches, worked out with travel and no kept shares.
std::vector<Moment> moments_of(const Model& model, const std::vector<Step>& steps)
{
    std::vector<Moment> moments;
    Moment now;
    saturate_planner_tissues(model.file.table, model.settings, now.tissues);
    now.scale = planner_scale(model.settings);
    for (const Step& step : steps) {
        now.gas = step.gas;
        breathe_gas(now.scale, step.gas < 0 ? BreathingGas {} : plan_gas(model.settings, step.gas));
        const double from = now.depth;
        for (double done = 0.0; done < step.minutes;) {
            const double minutes = std::min(1.0, step.minutes - done);
            const double start = from + (step.to_depth - from) * (done / step.minutes);
            done += minutes;
            now.depth = from + (step.to_depth - from) * (done / step.minutes);
            travel(model.file.table, now.scale, now.tissues, start, now.depth, minutes);
            moments.push_back(now);
        }
    }
    return moments;
}

// The trimix dive: down to 40 m, 23 min there, up to 21 m, EAN50 to 9 m and
// its stop, oxygen at 6 and 3 m, 2 hours on air at the surface in steps of
// 20 min, and a second dive.
std::vector<Step> trimix_dive()
{
    return {{40.0, 2.0, 0},   {40.0, 23.0, 0}, {21.0, 1.9, 0},  {9.0, 1.2, 1},  {9.0, 1.0, 1},
            {6.0, 0.3, 1},    {6.0, 3.0, 2},   {3.0, 0.3, 2},   {3.0, 7.0, 2},  {0.0, 0.3, 2},
            {0.0, 120.0, -1}, {30.0, 1.5, 0},  {30.0, 20.0, 0}, {15.0, 1.5, 0}, {15.0, 5.0, 1}};
}

// An air dive: 30 m for 30 min, up to 9 m, 3 m, the surface.
std::vector<Step> air_dive()
{
    return {{30.0, 1.5, 0}, {30.0, 28.5, 0}, {9.0, 2.1, 0}, {9.0, 4.0, 0},
            {3.0, 0.6, 0},  {3.0, 10.0, 0},  {0.0, 0.3, 0}, {0.0, 60.0, -1}};
}

testing::AssertionResult same_tissues(const PlannerTissues& kept, const PlannerTissues& afresh)
{
    if (kept.count != afresh.count)
        return testing::AssertionFailure() << kept.count << " compartments against " << afresh.count;
    for (int i = 0; i < kept.count; ++i)
        if (bits_of(kept.n2_pressure_fsw[i]) != bits_of(afresh.n2_pressure_fsw[i])
            || bits_of(kept.he_pressure_fsw[i]) != bits_of(afresh.he_pressure_fsw[i]))
            return testing::AssertionFailure() << "compartment " << i + 1 << ": N2 " << kept.n2_pressure_fsw[i]
                                               << " against " << afresh.n2_pressure_fsw[i] << ", He "
                                               << kept.he_pressure_fsw[i] << " against " << afresh.he_pressure_fsw[i];
    return testing::AssertionSuccess();
}

TEST(PlannerSpeedLevers, KeptSharesMoveTheTissuesAsSharesWorkedOutAfresh)
{
    const std::unique_ptr<Model> trimix = trimix_model();
    const std::unique_ptr<Model> air = workman_air_model();
    // One cache for both tables: the Workman model's nitrogen half-times and
    // ZH-L16C's must not take each other's shares at the same minutes.
    auto shares = std::make_unique<ShareCache>();
    const Model* models[] = {trimix.get(), air.get()};
    for (int round = 0; round < 4; ++round) {
        // A half-time changed in place, at the same address, in the last
        // round.
        if (round == 3)
            air->file.table.half_time[4] *= 1.5f;
        for (const Model* model : models) {
            const std::vector<Moment> moments = moments_of(*model, model == trimix.get() ? trimix_dive() : air_dive());
            for (size_t m = 0; m < moments.size(); m += 7) {
                const Moment& moment = moments[m];
                // Repeated minutes, fractions, and more distinct minutes than
                // the cache has entries.
                const double minutes[]
                    = {1.0, 1.0, 0.3, 2.0, 1.0 / 3.0, 0.1 * (m % 13) + 0.05, 37.0 + round, 1.0 + m, 1e-9, 1e4};
                for (const double stretch_min : minutes) {
                    for (const double to_depth : {moment.depth, 0.0, 45.0}) {
                        PlannerTissues afresh = moment.tissues;
                        PlannerTissues kept = moment.tissues;
                        travel(model->file.table, moment.scale, afresh, moment.depth, to_depth, stretch_min);
                        travel_keeping({model->file.table, model->settings, moment.scale, shares.get()}, kept,
                                       moment.depth, to_depth, stretch_min);
                        ASSERT_TRUE(same_tissues(kept, afresh))
                            << model->file.table.compartment_count << " compartments, moment " << m << ", "
                            << stretch_min << " min to " << to_depth << " m";
                    }
                }
            }
        }
    }
}

// Every hint of a table of hints around the full search's figure, and the
// figure of the row a moment before.
std::vector<int> hints_around(int figure, int before)
{
    std::vector<int> hints = {NO_NDL_HINT, before, -1, 0, 1, PLANNER_NO_LIMIT - 2, PLANNER_NO_LIMIT};
    for (int off = -3; off <= 3; ++off)
        hints.push_back(figure + off);
    return hints;
}

void expect_hinted_ndl_is_the_full_search(const Model& model, const std::vector<Moment>& moments)
{
    constexpr int ROWS = 12;
    constexpr double ROW_STEP_M = 5.0;
    int before_row[ROWS];
    for (int& figure : before_row)
        figure = NO_NDL_HINT;
    int before_here = NO_NDL_HINT;
    auto shares = std::make_unique<ShareCache>();
    int searched = 0;
    int limited = 0;
    for (size_t m = 0; m < moments.size(); m += 2) {
        const Moment& now = moments[m];
        const PlannerTissues& tissues = now.tissues;
        const int here = planner_ndl_staying(model.file.table, model.settings, now.scale, tissues, now.depth);
        for (const int hint : hints_around(here, before_here))
            ASSERT_EQ(planner_ndl_staying({model.file.table, model.settings, now.scale, shares.get()}, tissues,
                                          now.depth, hint),
                      here)
                << "moment " << m << " at " << now.depth << " m, hint " << hint;
        before_here = here;
        for (int row = 0; row < ROWS; ++row) {
            const double depth = row * ROW_STEP_M;
            const int full = planner_ndl_after_travel({model.file.table, model.settings, now.scale, nullptr}, tissues,
                                                      now.depth, depth);
            for (const int hint : hints_around(full, before_row[row]))
                ASSERT_EQ(planner_ndl_after_travel({model.file.table, model.settings, now.scale, shares.get()},
                                                   tissues, now.depth, depth, hint),
                          full)
                    << "moment " << m << " at " << now.depth << " m, row " << depth << " m, hint " << hint;
            before_row[row] = full;
            ++searched;
            if (full > 0 && full < PLANNER_NO_LIMIT)
                ++limited;
        }
    }
    // The moments reach rows with a limit to search for, not only rows that
    // need decompression or have none.
    EXPECT_GT(limited, searched / 4);
}

TEST(PlannerSpeedLevers, NdlSearchFromAHintGivesTheFullSearchFigure)
{
    const std::unique_ptr<Model> trimix = trimix_model();
    expect_hinted_ndl_is_the_full_search(*trimix, moments_of(*trimix, trimix_dive()));
    const std::unique_ptr<Model> air = workman_air_model();
    expect_hinted_ndl_is_the_full_search(*air, moments_of(*air, air_dive()));
}

// The plan's outcome, segments and tissues, every figure in full.
std::string plan_text(const DivePlan& plan)
{
    std::string text = std::to_string(static_cast<int>(plan.outcome)) + " " + std::to_string(plan.stop_count) + "\n";
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        char row[160];
        std::snprintf(row, sizeof row, "%d %a %a %a %a %d\n", static_cast<int>(segment.kind),
                      static_cast<double>(segment.start_depth), static_cast<double>(segment.depth), segment.minutes,
                      segment.run_time_min, segment.gas);
        text += row;
    }
    return text;
}

TEST(PlannerSpeedLevers, AscentPlanWithKeptSharesIsThePlanWorkedOutAfresh)
{
    const std::unique_ptr<Model> models[] = {trimix_model(), workman_air_model()};
    auto shares = std::make_unique<ShareCache>();
    auto afresh = std::make_unique<DivePlan>();
    auto kept = std::make_unique<DivePlan>();
    int decompression = 0;
    for (const std::unique_ptr<Model>& model : models) {
        const bool trimix = model->settings.deco_gas_count > 0;
        const std::vector<Moment> moments = moments_of(*model, trimix ? trimix_dive() : air_dive());
        for (size_t m = 0; m < moments.size(); m += 3) {
            const Moment& now = moments[m];
            const int gas = now.gas < 0 ? 0 : now.gas;
            const bool planned = plan_ascent(model->file.table, model->settings, now.tissues, now.depth, gas, *afresh);
            ASSERT_EQ(plan_ascent(model->file.table, model->settings, now.tissues, now.depth, gas, *kept, shares.get()),
                      planned);
            ASSERT_EQ(plan_text(*kept), plan_text(*afresh)) << "moment " << m << " at " << now.depth << " m";
            ASSERT_TRUE(same_tissues(kept->tissues, afresh->tissues)) << "moment " << m;
            EXPECT_EQ(planner_first_stop({model->file.table, model->settings, now.scale, shares.get()}, now.tissues,
                                         now.depth),
                      planner_first_stop({model->file.table, model->settings, now.scale, nullptr}, now.tissues,
                                         now.depth));
            decompression += afresh->decompression ? 1 : 0;
        }
    }
    EXPECT_GT(decompression, 5);
}

TEST(PlannerSpeedLevers, RunAtTheSurfaceDecaysTheCnsAsDecayAtSurface)
{
    const std::unique_ptr<Model> model = trimix_model();
    const CompartmentTable& table = model->file.table;
    for (const double period : {1.0, 0.1, 3.0}) {
        auto planner = std::make_unique<PlannerDive>();  // on the heap: a PlannerDive is large
        start_planner_dive(*planner, table, model->settings);
        ASSERT_TRUE(append_planner_leg(*planner, 40.0, 20.0));
        ASSERT_TRUE(append_planner_leg(*planner, 0.0, 4.0));
        for (int sample = 0; sample < 30.0 / period; ++sample)
            advance_planner_dive(*planner, table, period);
        ASSERT_EQ(planner->depth, 0.0);
        ASSERT_GT(planner->dose.cns_percent, 0.0);
        OxygenDose expected = planner->dose;
        for (int sample = 0; sample < 50; ++sample) {
            decay_at_surface(expected, period);
            advance_planner_dive(*planner, table, period);
            ASSERT_EQ(bits_of(planner->dose.cns_percent), bits_of(expected.cns_percent))
                << "period " << period << ", sample " << sample;
        }
    }
}

}  // namespace
