// Gradient factors: the -g setting, the factor by depth, the limits and stops
// they give, and the invariants that tie them to the model without them.
//
// Worked example (also in docs/models.md): compartment 1 of the Workman model
// with slopes (half-time 5 min, M0 104 fsw, slope 1.8) holds 125.56 fsw after
// 130 ft for 25 minutes on air. With -g 30:85 it tolerates at the surface
// 33 + 0.85 x 71 = 93.35 fsw. With LOW alone it tolerates
// 33 + 0.3 x 71 + (1 + 0.3 x 0.8) d = 54.3 + 1.24 d, so its ceiling with LOW
// is (125.56 - 54.3) / 1.24 = 57.5 ft and the first stop 60 ft. At 48 ft
// g = 0.85 - 0.55 x 48/60 = 0.41 and it tolerates
// 81 + 0.41 x (104 + 1.8 x 48 - 81) = 125.85 fsw; at 47 ft only 125.52 fsw:
// its ceiling is 48 ft.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/run_state.h"
#include "engine/sample_engine.h"
#include "model/ascent.h"
#include "model/compartments.h"
#include "model/gradient_factors.h"
#include "model/limits.h"
#include "test_support.h"

namespace {

GradientFactors factors(double low, double high)
{
    GradientFactors result;
    result.low_percent = low;
    result.high_percent = high;
    return result;
}

DecoSettings with_factors(double low, double high)
{
    DecoSettings settings;
    settings.gradient = factors(low, high);
    return settings;
}

LoadedModelFile shipped(const std::string& file_name)
{
    LoadedModelFile model;
    EXPECT_TRUE(load_model_from(kModelsDirectory + file_name, model));
    return model;
}

// The compartments after minutes one-minute samples at depth_ft on air.
CompartmentTable after_bottom(CompartmentTable table, int depth_ft, int minutes)
{
    const float inspired = static_cast<float>(inspired_pressure(depth_ft));
    for (int sample = 0; sample < minutes; ++sample)
        update_compartments(table, inspired);
    return table;
}

TEST(GradientFactors, SettingIsReadStrictly)
{
    const struct {
        const char* text;
        const char* reason;  // nullptr: accepted
        double low;
        double high;
    } cases[] = {
        {"30:85", nullptr, 30, 85},
        {"1:1", nullptr, 1, 1},
        {"100:100", nullptr, 100, 100},
        {"42.5:42.5", nullptr, 42.5, 42.5},
        {"85:30", "the factors must be percentages with 1 <= LOW <= HIGH <= 100", 0, 0},
        {"0:85", "the factors must be percentages with 1 <= LOW <= HIGH <= 100", 0, 0},
        {"30:101", "the factors must be percentages with 1 <= LOW <= HIGH <= 100", 0, 0},
        {"30", "expected LOW:HIGH", 0, 0},
        {"30:", "expected LOW:HIGH", 0, 0},
        {":85", "expected LOW:HIGH", 0, 0},
        {"30/85", "expected LOW:HIGH", 0, 0},
        {"30:85:1", "expected LOW:HIGH", 0, 0},
        {"30 :85", "expected LOW:HIGH", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        GradientFactors read = factors(50, 60);
        const char* reason = read_gradient_setting(c.text, read);
        if (c.reason == nullptr) {
            EXPECT_EQ(reason, nullptr) << reason;
            EXPECT_EQ(read.low_percent, c.low);
            EXPECT_EQ(read.high_percent, c.high);
        } else {
            ASSERT_NE(reason, nullptr);
            EXPECT_STREQ(reason, c.reason);
            EXPECT_EQ(read.low_percent, 50.0) << "changed by a refused setting";
        }
    }
    char text[GRADIENT_TEXT_SIZE];
    EXPECT_STREQ(gradient_text(text, factors(30, 85)), "30/85");
    EXPECT_STREQ(gradient_text(text, factors(42.5, 100)), "42.5/100");
}

TEST(GradientFactors, FactorRunsFromHighAtTheSurfaceToLowAtTheFirstStop)
{
    const struct {
        double depth_ft;
        float first_stop_ft;
        double g;
    } cases[] = {
        {0, 60, 0.85},  {30, 60, 0.575}, {48, 60, 0.41},
        {60, 60, 0.30}, {90, 60, 0.30},  // deeper than the first stop: LOW
        {20, 0, 0.85},                   // no first stop yet: HIGH
    };
    for (const auto& c : cases)
        EXPECT_NEAR(gradient_factor_at(factors(30, 85), c.depth_ft, c.first_stop_ft), c.g, 1e-12)
            << c.depth_ft << " ft, first stop " << c.first_stop_ft;
    EXPECT_FALSE(gradient_factors_in_force(factors(100, 100)));
    EXPECT_TRUE(gradient_factors_in_force(factors(99, 100)));
}

TEST(GradientFactors, LimitsUseHighAtTheSurface)
{
    // Compartment 1 of the Workman model alone, saturated at the surface, at
    // 100 ft: without factors its NDL is 31.03 min; with HIGH 85 its surface
    // limit is 93.35 fsw and its NDL 13.77 min.
    const CompartmentTable table = table_of({{5.0f, 104.0f, 26.07f}});
    const float at_100_ft = static_cast<float>(inspired_pressure(100.0));
    LimitState limits;
    EXPECT_EQ(evaluate_limits(table, at_100_ft, limits), 31);
    EXPECT_EQ(evaluate_limits(table, at_100_ft, limits, factors(30, 85)), 13);
    EXPECT_EQ(evaluate_limits(table, at_100_ft, limits, factors(85, 85)), 13) << "LOW plays no part in the NDL";
    EXPECT_EQ(surface_limit(table, 0, factors(30, 85)), 93.35f);
    EXPECT_EQ(surface_limit(table, 0, factors(100, 100)), 104.0f);

    // 94 fsw: within the M-value but beyond HIGH's limit, decompression is required.
    const CompartmentTable loaded = table_of({{5.0f, 104.0f, 94.0f}});
    EXPECT_GE(evaluate_limits(loaded, SURFACE_N2, limits), 0);
    EXPECT_LT(evaluate_limits(loaded, SURFACE_N2, limits, factors(30, 85)), 0);
    EXPECT_GT(limits.max_ceiling, 0);
}

TEST(GradientFactors, WorkedExampleOfTheCeiling)
{
    CompartmentTable table = shipped("usn-workman-1965-slopes.model").table;
    table = after_bottom(table, 130, 25);
    EXPECT_NEAR(table.n2_pressure[0], 125.56, 0.005);

    CompartmentTable first_alone = table;
    first_alone.compartment_count = 1;
    LimitState limits;
    EXPECT_LT(evaluate_limits(first_alone, SURFACE_N2, limits, factors(30, 85)), 0);
    EXPECT_EQ(limits.gf_first_stop_ft, 60.0f);
    EXPECT_EQ(limits.max_ceiling, 48);
    EXPECT_TRUE(tolerates_with_factor(first_alone, 0, table.n2_pressure[0], 48, 0.41));
    EXPECT_FALSE(tolerates_with_factor(first_alone, 0, table.n2_pressure[0], 47, 0.85 - 0.55 * 47 / 60));

    // The whole model: the first stop found with LOW stays where the deepest
    // ceiling put it, also when a later call finds a shallower one.
    evaluate_limits(table, SURFACE_N2, limits, factors(30, 85));
    EXPECT_EQ(limits.gf_first_stop_ft, 60.0f);
    limits.gf_first_stop_ft = 90.0f;
    evaluate_limits(table, SURFACE_N2, limits, factors(30, 85));
    EXPECT_EQ(limits.gf_first_stop_ft, 90.0f);
}

// The closing figures of docs/models.md: the Workman model, 130 ft for 25 minutes,
// with its published slopes and with a slope of 1.0, on air, on EAN32 and
// with -g 30:85 (and both). Each stop is the depth and its whole minutes.
TEST(GradientFactors, WorkmanModelAfter130FeetFor25Minutes)
{
    struct Stop {
        float depth_ft;
        double minutes;
    };
    const struct {
        const char* model;
        double oxygen_percent;
        GradientFactors factors;
        int16_t max_ceiling;
        double minutes;
        std::vector<Stop> stops;
    } cases[] = {
        {"usn-workman-1965-slopes.model", 21, {}, 15, 14, {{15, 2}, {10, 2}, {5, 10}}},
        {"usn-workman-1965-slopes.model", 32, {}, 5, 2, {{5, 2}}},
        {"usn-workman-1965-slopes.model",
         21,
         factors(30, 85),
         48,
         26,
         {{50, 1}, {35, 1}, {30, 1}, {25, 1}, {20, 1}, {15, 3}, {10, 5}, {5, 13}}},
        {"usn-workman-1965-slopes.model", 32, factors(30, 85), 28, 9, {{30, 1}, {20, 1}, {15, 1}, {10, 1}, {5, 5}}},
        {"usn-workman-1965.model", 21, {}, 23, 14, {{25, 1}, {20, 1}, {15, 1}, {10, 3}, {5, 8}}},
        {"usn-workman-1965.model", 32, {}, 8, 3, {{10, 1}, {5, 2}}},
        {"usn-workman-1965.model",
         21,
         factors(30, 85),
         68,
         31,
         {{70, 1}, {60, 1}, {45, 1}, {40, 1}, {35, 1}, {30, 1}, {25, 1}, {20, 3}, {15, 3}, {10, 8}, {5, 10}}},
        {"usn-workman-1965.model", 32, factors(30, 85), 52, 10, {{55, 1}, {35, 1}, {25, 1}, {20, 1}, {10, 2}, {5, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + std::to_string(c.oxygen_percent) + " % oxygen");
        DecoSettings settings;
        settings.gas.oxygen_percent = c.oxygen_percent;
        settings.gradient = c.factors;
        CompartmentTable table = shipped(c.model).table;
        const float inspired = static_cast<float>(inspired_pressure(130, settings.gas));
        for (int sample = 0; sample < 25; ++sample)
            update_compartments(table, inspired);
        LimitState limits;
        evaluate_limits(table, inspired, limits, settings.gradient);
        EXPECT_EQ(limits.max_ceiling, c.max_ceiling);
        AscentSchedule schedule;
        EXPECT_EQ(time_to_surface(table, limits.max_ceiling, 1.0f, settings, limits.gf_first_stop_ft, &schedule),
                  c.minutes);
        ASSERT_EQ(schedule.stop_count, static_cast<int>(c.stops.size()));
        for (int k = 0; k < schedule.stop_count; ++k) {
            EXPECT_EQ(schedule.depth_ft[k], c.stops[k].depth_ft) << "stop " << k;
            EXPECT_EQ(schedule.wait_min[k], c.stops[k].minutes) << "stop at " << c.stops[k].depth_ft << " ft";
        }
    }
}

// ---- Invariants over a grid of dives ----

const char* const INVARIANT_MODELS[]
    = {"usn-workman-1965-slopes.model", "zhl16a-slopes.model", "haldane-1908-slopes.model", "usn-workman-1965.model"};

struct GridDive {
    int depth_ft;
    int minutes;
};
const GridDive GRID_DIVES[] = {{60, 60}, {80, 40}, {100, 25}, {130, 25}, {160, 15}, {200, 20}};

// Depths of the NDL rows compared, feet.
const int ROW_DEPTHS_FT[] = {0, 20, 40, 60, 80, 100, 120, 150, 200};

// Everything a redraw shows from the limits at one sample.
struct Evaluation {
    std::vector<int16_t> row_limits;
    int16_t max_ceiling = 0;
    double time_to_surface_min = 0.0;
};

Evaluation evaluate(const CompartmentTable& table, LimitState& limits, const DecoSettings& settings)
{
    Evaluation result;
    for (int depth_ft : ROW_DEPTHS_FT)
        result.row_limits.push_back(evaluate_limits(table,
                                                    static_cast<float>(inspired_pressure(depth_ft, settings.gas)),
                                                    limits, settings.gradient));
    result.max_ceiling = limits.max_ceiling;
    if (limits.max_ceiling > 0)
        result.time_to_surface_min
            = time_to_surface(table, limits.max_ceiling, 1.0f, settings, limits.gf_first_stop_ft);
    return result;
}

// Runs a dive of the grid and then its automatic ascent, calling visit with
// the compartments after every sample.
template<typename Visit>
void run_dive(CompartmentTable table, const GridDive& dive, const DecoSettings& settings, Visit visit)
{
    LimitState limits;
    float depth_ft = static_cast<float>(dive.depth_ft);
    for (int sample = 0; sample < dive.minutes + 400; ++sample) {
        if (sample >= dive.minutes) {
            const AscentStep step = autodecompress_step(limits.max_ceiling, depth_ft);
            if (step.ascent_over)
                return;
            depth_ft = step.depth_ft;
        }
        update_compartments(table, static_cast<float>(inspired_pressure(depth_ft, settings.gas)));
        evaluate_limits(table, inspired_pressure(depth_ft, settings.gas), limits, settings.gradient);
        visit(table);
    }
}

TEST(GradientFactorsInvariants, FactorsOf100GiveExactlyTheResultsWithout)
{
    const DecoSettings plain;
    const DecoSettings hundred = with_factors(100, 100);
    for (const char* model : INVARIANT_MODELS) {
        const CompartmentTable table = shipped(model).table;
        for (const GridDive& dive : GRID_DIVES) {
            SCOPED_TRACE(std::string(model) + ", " + std::to_string(dive.depth_ft) + " ft");
            int samples = 0;
            run_dive(table, dive, plain, [&](const CompartmentTable& now) {
                LimitState with;
                LimitState without;
                const Evaluation a = evaluate(now, with, hundred);
                const Evaluation b = evaluate(now, without, plain);
                ASSERT_EQ(a.row_limits, b.row_limits);
                ASSERT_EQ(a.max_ceiling, b.max_ceiling);
                ASSERT_EQ(a.time_to_surface_min, b.time_to_surface_min);
                ASSERT_EQ(with.leading_compartment, without.leading_compartment);
                ++samples;
            });
            EXPECT_GT(samples, dive.minutes);
        }
    }
}

// -g G:G against the model transformed to M0' = 33 + G (M0 - 33) and
// slope' = 1 + G (slope - 1) without factors. Both tolerate the same pressure
// at every depth; only float rounding may tell them apart, by one minute or
// one foot at most. Over this grid (4 models x 3 factors x 6 dives, bottom and
// automatic ascent: 6,942 samples, each with 9 NDL rows, the ceiling and the
// time to surface while there is one) they agree everywhere. A wider sweep
// (5 factors, 36 dives with a steady ascent: 1,188,000 NDLs and ceilings,
// 42,927 times to surface) found a single time to surface one minute apart.
TEST(GradientFactorsInvariants, EqualFactorsMatchTheTransformedModel)
{
    int compared = 0;
    int differing = 0;
    for (const char* model : INVARIANT_MODELS) {
        const CompartmentTable table = shipped(model).table;
        for (double g_percent : {30.0, 60.0, 85.0}) {
            CompartmentTable transformed = table;
            for (int i = 0; i < table.compartment_count; ++i) {
                const double g = g_percent / 100.0;
                transformed.m_value[i] = static_cast<float>(33.0 + g * (table.m_value[i] - 33.0));
                transformed.m_value_slope[i] = static_cast<float>(1.0 + g * (table.m_value_slope[i] - 1.0));
            }
            const DecoSettings equal = with_factors(g_percent, g_percent);
            for (const GridDive& dive : GRID_DIVES) {
                SCOPED_TRACE(std::string(model) + ", G " + std::to_string(g_percent) + ", "
                             + std::to_string(dive.depth_ft) + " ft");
                run_dive(table, dive, equal, [&](const CompartmentTable& now) {
                    CompartmentTable now_transformed = transformed;
                    std::copy(std::begin(now.n2_pressure), std::end(now.n2_pressure),
                              std::begin(now_transformed.n2_pressure));
                    LimitState with;
                    LimitState without;
                    const Evaluation a = evaluate(now, with, equal);
                    const Evaluation b = evaluate(now_transformed, without, DecoSettings {});
                    for (std::size_t row = 0; row < a.row_limits.size(); ++row)
                        EXPECT_LE(std::abs(a.row_limits[row] - b.row_limits[row]), 1) << "row " << row;
                    EXPECT_LE(std::abs(a.max_ceiling - b.max_ceiling), 1);
                    EXPECT_LE(std::fabs(a.time_to_surface_min - b.time_to_surface_min), 1.0);
                    ++compared;
                    if (a.row_limits != b.row_limits || a.max_ceiling != b.max_ceiling
                        || a.time_to_surface_min != b.time_to_surface_min)
                        ++differing;
                });
            }
        }
    }
    EXPECT_EQ(compared, 6942);
    EXPECT_LE(differing, compared / 100) << "rounding should tell them apart rarely";
}

// Lowering LOW with HIGH fixed, at the end of the bottom time of each dive:
// the first stop (found with LOW) never gets shallower, and while it stays the
// same every depth gets a factor at most as large, so the time to surface
// never gets shorter.
TEST(GradientFactorsInvariants, LowerLowNeverGivesAShallowerFirstStop)
{
    int same_first_stop = 0;
    for (const char* model : INVARIANT_MODELS) {
        const CompartmentTable saturated = shipped(model).table;
        for (int depth_ft = 60; depth_ft <= 200; depth_ft += 20) {
            for (int minutes : {10, 20, 30, 45}) {
                const CompartmentTable table = after_bottom(saturated, depth_ft, minutes);
                const float inspired = static_cast<float>(inspired_pressure(depth_ft));
                for (double high : {70.0, 85.0, 100.0}) {
                    SCOPED_TRACE(std::string(model) + ", " + std::to_string(depth_ft) + " ft for "
                                 + std::to_string(minutes) + " min, HIGH " + std::to_string(high));
                    float previous_stop_ft = 0.0f;
                    double previous_minutes = 0.0;
                    for (double low = high; low >= 5.0; low -= 5.0) {
                        const DecoSettings settings = with_factors(low, high);
                        LimitState limits;
                        evaluate_limits(table, inspired, limits, settings.gradient);
                        const double to_surface
                            = time_to_surface(table, limits.max_ceiling, 1.0f, settings, limits.gf_first_stop_ft);
                        EXPECT_GE(limits.gf_first_stop_ft, previous_stop_ft) << "LOW " << low;
                        if (limits.gf_first_stop_ft == previous_stop_ft) {
                            EXPECT_GE(to_surface, previous_minutes) << "LOW " << low;
                            ++same_first_stop;
                        }
                        previous_stop_ft = limits.gf_first_stop_ft;
                        previous_minutes = to_surface;
                    }
                }
            }
        }
    }
    EXPECT_GT(same_first_stop, 2000);
}

// A deeper first stop flattens the factor's line, so a lower LOW can give the
// shallow stops a larger factor and the ascent a shorter time: 130 ft for 20
// minutes on the Workman model with slopes.
TEST(GradientFactorsInvariants, DeeperFirstStopCanShortenTheAscent)
{
    const CompartmentTable table = after_bottom(shipped("usn-workman-1965-slopes.model").table, 130, 20);
    const float inspired = static_cast<float>(inspired_pressure(130));
    const struct {
        double low;
        float first_stop_ft;
        int16_t max_ceiling;
        double minutes;
    } cases[] = {{20, 65, 54, 13}, {15, 75, 41, 12}};
    for (const auto& c : cases) {
        const DecoSettings settings = with_factors(c.low, 85);
        LimitState limits;
        evaluate_limits(table, inspired, limits, settings.gradient);
        EXPECT_EQ(limits.gf_first_stop_ft, c.first_stop_ft) << "LOW " << c.low;
        EXPECT_EQ(limits.max_ceiling, c.max_ceiling) << "LOW " << c.low;
        EXPECT_EQ(time_to_surface(table, limits.max_ceiling, 1.0f, settings, limits.gf_first_stop_ft), c.minutes)
            << "LOW " << c.low;
    }
}

TEST(GradientFactors, NewDiveForgetsTheFirstStop)
{
    RunState run;
    run.sample_period = 1.0f;
    run.depth_ft = 60.0f;
    run.limits.gf_first_stop_ft = 40.0f;
    run.surface_interval = 4.0f;
    advance_dive_clocks(run);
    EXPECT_EQ(run.dive_number, 1);
    EXPECT_EQ(run.limits.gf_first_stop_ft, 40.0f) << "a short interval joins the dive";
    run.surface_interval = 5.0f;
    advance_dive_clocks(run);
    EXPECT_EQ(run.dive_number, 2);
    EXPECT_EQ(run.limits.gf_first_stop_ft, 0.0f);
}

}  // namespace
