// The compartment table: uptake factors, the per-sample update, surface
// saturation and the loading fraction.
//
// Expected values were worked out by hand or with single-precision rounding
// done separately (1 - 0.5^(period / half_time) rounded to float).

#include <gtest/gtest.h>

#include "model/compartments.h"

namespace {

// 26.07 as stored in a float field: 26.06999969482421875.
constexpr float SURFACE_N2_FLOAT = 26.07f;

struct FactorCase {
    float sample_period;
    float half_time;
    float expected;
};

TEST(UptakeFactor, ClosesTheShareOfTheGapGivenByTheHalfTime)
{
    const FactorCase cases[] = {
        {1.0f, 1.0f, 0.5f},                   // half-time equal to the period: exactly one half
        {2.0f, 1.0f, 0.75f},                  // two half-times in one sample
        {1.0f, 2.0f, 0.2928932309150696f},    // 1 - sqrt(0.5)
        {1.0f, 5.0f, 0.12944944202899933f},   // 1 - 0.5^0.2
        {2.0f, 10.0f, 0.12944944202899933f},  // only the ratio counts
        {0.5f, 10.0f, 0.034063670784235f},    // 1 - 0.5^0.05
        {1.0f, 100.0f, 0.006907504517585039f},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.sample_period << ", half-time " << c.half_time);
        EXPECT_EQ(uptake_factor_for(c.sample_period, c.half_time), c.expected);
    }
}

TEST(InspiredPressure, IsAbsolutePressureTimesNitrogenFraction)
{
    EXPECT_DOUBLE_EQ(inspired_pressure(0.0), 26.07);
    EXPECT_DOUBLE_EQ(inspired_pressure(10.0), 33.97);
    EXPECT_DOUBLE_EQ(inspired_pressure(100.0), 105.07);
    EXPECT_DOUBLE_EQ(inspired_pressure(-33.0), 0.0);
}

// A table whose spare slots have working factors too, so that an update that
// strays past compartment_count would show.
CompartmentTable table_with_factors(int16_t count, float factor)
{
    CompartmentTable table;
    for (int i = 0; i < MAX_COMPARTMENTS; ++i) {
        table.half_time[i] = 10.0f;
        table.m_value[i] = 50.0f;
        table.uptake_factor[i] = factor;
    }
    table.compartment_count = count;
    saturate_at_surface(table);
    return table;
}

TEST(UpdateCompartments, HalfTimeEqualToThePeriodHalvesTheGapEverySample)
{
    CompartmentTable table = table_with_factors(1, uptake_factor_for(1.0f, 1.0f));

    // Uptake: 36 fsw towards 100 fsw, a gap of 64 that halves exactly.
    table.n2_pressure[0] = 36.0f;
    float gap = 64.0f;
    for (int sample = 1; sample <= 12; ++sample) {
        update_compartments(table, 100.0f);
        gap /= 2.0f;
        ASSERT_EQ(table.n2_pressure[0], 100.0f - gap) << "after sample " << sample;
    }

    // Elimination follows the same rule: 84 fsw towards 20 fsw.
    table.n2_pressure[0] = 84.0f;
    gap = 64.0f;
    for (int sample = 1; sample <= 12; ++sample) {
        update_compartments(table, 20.0f);
        gap /= 2.0f;
        ASSERT_EQ(table.n2_pressure[0], 20.0f + gap) << "after sample " << sample;
    }
}

TEST(UpdateCompartments, EachCompartmentUsesItsOwnFactor)
{
    CompartmentTable table = table_with_factors(3, 0.5f);
    table.uptake_factor[1] = 0.25f;
    table.uptake_factor[2] = 0.75f;
    for (int i = 0; i < 3; ++i)
        table.n2_pressure[i] = 36.0f;

    update_compartments(table, 100.0f);
    EXPECT_EQ(table.n2_pressure[0], 68.0f);
    EXPECT_EQ(table.n2_pressure[1], 52.0f);
    EXPECT_EQ(table.n2_pressure[2], 84.0f);

    update_compartments(table, 100.0f);
    EXPECT_EQ(table.n2_pressure[0], 84.0f);
    EXPECT_EQ(table.n2_pressure[1], 64.0f);
    EXPECT_EQ(table.n2_pressure[2], 96.0f);
}

TEST(UpdateCompartments, SamplesAtOneDepthFollowTheExponentialLaw)
{
    // Half-time 5 min, period 1 min, 30 samples at 100 ft (105.07 fsw):
    // 105.07 + (26.07 - 105.07) x 0.5^6 = 103.835625.
    CompartmentTable table = table_with_factors(1, uptake_factor_for(1.0f, 5.0f));
    for (int sample = 0; sample < 30; ++sample)
        update_compartments(table, 105.07f);
    EXPECT_NEAR(table.n2_pressure[0], 103.835625, 2e-4);
}

TEST(UpdateCompartments, DiverAtTheSurfaceStaysExactlyAtSurfaceSaturation)
{
    CompartmentTable table = table_with_factors(3, 0.5f);
    table.uptake_factor[1] = uptake_factor_for(1.0f, 5.0f);
    table.uptake_factor[2] = uptake_factor_for(1.0f, 120.0f);
    const float surface = static_cast<float>(inspired_pressure(0.0));
    ASSERT_EQ(surface, SURFACE_N2_FLOAT);

    for (int sample = 0; sample < 1000; ++sample)
        update_compartments(table, surface);
    for (int i = 0; i < MAX_COMPARTMENTS; ++i)
        EXPECT_EQ(table.n2_pressure[i], SURFACE_N2_FLOAT) << "slot " << i;
}

TEST(UpdateCompartments, SlotsBeyondTheLoadedCompartmentsStayAtSurfaceSaturation)
{
    CompartmentTable table = table_with_factors(3, 0.5f);
    for (int sample = 0; sample < 200; ++sample)
        update_compartments(table, 105.07f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(table.n2_pressure[i], 105.07, 1e-4) << "slot " << i;
    for (int i = 3; i < MAX_COMPARTMENTS; ++i)
        EXPECT_EQ(table.n2_pressure[i], SURFACE_N2_FLOAT) << "slot " << i;
}

TEST(SaturateAtSurface, SetsEverySlotWhateverTheCount)
{
    CompartmentTable table;
    for (float& pressure : table.n2_pressure)
        pressure = 99.0f;
    table.compartment_count = 2;
    saturate_at_surface(table);
    for (int i = 0; i < MAX_COMPARTMENTS; ++i)
        EXPECT_EQ(table.n2_pressure[i], SURFACE_N2_FLOAT) << "slot " << i;
}

TEST(MValueFraction, IsTheLoadingAboveSurfaceAsAShareOfTheMargin)
{
    CompartmentTable table = table_with_factors(3, 0.5f);
    table.m_value[0] = 40.0f;  // stays at surface saturation
    table.m_value[1] = 40.0f;
    table.n2_pressure[1] = 40.0f;  // exactly at its M-value
    table.m_value[2] = 40.0f;
    table.n2_pressure[2] = 50.0f;  // above it

    // The float 26.06999969... against the double 26.07: a tiny negative
    // share, (26.06999969482421875 - 26.07) / 13.93.
    const double at_surface = m_value_fraction(table, 0);
    EXPECT_LT(at_surface, 0.0);
    EXPECT_NEAR(at_surface, -2.1907809155363755e-08, 1e-15);

    EXPECT_EQ(m_value_fraction(table, 1), 1.0);
    EXPECT_DOUBLE_EQ(m_value_fraction(table, 2), 23.93 / 13.93);
}

}  // namespace
