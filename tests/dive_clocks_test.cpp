// The dive clocks, the keys read during a leg, the order of one sample's
// update and its key, and the conversions of a typed
// or replayed leg into samples and feet.

#include <curses.h>  // KEY_LEFT and KEY_RIGHT: function keys the poll passes on as they come
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "state/run_keys.h"
#include "common/leg_length.h"
#include "engine/sample_engine.h"
#include "state/run_state.h"

namespace {

struct Clocks {
    int16_t dive_number;
    float bottom_time;
    float surface_interval;
};

struct ClockCase {
    const char* name;
    Clocks before;
    float depth_ft;
    Clocks after;
};

TEST(DiveClocks, OneSampleOfOneMinute)
{
    const ClockCase cases[] = {
        {"at depth during a dive", {1, 10, 0}, 60.0f, {1, 11, 0}},
        {"just below 3 ft is at depth", {1, 10, 0}, 3.01f, {1, 11, 0}},
        {"3.0 ft is the surface", {1, 10, 0}, 3.0f, {1, 10, 1}},
        {"the surface itself", {2, 10, 4}, 0.0f, {2, 10, 5}},
        {"above the surface counts as the surface", {1, 10, 2}, -5.0f, {1, 10, 3}},
        {"interval of 4 joins the dive", {1, 10, 4}, 20.0f, {1, 15, 0}},
        {"interval of 4.9 joins the dive", {1, 10, 4.9f}, 20.0f, {1, 15.9f, 0}},
        {"interval of exactly 5 starts a new dive", {1, 10, 5}, 20.0f, {2, 1, 0}},
        {"interval of 6 starts a new dive", {3, 10, 6}, 20.0f, {4, 1, 0}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunState run;
        run.sample_period = 1.0f;
        run.dive_number = c.before.dive_number;
        run.bottom_time = c.before.bottom_time;
        run.surface_interval = c.before.surface_interval;
        run.depth_ft = c.depth_ft;
        advance_dive_clocks(run);
        EXPECT_EQ(run.dive_number, c.after.dive_number);
        EXPECT_FLOAT_EQ(run.bottom_time, c.after.bottom_time);
        EXPECT_FLOAT_EQ(run.surface_interval, c.after.surface_interval);
    }
}

// Runs the clocks through one sample per depth from the start of a run.
RunState run_through(const std::vector<float>& depths, float sample_period)
{
    RunState run;
    run.sample_period = sample_period;
    for (float depth : depths) {
        run.depth_ft = depth;
        advance_dive_clocks(run);
    }
    return run;
}

TEST(DiveClocks, SurfaceStayAtTheStartOfARun)
{
    // More than 5 minutes at the surface first: the first descent is dive 2.
    const RunState long_stay = run_through({0, 0, 0, 0, 0, 0, 30, 30}, 1.0f);
    EXPECT_EQ(long_stay.dive_number, 2);
    EXPECT_EQ(long_stay.bottom_time, 2.0f);
    EXPECT_EQ(long_stay.surface_interval, 0.0f);

    // A shorter stay counts in the first dive's bottom time.
    const RunState short_stay = run_through({0, 0, 30, 30}, 1.0f);
    EXPECT_EQ(short_stay.dive_number, 1);
    EXPECT_EQ(short_stay.bottom_time, 4.0f);
}

TEST(DiveClocks, AdvanceBySamplePeriod)
{
    // Two-minute samples: 3 at depth, 2 at the surface (4 min, joined), 1 at
    // depth, then 3 at the surface (6 min) and a new dive.
    const RunState joined = run_through({40, 40, 40, 0, 0, 40}, 2.0f);
    EXPECT_EQ(joined.dive_number, 1);
    EXPECT_EQ(joined.bottom_time, 12.0f);

    const RunState new_dive = run_through({40, 40, 40, 0, 0, 0, 40}, 2.0f);
    EXPECT_EQ(new_dive.dive_number, 2);
    EXPECT_EQ(new_dive.bottom_time, 2.0f);
}

TEST(HandleKey, QuitEndsTheLegAndTheAutomaticAscent)
{
    RunState run;
    run.autodecompress = 1;
    run.samples_left = 17;
    run.depth_ft = 40.0f;
    handle_key(run, 'q');
    EXPECT_EQ(run.autodecompress, 0);
    EXPECT_EQ(run.samples_left, 0);
    EXPECT_EQ(run.depth_ft, 40.0f);
}

TEST(HandleKey, TSwitchesTheBarGraph)
{
    RunState run;
    handle_key(run, 't');
    EXPECT_EQ(run.graph_mode, 1);
    handle_key(run, 't');
    EXPECT_EQ(run.graph_mode, 0);
}

TEST(HandleKey, ArrowsMoveOneDepthStep)
{
    RunState feet;
    feet.depth_step = 5.0f;
    feet.depth_ft = 20.0f;
    handle_key(feet, ARROW_DOWN_KEY);
    EXPECT_EQ(feet.depth_ft, 25.0f);
    handle_key(feet, ARROW_UP_KEY);
    handle_key(feet, ARROW_UP_KEY);
    EXPECT_EQ(feet.depth_ft, 15.0f);

    // The up arrow at the surface goes above it: no lower bound.
    feet.depth_ft = 0.0f;
    handle_key(feet, ARROW_UP_KEY);
    EXPECT_EQ(feet.depth_ft, -5.0f);

    // Depths are held within 10000 ft either side of the surface.
    feet.depth_ft = 9998.0f;
    handle_key(feet, ARROW_DOWN_KEY);
    EXPECT_EQ(feet.depth_ft, 10000.0f);
    feet.depth_ft = -9998.0f;
    handle_key(feet, ARROW_UP_KEY);
    EXPECT_EQ(feet.depth_ft, -10000.0f);

    // Metres: a step of 5 m is 5 / 0.3048 = 16.4042 ft.
    RunState metres;
    metres.units.factor = 0.3048f;
    metres.depth_step = 5.0f;
    handle_key(metres, ARROW_DOWN_KEY);
    EXPECT_NEAR(metres.depth_ft, 16.404199, 1e-4);
    handle_key(metres, ARROW_UP_KEY);
    EXPECT_NEAR(metres.depth_ft, 0.0, 1e-5);
}

TEST(HandleKey, OtherKeysChangeNothing)
{
    for (int key : {NO_KEY, int {'Q'}, int {'T'}, int {'d'}, int {' '}, KEY_LEFT, KEY_RIGHT}) {
        RunState run;
        run.depth_step = 5.0f;
        run.depth_ft = 30.0f;
        run.samples_left = 3;
        run.autodecompress = 1;
        handle_key(run, key);
        EXPECT_EQ(run.depth_ft, 30.0f) << "key " << key;
        EXPECT_EQ(run.samples_left, 3) << "key " << key;
        EXPECT_EQ(run.autodecompress, 1) << "key " << key;
        EXPECT_EQ(run.graph_mode, 0) << "key " << key;
    }
}

TEST(LegSamples, DurationIsTruncatedToWholeSamples)
{
    const struct {
        double minutes;
        float sample_period;
        int16_t samples;
    } cases[] = {
        {20.0, 1.0f, 20},       {2.5, 1.0f, 2},         {0.99, 1.0f, 0},
        {5.0, 2.0f, 2},         {0.4, 0.5f, 0},         {3.0, 0.5f, 6},
        {-3.0, 1.0f, 0},        {32767.0, 1.0f, 32767}, {40000.0, 1.0f, 32767},
        {20.0, 0.0001f, 32767}, {1e300, 1.0f, 32767},   {std::numeric_limits<double>::quiet_NaN(), 1.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leg_samples(c.minutes, c.sample_period), c.samples)
            << c.minutes << " min at " << c.sample_period << " min per sample";
}

TEST(DepthToFeet, DividesByTheUnitFactorAndHoldsDepthsWithin10000Feet)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double depth;
        float factor;
        float feet;
    } cases[] = {
        {100.0, 1.0f, 100.0f},       {30.48, 0.3048f, 100.0f},
        {-5.0, 1.0f, -5.0f},         {10000.0, 1.0f, 10000.0f},
        {10001.0, 1.0f, 10000.0f},   {1e9, 1.0f, 10000.0f},
        {-1e9, 1.0f, -10000.0f},     {inf, 1.0f, 10000.0f},
        {-inf, 1.0f, -10000.0f},     {3048.0, 0.3048f, 10000.0f},
        {4000.0, 0.3048f, 10000.0f}, {std::numeric_limits<double>::quiet_NaN(), 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(depth_to_feet(c.depth, c.factor), c.feet) << c.depth << " at factor " << c.factor;
}

int down_arrow()
{
    return ARROW_DOWN_KEY;
}

int no_key()
{
    return NO_KEY;
}

TEST(AdvanceSample, ADepthKeyActsAfterTheSamplesUpdate)
{
    RunState run;
    run.sample_period = 1.0f;
    run.depth_step = 20.0f;
    CompartmentTable table;
    table.compartment_count = 1;
    table.half_time[0] = 5.0f;
    table.m_value[0] = 104.0f;
    table.uptake_factor[0] = uptake_factor_for(1.0f, 5.0f);
    saturate_at_surface(table);
    const float surface = static_cast<float>(SURFACE_N2);

    // The key pressed during a surface sample: this sample is still simulated
    // at the surface, and what it shows is already the new depth.
    advance_sample(run, table, down_arrow);
    EXPECT_EQ(run.depth_ft, 20.0f);
    EXPECT_EQ(run.inspired_n2, static_cast<float>(inspired_pressure(0.0)));
    EXPECT_EQ(table.n2_pressure[0], surface);
    EXPECT_EQ(run.surface_interval, 1.0f);
    EXPECT_EQ(run.sample_count, 1);

    // The compartments take the new depth from the next sample on.
    advance_sample(run, table, no_key);
    const float at_20_ft = static_cast<float>(inspired_pressure(20.0));
    EXPECT_EQ(run.inspired_n2, at_20_ft);
    EXPECT_EQ(table.n2_pressure[0], pressure_after_sample(surface, at_20_ft, table.uptake_factor[0]));
}

}  // namespace
