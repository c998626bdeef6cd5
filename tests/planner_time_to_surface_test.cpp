// The time to surface on the screen under a planner's conventions never
// shows less than the ascent it stands for: it is rounded up to the whole
// minute, while the bottom time, the NDL, the surface interval and every
// duration of the classic screen keep their truncation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/status_lines.h"
#include "engine/planner_dive.h"
#include "test_support.h"

namespace {

RunState run_at(float bottom_time, float surface_interval)
{
    RunState run;
    run.units = units_of("m", 0.3048f);
    run.depth_ft = 40.0f / 0.3048f;
    run.bottom_time = bottom_time;
    run.surface_interval = surface_interval;
    return run;
}

std::string time_to_surface_text(bool planner, double minutes)
{
    static SampleView view;
    view = SampleView {};
    view.limit = {LimitKind::decompression, 0};
    view.ceiling = 6.0;
    view.time_to_surface = minutes;
    view.shown_time_to_surface = planner ? shown_time_to_surface(minutes) : minutes;
    StatusTexts texts;
    build_status_texts(run_at(20.7f, 0.0f), view, texts);
    return texts.time_to_surface;
}

TEST(PlannerTimeToSurface, RoundsUpUnderAPlannerOnly)
{
    const struct {
        bool planner;
        double minutes;
        const char* shown;
    } cases[] = {
        {true, 14.3, " Time to surface: 15 min"},
        {true, 14.0, " Time to surface: 14 min"},
        // What the sums of travels leave past a whole minute is no minute more.
        {true, 19.0 + 1e-9, " Time to surface: 19 min"},
        {true, 0.2, " Time to surface: 1 min"},
        {true, 60.5, " Time to surface: 1 h 1 m"},
        {true, INFINITY, " Time to surface: INF"},
        {false, 14.3, " Time to surface: 14 min"},
        {false, 60.5, " Time to surface: 60 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.planner ? "planner " : "classic ") + std::to_string(c.minutes));
        EXPECT_EQ(time_to_surface_text(c.planner, c.minutes), c.shown);
    }
}

// The bottom time, the NDL and the surface interval keep their truncation
// under a planner's conventions.
TEST(PlannerTimeToSurface, OtherDurationsKeepTheirTruncation)
{
    static SampleView view;
    view = SampleView {};
    view.dose_shown = true;
    view.limit = {LimitKind::no_decompression, 12};
    StatusTexts texts;
    build_status_texts(run_at(20.7f, 3.9f), view, texts);
    EXPECT_EQ(std::string(texts.dive_line), "Dive: 1  Depth: 40.0 m  BT: 20 min  CNS 0% OTU 0");
    EXPECT_EQ(std::string(texts.limit_line), "NDL: 12 min  Sfc Int: 3 min");
}

}  // namespace
