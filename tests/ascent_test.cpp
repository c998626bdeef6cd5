// The staged ascent: first stop, time to surface and the automatic ascent.
//
// Stop waits were worked out separately by following the stops with
// single-precision pressures: wait = half_time / -0.6931 x
// -ln((stop pressure - tolerated) / (stop pressure - c)), where the stop's
// inspired pressure is (stop + 33) x 0.79 and the tolerated pressure is the
// next stop's depth plus the M-value.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/ascent.h"
#include "model/compartments.h"
#include "model/limits.h"
#include "test_support.h"

namespace {

TEST(FirstStop, IsTheCeilingRoundedUpToAMultipleOfFiveFeet)
{
    const struct {
        int16_t max_ceiling;
        float stop;
    } cases[] = {{0, 0.0f}, {1, 5.0f}, {5, 5.0f}, {6, 10.0f}, {10, 10.0f}, {11, 15.0f}, {20, 20.0f}, {23, 25.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(first_stop(c.max_ceiling), c.stop) << "ceiling " << c.max_ceiling;
}

// Half-time 20 min, M-value 40 fsw, 52 fsw in the compartment, 1-min samples.
const CompartmentValues SLOW_AT_52 = {20.0f, 40.0f, 52.0f, 0.034063670784235f};

TEST(TimeToSurface, StopsRunFromTheFirstStopUpTo5Feet)
{
    const CompartmentTable table = table_of({SLOW_AT_52});
    const struct {
        int16_t max_ceiling;
        double minutes;
        const char* stops;
    } cases[] = {
        {0, 0.0, "no stop"},
        {3, 23.0, "5 ft: 22.78 min -> 23"},
        {5, 23.0, "5 ft: 22.78 min -> 23"},
        {6, 27.0, "10 ft: 14.18 -> 15; 5 ft: 11.12 -> 12"},
        {10, 27.0, "10 ft: 14.18 -> 15; 5 ft: 11.12 -> 12"},
        {11, 28.0, "15 ft: 4.42 -> 5; 10 ft: 10.35 -> 11; 5 ft: 11.24 -> 12"},
        // At 20 ft the compartment already tolerates 15 ft (55 fsw): no wait.
        {16, 28.0, "20 ft: none; 15 ft: 5; 10 ft: 11; 5 ft: 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_to_surface(table, c.max_ceiling, 1.0f), c.minutes)
            << "ceiling " << c.max_ceiling << ", " << c.stops;
}

TEST(TimeToSurface, CompartmentPassedOverAtAStopStillChangesThere)
{
    // Fast: half-time 5, M-value 35, at 50 fsw; waits 7.05 min (8 samples)
    // at 10 ft. Slow: half-time 100, M-value 30.6, at 31.5 fsw; tolerates 5 ft
    // (35.6) so it is passed over at 10 ft, but it takes up nitrogen towards
    // 33.97 fsw during the fast one's wait and then needs 147.59 min (148) at
    // 5 ft. Alone it stays at 31.5 fsw and needs 135.16 min (136) at 5 ft.
    const CompartmentValues fast = {5.0f, 35.0f, 50.0f, 0.12944944202899933f};
    const CompartmentValues slow = {100.0f, 30.6f, 31.5f, 0.006907504517585039f};
    EXPECT_EQ(time_to_surface(table_of({fast, slow}), 10, 1.0f), 156.0);
    EXPECT_EQ(time_to_surface(table_of({slow}), 10, 1.0f), 136.0);
    EXPECT_EQ(time_to_surface(table_of({fast}), 10, 1.0f), 13.0);
}

TEST(TimeToSurface, EachWaitIsAWholeNumberOfSamples)
{
    // Two-minute samples, a single stop at 5 ft.
    const struct {
        const char* name;
        CompartmentValues compartment;
        double minutes;
    } cases[] = {
        {"3.1 min wait: 2 samples", {2.72f, 40.0f, 52.0f, 0.39930444955825806f}, 4.0},
        {"exactly 4.0 min wait: 2 samples", {3.5116865634918213f, 40.0f, 51.9984245300293f, 0.32616227865219116f}, 4.0},
        {"4.02 min wait: 3 samples", {3.53f, 40.0f, 52.0f, 0.32478082180023193f}, 6.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_to_surface(table_of({c.compartment}), 3, 2.0f), c.minutes) << c.name;
}

TEST(TimeToSurface, IsInfiniteWhenACompartmentCanNeverReachTheNextStop)
{
    // M-value 28 fsw: the surface tolerates 28, but the 5-ft stop breathes
    // 30.02, so a compartment above 30.02 never gets there.
    const struct {
        int16_t max_ceiling;
        float n2_pressure;
    } cases[] = {{3, 31.0f}, {12, 40.0f}};
    for (const auto& c : cases) {
        const double minutes
            = time_to_surface(table_of({SLOW_AT_52, {10.0f, 28.0f, c.n2_pressure, 0.06696701049804688f}}),
                              c.max_ceiling, 1.0f);
        EXPECT_TRUE(std::isinf(minutes) && minutes > 0) << "ceiling " << c.max_ceiling << ": " << minutes;
    }

    // The same compartment at 29.5 fsw, above the surface's 28 but below the
    // 30.02 it breathes at 5 ft, would not fall by waiting there: it is passed
    // over, and only the other compartment's 23 minutes count.
    EXPECT_EQ(time_to_surface(table_of({SLOW_AT_52, {10.0f, 28.0f, 29.5f, 0.06696701049804688f}}), 3, 1.0f), 23.0);
}

// At the 5-ft stop the diver breathes (5 + 33) x 0.79 = 30.02 fsw and a
// compartment must fall to its surface M-value; at 10 ft 33.97 fsw, and the
// tolerated pressure at 5 ft is the M-value + 5.
TEST(StopNeverClears, WhenTheBreathedNitrogenReachesTheToleratedPressure)
{
    const struct {
        const char* name;
        float stop_ft;
        float m_value;
        float n2_pressure;
        bool never_clears;
    } cases[] = {
        {"5 ft, M 30, above it", 5.0f, 30.0f, 35.0f, true},
        {"5 ft, M 30, above it but below the 30.02 breathed: rises", 5.0f, 30.0f, 30.01f, true},
        {"5 ft, M 30.02, exactly what is breathed", 5.0f, 30.02f, 35.0f, true},
        {"5 ft, M 30.03, just above what is breathed", 5.0f, 30.03f, 35.0f, false},
        {"5 ft, M 30, already tolerated", 5.0f, 30.0f, 30.0f, false},
        {"10 ft, M 30, tolerates 35 at 5 ft", 10.0f, 30.0f, 40.0f, false},
        {"10 ft, M 28.97, tolerates 33.97 at 5 ft", 10.0f, 28.97f, 40.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stop_never_clears(table_of({SLOW_AT_52, {10.0f, c.m_value, c.n2_pressure}}), c.stop_ft),
                  c.never_clears);
    }
    // The other compartment alone always clears.
    EXPECT_FALSE(stop_never_clears(table_of({SLOW_AT_52}), 5.0f));
}

TEST(TimeToSurface, LongestWaitAtEachStopGoverns)
{
    // A faster compartment (half-time 5, M-value 35, at 50 fsw) needs 3.85,
    // 3.64 and 1.49 min at 15, 10 and 5 ft: shorter than the slow one's waits
    // each time, so the total stays 5 + 11 + 12.
    const CompartmentValues fast = {5.0f, 35.0f, 50.0f, 0.12944944202899933f};
    EXPECT_EQ(time_to_surface(table_of({fast, SLOW_AT_52}), 11, 1.0f), 28.0);
    EXPECT_EQ(time_to_surface(table_of({SLOW_AT_52, fast}), 11, 1.0f), 28.0);
}

// A table of 24 compartments, each at n2_pressure fsw, with the uptake
// factors of a sample period of period_min minutes.
CompartmentTable absurd_table(float n2_pressure, double period_min)
{
    CompartmentTable table;
    for (int i = 0; i < MAX_COMPARTMENTS; ++i) {
        table.half_time[i] = 5.0f * (i + 1);
        table.m_value[i] = 40.0f + i;
        table.uptake_factor[i] = static_cast<float>(1.0 - std::pow(0.5, period_min / (5.0 * (i + 1))));
        table.n2_pressure[i] = n2_pressure;
    }
    table.compartment_count = MAX_COMPARTMENTS;
    return table;
}

// What bounds the work of absurd input is the budget of samples simulated one
// by one: the rest of each wait is applied in closed form.
TEST(TimeToSurface, AbsurdInputStaysWithinTheSteppedBudget)
{
    const CompartmentTable deep = absurd_table(26000.0f, 0.01);
    const CompartmentTable surface = absurd_table(static_cast<float>(SURFACE_N2), 0.01);
    // At a period of 0.00001 minutes the deep ascent is some 400 million
    // samples.
    const CompartmentTable tiny_period = absurd_table(26000.0f, 0.00001);

    AscentSchedule deep_work;
    AscentSchedule surface_work;
    AscentSchedule tiny_period_work;
    const double deep_minutes = time_to_surface(deep, INT16_MAX, 0.01f, DecoSettings {}, 0.0f, &deep_work);
    const double surface_minutes = time_to_surface(surface, INT16_MAX, 0.01f, DecoSettings {}, 0.0f, &surface_work);
    const double tiny_period_minutes
        = time_to_surface(tiny_period, INT16_MAX, 0.00001f, DecoSettings {}, 0.0f, &tiny_period_work);

    EXPECT_LE(deep_work.stepped_samples, MAX_STEPPED_SAMPLES);
    EXPECT_LE(tiny_period_work.stepped_samples, MAX_STEPPED_SAMPLES);
    // Every compartment tolerates every stop: 6554 stops, no wait.
    EXPECT_EQ(surface_minutes, 0.0);
    EXPECT_EQ(surface_work.stepped_samples, 0);
    // Worked out stop by stop at about 4168 minutes, mostly single samples
    // at the deep stops.
    EXPECT_NEAR(deep_minutes, 4168.0, 40.0);
    // The same ascent in nearly continuous time.
    EXPECT_NEAR(tiny_period_minutes, 4168.0, 80.0);
}

TEST(AutodecompressStep, EndsWhenNoCompartmentExceedsItsMValue)
{
    EXPECT_TRUE(autodecompress_step(0, 100.0f).ascent_over);
    EXPECT_TRUE(autodecompress_step(0, 5.0f).ascent_over);
    EXPECT_FALSE(autodecompress_step(1, 5.0f).ascent_over);
}

TEST(AutodecompressStep, MovesToTheFirstStopOrAtMost30FeetDeeper)
{
    const struct {
        int16_t max_ceiling;
        float depth_ft;
        float next_depth_ft;
    } cases[] = {
        // clang-format off
        {23, 100.0f, 25.0f},  // an ascent of any height takes one sample
        {20, 25.0f, 20.0f},
        {3, 5.0f, 5.0f},
        {20, 10.0f, 20.0f},   // 10 ft deeper
        {20, -10.0f, 20.0f},  // exactly 30 ft deeper
        {50, 10.0f, 40.0f},   // 40 ft deeper: 30 ft this sample
        {50, 19.5f, 49.5f},
        {5, -24.0f, 5.0f},
        {5, -40.0f, 0.0f},    // 30 ft deeper would still be above the surface
        {5, -100.0f, 0.0f},
        // clang-format on
    };
    for (const auto& c : cases) {
        const AscentStep step = autodecompress_step(c.max_ceiling, c.depth_ft);
        EXPECT_FALSE(step.ascent_over);
        EXPECT_EQ(step.depth_ft, c.next_depth_ft) << "ceiling " << c.max_ceiling << " from " << c.depth_ft;
    }
}

// The staged ascent in its plainest form: every sample simulated one by one
// and every compartment's wait computed with its logarithm.
double plain_time_to_surface(const CompartmentTable& table, int16_t max_ceiling, float sample_period)
{
    float working[MAX_COMPARTMENTS];
    for (int i = 0; i < table.compartment_count; ++i)
        working[i] = table.n2_pressure[i];
    double total = 0.0;
    float stop = static_cast<float>(std::ceil(max_ceiling / 5.0) * 5.0);
    float stop_pressure = static_cast<float>((stop + 33.0) * 0.79);
    float next_stop = static_cast<float>(stop - 5.0);
    while (next_stop >= 0.0f) {
        float longest = 0.0f;
        for (int i = 0; i < table.compartment_count; ++i) {
            const float tolerated = static_cast<float>(next_stop * 1.0 + table.m_value[i]);
            const float c = working[i];
            if (c <= tolerated || c <= stop_pressure)
                continue;
            const double remaining
                = 1.0 - (static_cast<double>(tolerated) - c) / (static_cast<double>(stop_pressure) - c);
            if (!(remaining > 0.0))
                return INFINITY;
            const float wait = static_cast<float>((table.half_time[i] / -0.6931) * std::log(remaining));
            longest = wait > longest ? wait : longest;
        }
        const float samples = static_cast<float>(std::ceil(static_cast<double>(longest) / sample_period));
        for (int step = 0; step < static_cast<int>(samples); ++step)
            for (int i = 0; i < table.compartment_count; ++i)
                working[i] = static_cast<float>(
                    working[i] + (static_cast<double>(stop_pressure) - working[i]) * table.uptake_factor[i]);
        total += samples * static_cast<double>(sample_period);
        stop = next_stop;
        stop_pressure = static_cast<float>((stop + 33.0) * 0.79);
        next_stop = static_cast<float>(stop - 5.0);
    }
    return total;
}

// Random dives of one to three legs into decompression, on random tables and
// sample periods: the time to surface must be exactly that of the plain
// computation (which skips no logarithm and simulates every sample).
TEST(TimeToSurface, MatchesThePlainSampleBySampleComputation)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<float> period_min(0.05f, 2.0f);
    std::uniform_real_distribution<float> half_time_min(2.0f, 700.0f);
    std::uniform_real_distribution<float> m_value_fsw(30.0f, 120.0f);
    std::uniform_real_distribution<float> depth_ft(0.0f, 300.0f);
    int compared = 0;
    for (int dive = 0; dive < 3000; ++dive) {
        const float period = period_min(random);
        CompartmentTable table;
        table.compartment_count = static_cast<int16_t>(1 + random() % MAX_COMPARTMENTS);
        for (int i = 0; i < table.compartment_count; ++i) {
            table.half_time[i] = half_time_min(random);
            table.m_value[i] = m_value_fsw(random);
            table.uptake_factor[i] = uptake_factor_for(period, table.half_time[i]);
        }
        saturate_at_surface(table);
        for (int leg = 0, legs = 1 + static_cast<int>(random() % 3); leg < legs; ++leg) {
            const float inspired = static_cast<float>(inspired_pressure(depth_ft(random)));
            const int samples = static_cast<int>((random() % 120) / period);
            for (int sample = 0; sample < samples; ++sample)
                update_compartments(table, inspired);
        }
        LimitState limits;
        evaluate_limits(table, table.n2_pressure[0], limits);
        const double expected = plain_time_to_surface(table, limits.max_ceiling, period);
        if (limits.max_ceiling == 0 || expected / period > MAX_STEPPED_SAMPLES || expected >= NO_LIMIT)
            continue;
        ++compared;
        ASSERT_EQ(time_to_surface(table, limits.max_ceiling, period), expected) << "dive " << dive;
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
