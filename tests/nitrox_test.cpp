// The breathing gas: nitrox below the surface and air at it, the oxygen
// partial pressure and the maximum operating depth, the -x setting, and the
// gas in the stops of the time to surface.

#include <gtest/gtest.h>

#include <string>

#include "model/ascent.h"
#include "model/breathing_gas.h"
#include "model/compartments.h"
#include "test_support.h"

namespace {

// Follows a breathing gas from its parts to its effect on a schedule: nitrogen fraction, inspired
// pressure, oxygen pressure, the parsed setting, the name and the stop times. The nitrox helper
// fills in a BreathingGas directly, so the calculations are tested without going through
// read_gas_setting. The final test hands the gas to time_to_surface inside DecoSettings.
BreathingGas nitrox(double oxygen_percent, double limit_atm = DEFAULT_PPO2_LIMIT_ATM)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen_percent;
    gas.ppo2_limit_atm = limit_atm;
    return gas;
}

TEST(Nitrox, NitrogenFractionBelowTheSurfaceAirAtIt)
{
    // Below the surface the fraction is what the oxygen leaves, 1 - 0.32 = 0.68 for 32 percent; at
    // depth 0 and above it the diver is on air, 0.79, whatever the gas. The comparison is exact,
    // with no rounding margin.
    const struct {
        double oxygen_percent;
        double depth_ft;
        double fraction;
    } cases[] = {
        {21, 10, 0.79},                                                   // the same double as air's
        {32, 10, 0.68},  {36, 0.5, 0.64}, {100, 60, 0.0}, {32, 0, 0.79},  // at the surface: air
        {32, -10, 0.79},                                                  // above it too
    };
    for (const auto& c : cases)
        EXPECT_EQ(nitrogen_fraction(nitrox(c.oxygen_percent), c.depth_ft), c.fraction)
            << c.oxygen_percent << " % at " << c.depth_ft << " ft";
}

TEST(Nitrox, TwentyOnePercentBreathesExactlyLikeAir)
{
    // Steps from above the surface down to nearly 300 ft, so both branches of the gas choice are
    // covered. ASSERT ends the sweep at the first mismatch instead of reporting hundreds of
    // depths.
    for (double depth_ft = -20.0; depth_ft <= 300.0; depth_ft += 0.7)
        ASSERT_EQ(inspired_pressure(depth_ft, nitrox(21)), inspired_pressure(depth_ft)) << depth_ft << " ft";
    // 67 ft of water plus 33 for the atmosphere is 100 fsw absolute, of which 68 is nitrogen.
    EXPECT_EQ(inspired_pressure(67.0, nitrox(32)), 100.0 * 0.68);
}

TEST(Nitrox, OxygenPressureAndOperatingDepth)
{
    // The pressure is fraction x (depth / 33 + 1): 0.32 x 4 = 1.28 atm at 99 ft. A pressure equal
    // to the limit is not beyond it. The last row shows that the gas's own oxygen counts even at
    // depth 0, where the nitrogen fraction switches to air.
    const struct {
        double oxygen_percent;
        double limit_atm;
        double depth_ft;
        double ppo2_atm;
        bool beyond;
    } cases[] = {
        // EAN32 at 1.4 atm: maximum operating depth 33 x (1.4 / 0.32 - 1) = 111.4 ft.
        {32, 1.4, 99, 1.28, false},
        {32, 1.4, 111, 1.3963636, false},
        {32, 1.4, 112, 1.4060606, true},
        // At 1.6 atm: 132 ft exactly, where the pressure equals the limit.
        {32, 1.6, 132, 1.6, false},
        {32, 1.6, 133, 1.6096970, true},
        // Pure oxygen beyond 13.2 ft at 1.4 atm.
        {100, 1.4, 13, 1.3939394, false},
        {100, 1.4, 14, 1.4242424, true},
        {100, 1.0, 0, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.oxygen_percent) + " % at " + std::to_string(c.depth_ft) + " ft");
        const BreathingGas gas = nitrox(c.oxygen_percent, c.limit_atm);
        EXPECT_NEAR(oxygen_pressure_atm(gas, c.depth_ft), c.ppo2_atm, 1e-6);
        EXPECT_EQ(beyond_operating_depth(gas, c.depth_ft), c.beyond);
    }
}

TEST(Nitrox, GasSettingIsReadStrictly)
{
    // The accepted rows include both ends of the percentage range and of the limit range. In
    // refused rows the two numbers are unused.
    const struct {
        const char* text;
        const char* reason;  // nullptr: accepted
        double oxygen_percent;
        double limit_atm;
    } cases[] = {
        {"32", nullptr, 32, 1.4},
        {"32.5:1.6", nullptr, 32.5, 1.6},
        {"21", nullptr, 21, 1.4},
        {"100:1", nullptr, 100, 1.0},
        {"20.9", "the oxygen percentage must be from 21 to 100", 0, 0},
        {"100.1", "the oxygen percentage must be from 21 to 100", 0, 0},
        {"32:1.61", "the ppO2 limit must be from 1.0 to 1.6", 0, 0},
        {"32:0.9", "the ppO2 limit must be from 1.0 to 1.6", 0, 0},
        {"", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {"32%", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {" 32", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {"32:", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {"32:1.4:1", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {"nan", "expected PERCENT or PERCENT:LIMIT", 0, 0},
        {"EAN32", "expected PERCENT or PERCENT:LIMIT", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // 50 and 1.5 differ from the numbers in the accepted rows, so a field left unwritten shows
        // up. A plain "32" must therefore replace the limit of 1.5 with 1.4.
        BreathingGas gas = nitrox(50, 1.5);
        const char* reason = read_gas_setting(c.text, gas);
        if (c.reason == nullptr) {
            EXPECT_EQ(reason, nullptr) << reason;
            EXPECT_EQ(gas.oxygen_percent, c.oxygen_percent);
            EXPECT_EQ(gas.ppo2_limit_atm, c.limit_atm);
        } else {
            ASSERT_NE(reason, nullptr);
            EXPECT_STREQ(reason, c.reason);
            // The telling row is "32:1.61": its percentage is acceptable, yet it must not be
            // stored when the limit after it is refused.
            EXPECT_EQ(gas.oxygen_percent, 50.0) << "changed by a refused setting";
        }
    }
}

TEST(Nitrox, GasNames)
{
    // One buffer serves the four calls because each name is compared before the next call can
    // overwrite it.
    char text[GAS_NAME_SIZE];
    EXPECT_STREQ(gas_name(text, nitrox(21)), "Air");
    EXPECT_STREQ(gas_name(text, nitrox(32)), "EAN32");
    EXPECT_STREQ(gas_name(text, nitrox(32.5)), "EAN32.5");
    EXPECT_STREQ(gas_name(text, nitrox(100)), "EAN100");
}

// Less nitrogen in the gas clears the compartment faster. Waits are rounded up to the one-minute
// sample at each stop before they are added: for 32 percent 3.15, 7.24 and 8.10 become 4 + 8 + 9 =
// 21 minutes. The stops text is printed on failure and not compared.
TEST(Nitrox, StopsBreatheTheGas)
{
    // Half-time 20 min, M-value 40 fsw, 52 fsw in the compartment, ceiling
    // 12 ft: stops at 15, 10 and 5 ft, each breathing the gas.
    const CompartmentTable table = table_of({{20.0f, 40.0f, 52.0f, 0.034063670784235f}});
    const struct {
        double oxygen_percent;
        double minutes;
        const char* stops;
    } cases[] = {
        {21, 28.0, "15 ft: 4.42 -> 5; 10 ft: 10.35 -> 11; 5 ft: 11.24 -> 12"},
        {32, 21.0, "15 ft: 3.15 -> 4; 10 ft: 7.24 -> 8; 5 ft: 8.10 -> 9"},
        {50, 14.0, "15 ft: 2.14 -> 3; 10 ft: 4.78 -> 5; 5 ft: 5.96 -> 6"},
    };
    for (const auto& c : cases) {
        DecoSettings settings;
        settings.gas = nitrox(c.oxygen_percent);
        EXPECT_EQ(time_to_surface(table, 12, 1.0f, settings), c.minutes) << c.oxygen_percent << " %: " << c.stops;
    }
}

}  // namespace
