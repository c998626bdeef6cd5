// evaluate_limits: the no-decompression limit, the time to fall back to the
// M-value, the ceiling and which compartment leads.
//
// Most cases use pressures for which (x - m_value) / (x - n2_pressure) is
// exactly 1/2, so the time is half_time x ln 2 / 0.6931 = half_time x
// 1.0000681: 74 fsw inspired, M-value 50, pressure 26 (taking up), or 30 fsw
// inspired, M-value 40, pressure 50 (giving off). Other times were worked
// out separately with the same formula.

#include <gtest/gtest.h>

#include <cmath>

#include "model/compartments.h"
#include "model/limits.h"
#include "test_support.h"

namespace {

// A leading_compartment that no case below produces, to see whether a call
// changed it.
constexpr int16_t UNTOUCHED = 17;

struct Case {
    const char* name;
    CompartmentTable table;
    float x;
    int16_t result;
    int16_t leading;  // UNTOUCHED when no compartment governs
    int16_t max_ceiling;
};

void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    LimitState limits;
    limits.max_ceiling = 99;
    limits.leading_compartment = UNTOUCHED;
    EXPECT_EQ(evaluate_limits(c.table, c.x, limits), c.result);
    EXPECT_EQ(limits.leading_compartment, c.leading);
    EXPECT_EQ(limits.max_ceiling, c.max_ceiling);
}

TEST(EvaluateLimits, NoLimitWhenNothingGoverns)
{
    const Case cases[] = {
        {"empty table at the surface", table_of({}), 26.07f, NO_LIMIT, UNTOUCHED, 0},
        {"empty table deep", table_of({}), 105.07f, NO_LIMIT, UNTOUCHED, 0},
        {"saturated at the surface", table_of({{5, 40, 26.07f}, {20, 50, 26.07f}, {120, 60, 26.07f}}), 26.07f, NO_LIMIT,
         UNTOUCHED, 0},
        {"below every M-value", table_of({{5, 40, 35}, {20, 50, 35}}), 39.5f, NO_LIMIT, UNTOUCHED, 0},
        {"x exactly at the M-value sets no limit", table_of({{10, 74, 26}}), 74.0f, NO_LIMIT, UNTOUCHED, 0},
        {"an NDL of 32002.2 minutes is no limit", table_of({{32000, 50, 26}}), 74.0f, NO_LIMIT, UNTOUCHED, 0},
        {"an NDL of 32000.2 minutes is no limit", table_of({{31998, 50, 26}}), 74.0f, NO_LIMIT, UNTOUCHED, 0},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, NoDecompressionLimitIsRoundedDown)
{
    const Case cases[] = {
        {"12.9 minutes give 12", table_of({{12.9f, 50, 26}}), 74.0f, 12, 0, 0},
        // 9.9995 x 1.0000681 = 10.0002: with the exact ln 2 it would be 9.
        {"ln 1/2 taken as -0.6931", table_of({{9.9995f, 50, 26}}), 74.0f, 10, 0, 0},
        {"exactly at the M-value with x above it", table_of({{10, 50, 26}, {10, 50, 50}}), 74.0f, 0, 1, 0},
        {"a compartment with x at its M-value is passed over", table_of({{10, 74, 26}, {12.9f, 50, 26}}), 74.0f, 12, 1,
         0},
        {"one below x and one above", table_of({{5, 80, 26}, {12.9f, 50, 26}}), 74.0f, 12, 1, 0},
        {"31999.18 minutes give 31999", table_of({{31997, 50, 26}}), 74.0f, 31999, 0, 0},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, FirstOfEqualNoDecompressionLimitsLeads)
{
    const Case cases[] = {
        {"equal pair after a longer one", table_of({{20, 50, 26}, {12.9f, 50, 26}, {12.9f, 50, 26}}), 74.0f, 12, 1, 0},
        {"equal after rounding down", table_of({{12.95f, 50, 26}, {12.1f, 50, 26}}), 74.0f, 12, 0, 0},
        {"shorter one last", table_of({{20, 50, 26}, {20, 50, 26}, {5, 50, 26}}), 74.0f, 5, 2, 0},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, CeilingIsRoundedUpToWholeFeet)
{
    const Case cases[] = {
        // 10 x ln(10 / 10.2) / -0.6931 = 0.29 minutes to fall back.
        {"0.2 fsw above", table_of({{10, 40, 40.2f}}), 30.0f, -1, 0, 1},
        {"exactly 10.0 fsw above", table_of({{12.1f, 40, 50}}), 30.0f, -13, 0, 10},
        {"one float step above 10.0 fsw", table_of({{12.1f, 40, 50.000004f}}), 30.0f, -13, 0, 11},
        // Fall-back times 3.79, 7.66 and 5.85 minutes: the deepest ceiling
        // and the longest time both come from the second compartment.
        {"deepest of several", table_of({{10, 40, 43}, {10, 40, 47}, {10, 40, 45}}), 30.0f, -8, 1, 7},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, TimeToFallBackIsRoundedUp)
{
    const Case cases[] = {
        {"12.1 minutes give -13", table_of({{12.1f, 40, 50}}), 30.0f, -13, 0, 10},
        // 10 x 1.0000681 = 10.0007: with the exact ln 2 it would be -10.
        {"ln 1/2 taken as -0.6931", table_of({{10, 40, 50}}), 30.0f, -11, 0, 10},
        {"first of equal longest times", table_of({{5, 40, 45}, {12.1f, 40, 50}, {12.1f, 40, 50}}), 30.0f, -13, 1, 10},
        {"31998.18 minutes give -31999", table_of({{31996, 40, 50}}), 30.0f, -31999, 0, 10},
        {"32000.2 minutes held at -31999", table_of({{31998, 40, 50}}), 30.0f, -31999, 0, 10},
        {"40002.7 minutes held at -31999", table_of({{40000, 40, 50}}), 30.0f, -31999, 0, 10},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, NeverClearsWhenXIsAtOrAboveTheMValueOfAnExceedingCompartment)
{
    const Case cases[] = {
        {"x equal to the M-value", table_of({{10, 40, 50}}), 40.0f, NEVER_CLEARS, 0, 10},
        {"x above the M-value", table_of({{10, 40, 50}}), 105.07f, NEVER_CLEARS, 0, 10},
        // 12.1 x ln(15 / 25) / -0.6931 = 8.92 minutes for the compartments
        // that fall back; the last one that never clears leads.
        {"last of several leads", table_of({{10, 40, 50}, {12.1f, 60, 70}, {10, 44, 50}, {12.1f, 60, 70}}), 45.0f,
         NEVER_CLEARS, 2, 10},
        {"a later one that falls back does not displace it", table_of({{10, 40, 50}, {12.1f, 60, 70}}), 45.0f,
         NEVER_CLEARS, 0, 10},
        {"not even after 40000 minutes", table_of({{10, 40, 50}, {40000, 60, 70}}), 45.0f, NEVER_CLEARS, 0, 10},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, DecompressionOutranksAShorterNoDecompressionLimit)
{
    // At 74 fsw: {12.9, 50, 26} has an NDL of 12 minutes; {12.1, 80, 90}
    // needs 12.1 x ln(6 / 16) / -0.6931 = 17.12 minutes to fall back.
    const Case cases[] = {
        {"decompressing compartment after the NDL one", table_of({{12.9f, 50, 26}, {12.1f, 80, 90}}), 74.0f, -18, 1,
         10},
        {"decompressing compartment before the NDL one", table_of({{12.1f, 80, 90}, {12.9f, 50, 26}}), 74.0f, -18, 0,
         10},
        {"at the M-value of the NDL one", table_of({{12.9f, 50, 50}, {12.1f, 80, 90}}), 74.0f, -18, 1, 10},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EvaluateLimits, MaxCeilingIsSetOnEveryCallAndLeaderOnlyWhenOneGoverns)
{
    const CompartmentTable decompressing = table_of({{5, 40, 45}, {10, 40, 43}, {12.1f, 40, 50}});
    LimitState limits;

    // The ceiling depends only on the pressures, not on x; the leader on x.
    EXPECT_EQ(evaluate_limits(decompressing, 30.0f, limits), -13);
    EXPECT_EQ(limits.max_ceiling, 10);
    EXPECT_EQ(limits.leading_compartment, 2);
    EXPECT_EQ(evaluate_limits(decompressing, 105.07f, limits), NEVER_CLEARS);
    EXPECT_EQ(limits.max_ceiling, 10);
    EXPECT_EQ(limits.leading_compartment, 2);
    // At the surface the times are 2.21, 2.81 and 9.45 minutes.
    limits.leading_compartment = 0;
    EXPECT_EQ(evaluate_limits(decompressing, 26.07f, limits), -10);
    EXPECT_EQ(limits.max_ceiling, 10);
    EXPECT_EQ(limits.leading_compartment, 2);

    // Back at surface saturation: the ceiling falls to 0, the leader stays.
    const CompartmentTable saturated = table_of({{5, 40, 26.07f}, {10, 40, 26.07f}, {12.1f, 40, 26.07f}});
    EXPECT_EQ(evaluate_limits(saturated, 26.07f, limits), NO_LIMIT);
    EXPECT_EQ(limits.max_ceiling, 0);
    EXPECT_EQ(limits.leading_compartment, 2);

    // An NDL candidate takes the lead.
    EXPECT_EQ(evaluate_limits(table_of({{12.9f, 50, 26}}), 74.0f, limits), 12);
    EXPECT_EQ(limits.leading_compartment, 0);
}

}  // namespace

// The typed limit stands for each kind of evaluate_limits result and gives it
// back unchanged.
TEST(TypedLimit, StandsForEachKindOfResult)
{
    const struct {
        int16_t result;
        LimitKind kind;
        int minutes;
        bool decompression;
    } cases[] = {
        {0, LimitKind::no_decompression, 0, false},
        {31999, LimitKind::no_decompression, 31999, false},
        {NO_LIMIT, LimitKind::unlimited, 0, false},
        {-1, LimitKind::decompression, 1, true},
        {-31999, LimitKind::decompression, 31999, true},
        {NEVER_CLEARS, LimitKind::never_clears, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const Limit limit = limit_of(c.result);
        EXPECT_EQ(limit.kind, c.kind);
        EXPECT_EQ(limit.minutes, c.minutes);
        EXPECT_EQ(limit.decompression(), c.decompression);
        EXPECT_EQ(limit.result(), c.result);
    }
    EXPECT_EQ(limit_of(12).ndl_minutes(), 12.0);
    EXPECT_TRUE(std::isinf(limit_of(NO_LIMIT).ndl_minutes()));
}
