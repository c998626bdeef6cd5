// What a sample shows, worked out before anything is drawn: the order of the
// evaluations decides the marked compartment, and the status texts choose
// between the NDL and the ceiling by the sign of the limit alone.

#include "model/sample_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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

// The status lines' texts are their printf formats to the byte: "Dive: %d  "
// "Depth: %.1f %s" "  BT: %s" "  CNS %.0f%% OTU %.0f", "Ceiling: %.1f %s",
// each cut where the line's 128 bytes end, on the numbers whose rounding or
// form goes wrong most easily; the depth's place in the first line is the
// one its printf text takes.
TEST(StatusTexts, TheLinesAreTheirPrintfFormats)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        float depth_ft;
        float factor;
        const char* unit;
        double dose;  // CNS percent and OTU
        double ceiling;
    } cases[] = {
        {33.0f, 1.0f, "ft", 0.0, 10.0},
        {0.25f, 1.0f, "ft", 0.5, 0.25},  // ties to the even tenth and whole number
        {0.75f, 1.0f, "ft", 2.5, 0.75},
        {-0.0f, 1.0f, "ft", -0.0, -0.0},  // the sign of zero shows
        {-0.04f, 1.0f, "ft", -0.4, -0.04},
        {131.2336f, 0.3048f, "m", 99.5, 0.05},
        {10000.0f, 0.3048f, "fifteen letters", 12345.678, 3048.05},
        {33.0f, 1.0f, "ft", 1e300, 1e300},  // printf's own digits, cut at the end of the line
        {33.0f, 1.0f, "ft", nan, nan},
        {33.0f, 1.0f, "ft", -std::numeric_limits<double>::infinity(), 1e13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth_ft) + " " + c.unit + " " + std::to_string(c.dose));
        RunState run;
        run.dive_number = 3;
        run.depth_ft = c.depth_ft;
        run.units.factor = c.factor;
        std::snprintf(run.units.name, sizeof run.units.name, "%s", c.unit);
        run.bottom_time = 75.5f;
        SampleView view;
        view.dose_shown = true;
        view.cns_percent = c.dose;
        view.otu = c.dose;
        view.limit = limit_of(-1);
        view.ceiling = c.ceiling;
        view.shown_time_to_surface = 12.0;
        StatusTexts texts;
        build_status_texts(run, view, texts);

        // Formatted whole, then cut to the line's 127 characters.
        char whole[1024];
        const int depth_length = std::snprintf(whole, sizeof whole, "Depth: %.1f %s",
                                               static_cast<double>(run.depth_ft) * run.units.factor, run.units.name);
        const std::string depth = whole;
        std::snprintf(whole, sizeof whole, "Dive: 3  %s  BT: 1 h 15 m  CNS %.0f%% OTU %.0f", depth.c_str(), c.dose,
                      c.dose);
        EXPECT_EQ(std::string(texts.dive_line), std::string(whole).substr(0, LINE_BUFFER_SIZE - 1));
        EXPECT_EQ(texts.depth_start, 9);
        EXPECT_EQ(texts.depth_length, depth_length);
        std::snprintf(whole, sizeof whole, "Ceiling: %.1f %s", c.ceiling, run.units.name);
        EXPECT_EQ(std::string(texts.limit_line), std::string(whole).substr(0, LINE_BUFFER_SIZE - 1));
        EXPECT_STREQ(texts.time_to_surface, " Time to surface: 12 min");
    }
}

}  // namespace
