// Leg lengths in whole samples and minutes: quotients that binary floating
// point leaves just below a whole number count as that number; genuine
// fractions are truncated.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/leg_length.h"
#include "engine/sample_engine.h"
#include "records/profile_file.h"

namespace {

TEST(TruncateNearWhole, OnlyQuotientsJustBelowAWholeNumberCountAsIt)
{
    const struct {
        double quotient;
        double expected;
    } cases[] = {
        {99.9999985, 100.0},  // 10 / 0.1f
        {9.9000001, 9.0},     // 99 x 0.1f: a genuine fraction
        {5.4, 5.0},           // 2.7 / 0.5
        {2.0, 2.0},
        {0.0, 0.0},
        {0.9999995, 1.0},    // 5e-7 below 1: within the smallest gap, 1e-6
        {0.999998, 0.0},     // 2e-6 below 1: beyond it
        {999.9995, 1000.0},  // 5e-4 below 1000: within its millionth part, 1e-3
        {999.9985, 999.0},   // 1.5e-3 below 1000: beyond it
        {-99.9999985, -100.0},
        {-5.4, -5.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncate_near_whole(c.quotient), c.expected) << c.quotient;
}

// Durations typed at the prompt, recorded to a profile and replayed from it,
// at periods of whole hundredths of a minute. The expected counts come from
// exact decimal arithmetic on hundredths: minutes x 100 / hundredths samples,
// samples x hundredths / 100 minutes, both truncated.
TEST(LegLengths, TypedRecordedAndReplayedDurationsAtDecimalPeriods)
{
    const int periods_in_hundredths[] = {10, 20, 30, 1, 100, 50, 25, 200};
    const int durations_min[] = {1, 10, 60};
    for (int hundredths : periods_in_hundredths) {
        const float period = static_cast<float>(hundredths / 100.0);
        for (int minutes : durations_min) {
            SCOPED_TRACE(testing::Message() << minutes << " min at " << period << " min per sample");
            const int samples = minutes * 100 / hundredths;
            const int recorded = samples * hundredths / 100;
            const int replayed = recorded * 100 / hundredths;
            const int16_t typed_samples = leg_samples(minutes, period);
            EXPECT_EQ(typed_samples, samples);
            const int16_t recorded_min = recorded_minutes(typed_samples, period);
            EXPECT_EQ(recorded_min, recorded);
            EXPECT_EQ(leg_samples(recorded_min, period), replayed);
        }
    }
}

TEST(LegLengths, GenuineFractionsAreStillTruncated)
{
    EXPECT_EQ(leg_samples(2.7, 0.5f), 5);
    EXPECT_EQ(recorded_minutes(5, 0.5f), 2);
    EXPECT_EQ(leg_samples(2, 0.5f), 4);
    EXPECT_EQ(leg_samples(2.5, 1.0f), 2);
}

}  // namespace
