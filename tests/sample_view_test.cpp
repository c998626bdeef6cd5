// What a sample shows, worked out before anything is drawn: the order of the
// evaluations decides the marked compartment, and the status texts choose
// between the NDL and the ceiling by the sign of the limit alone.

#include "model/sample_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/status_lines.h"
#include "model/ascent.h"
#include "state/run_state.h"

namespace {

// Two compartments at surface saturation: a fast one with a high M-value,
// which governs deep, and a slow one with a low M-value, which governs in the
// shallows, where the fast one never reaches its M-value.
CompartmentTable fast_and_slow()
{
    CompartmentTable table;
    table.compartment_count = 2;
    table.half_time[0] = 5.0f;
    table.m_value[0] = 104.0f;
    table.half_time[1] = 240.0f;
    table.m_value[1] = 50.0f;
    for (int i = 0; i < 2; ++i)
        table.uptake_factor[i] = uptake_factor_for(1.0f, table.half_time[i]);
    saturate_at_surface(table);
    return table;
}

// Eleven rows 20 ft apart: the surface to 200 ft.
constexpr AxisRows AXIS {11, 20.0f, 1.0f};

TEST(ComputeSampleView, TheLastEvaluationAtTheCurrentDepthDecidesTheMarkedCompartment)
{
    struct Case {
        const char* name;
        float depth_ft;
        int16_t leading;
    };
    const std::vector<Case> cases = {
        // The deepest rows leave the fast compartment leading; at 40 ft the
        // slow one governs, and the final evaluation says so.
        {"the slow compartment governs here", 40.0f, 1},
        // At the surface none governs: the deepest row where one did decides.
        {"none governs here", 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompartmentTable table = fast_and_slow();
        LimitState limits;
        limits.leading_compartment = 1;
        SampleView view;
        compute_sample_view(table, static_cast<float>(inspired_pressure(c.depth_ft)), AXIS, 1.0f, limits, view);
        EXPECT_EQ(view.leading_compartment, c.leading);
        EXPECT_EQ(limits.leading_compartment, c.leading);
        EXPECT_EQ(view.axis_row_count, 11);
        EXPECT_EQ(view.ndl_by_row[0], NO_LIMIT);
        EXPECT_GT(view.ndl_by_row[10], 0);
        EXPECT_LT(view.ndl_by_row[10], view.ndl_by_row[2]);
    }
}

TEST(ComputeSampleView, DecompressionGivesTheCeilingAndTheTimeToSurface)
{
    CompartmentTable table = fast_and_slow();
    const float at_150_ft = static_cast<float>(inspired_pressure(150.0));
    for (int minute = 0; minute < 40; ++minute)
        update_compartments(table, at_150_ft);
    LimitState limits;
    SampleView view;
    compute_sample_view(table, at_150_ft, AXIS, 1.0f, limits, view);
    EXPECT_TRUE(view.limit.decompression());
    EXPECT_GT(limits.max_ceiling, 0);
    EXPECT_EQ(view.ceiling, limits.max_ceiling * static_cast<double>(AXIS.factor));
    EXPECT_EQ(view.time_to_surface, time_to_surface(table, limits.max_ceiling, 1.0f));
    EXPECT_GT(view.time_to_surface, 0.0);
    // Rows deep enough to need decompression show no limit at all.
    EXPECT_EQ(view.ndl_by_row[10], 0);
}

TEST(StatusTexts, OnlyANegativeLimitShowsTheCeiling)
{
    struct Case {
        int16_t limit;
        bool decompression;
        std::string limit_line;
        std::string time_to_surface;
    };
    const std::vector<Case> cases = {
        {NO_LIMIT, false, "NDL: INF  Sfc Int: 7 min", ""},
        {12, false, "NDL: 12 min  Sfc Int: 7 min", ""},
        // The limit reached but not passed is still an NDL, in normal video.
        {0, false, "NDL: 0 min  Sfc Int: 7 min", ""},
        {-1, true, "Ceiling: 10.0 ft", " Time to surface: 1 h 2 m"},
        {NEVER_CLEARS, true, "Ceiling: 10.0 ft", " Time to surface: 1 h 2 m"},
    };
    RunState run;
    run.dive_number = 2;
    run.depth_ft = 33.0f;
    run.bottom_time = 12.5f;
    run.surface_interval = 7.9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        SampleView view;
        view.limit = limit_of(c.limit);
        view.ceiling = 10.0;
        view.time_to_surface = 62.5;
        view.shown_time_to_surface = 62.5;
        StatusTexts texts;
        build_status_texts(run, view, texts);
        EXPECT_STREQ(texts.dive_line, "Dive: 2  Depth: 33.0 ft  BT: 12 min");
        EXPECT_EQ(texts.decompression, c.decompression);
        EXPECT_EQ(texts.limit_line, c.limit_line);
        EXPECT_EQ(texts.time_to_surface, c.time_to_surface);
    }
}

}  // namespace
