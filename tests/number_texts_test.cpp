// The screen's numbers formatted without printf: every text byte for byte
// what snprintf gives with the formats the panels have always used.

#include "display/number_texts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string snprintf_hundredths(double value)
{
    char text[NUMBER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string hundredths(double value)
{
    char text[NUMBER_TEXT_SIZE];
    const int length = format_hundredths(text, value);
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(text)) << "value " << value;
    return text;
}

// Values whose rounding printf implementations most easily get wrong, or
// whose form is not a plain number.
TEST(FormatHundredths, MatchesSnprintfOnTheHardValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double values[] = {
        0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.0049999999999999999, 0.125, 0.375, -0.125, 1.005, 2.675, 0.015,
        0.045, 0.995, 9.995, 99.995, 0.9999999, 1e-300, 4.9e-324, -4.9e-324, DBL_MIN, 26.07, 19.73,
        // The deepest depth's pressures, in feet and in metres.
        10000.0 + 33.0, (10000.0 + 33.0) * static_cast<double>(0.3048f), static_cast<double>(FLT_MAX),
        // Around the limit of the exact path, and far beyond it.
        1e13 - 0.005, 1e13 - 0.125, std::nextafter(1e13, 0.0), 1e13, 1e15, 9007199254740993.0, 1e22, DBL_MAX,
        -DBL_MAX, infinity, -infinity, nan, -nan};
    for (const double value : values)
        EXPECT_EQ(hundredths(value), snprintf_hundredths(value)) << "value " << value;
}

// Every exact tie (an odd number of eighths) goes to the even hundredth, and
// the doubles just either side of each go the other way where they should.
TEST(FormatHundredths, ExactTiesAndTheirNeighbours)
{
    for (int eighth = 1; eighth < 800000; eighth += 2) {
        const double tie = eighth / 8.0;
        for (const double value : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
            ASSERT_EQ(hundredths(value), snprintf_hundredths(value)) << "value " << value;
            ASSERT_EQ(hundredths(-value), snprintf_hundredths(-value)) << "value " << -value;
        }
    }
}

// Doubles of every exponent, and products of floats with the unit factors as
// the bars form their pressures.
TEST(FormatHundredths, MatchesSnprintfOnRandomValues)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<float> plausible(0.0f, 12000.0f);
    const double factors[] = {1.0, static_cast<double>(0.3048f), 1.0 / 3.28084, 0.1};
    for (int i = 0; i < 300000; ++i) {
        const uint64_t word = random();
        double any;
        std::memcpy(&any, &word, sizeof any);
        const double product = static_cast<double>(plausible(random)) * factors[i % 4];
        const double small = std::ldexp(static_cast<double>(word >> 11), -static_cast<int>(word % 80));
        for (const double value : {any, product, small})
            ASSERT_EQ(hundredths(value), snprintf_hundredths(value)) << "value " << value;
    }
}

std::string snprintf_fixed(double value, int decimals)
{
    char text[NUMBER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string fixed(double value, int decimals)
{
    char text[NUMBER_TEXT_SIZE];
    const int length = format_fixed(text, value, decimals);
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(text)) << "value " << value << " decimals " << decimals;
    return text;
}

// The whole numbers and tenths of the status lines ("%.0f", "%.1f"): the
// values whose rounding goes wrong most easily, and the forms that are not
// plain numbers, with every count of decimals.
TEST(FormatFixed, MatchesSnprintfOnTheHardValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.4, -0.4, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, 0.05, 0.15,
                             0.25, 0.35, 0.45, -0.05, 0.95, 9.95, 99.95, 0.999, 1e-300, 4.9e-324, -4.9e-324,
                             12.3, static_cast<double>(40.0f / 0.3048f), 1e13 - 0.5, std::nextafter(1e13, 0.0),
                             1e13, 1e22, DBL_MAX, -DBL_MAX, infinity, -infinity, nan};
    for (int decimals = 0; decimals <= MAX_FIXED_DECIMALS + 1; ++decimals)
        for (const double value : values)
            EXPECT_EQ(fixed(value, decimals), snprintf_fixed(value, decimals))
                << "value " << value << " decimals " << decimals;
}

// The exact ties of whole numbers (odd halves) and of tenths (odd quarters
// such as 0.25 and 0.75) go to the even digit; the doubles either side of
// each go the other way where they should.
TEST(FormatFixed, ExactTiesAndTheirNeighbours)
{
    const struct {
        int decimals;
        double step;  // between two ties of that many decimals and others
    } cases[] = {{0, 0.5}, {1, 0.25}};
    for (const auto& c : cases) {
        for (int odd = 1; odd < 400000; odd += 2) {
            const double tie = odd * c.step;
            for (const double value : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
                ASSERT_EQ(fixed(value, c.decimals), snprintf_fixed(value, c.decimals)) << "value " << value;
                ASSERT_EQ(fixed(-value, c.decimals), snprintf_fixed(-value, c.decimals)) << "value " << -value;
            }
        }
    }
}

// Doubles of every exponent, and depths, doses and ceilings as the status
// lines form them from floats and the unit factors.
TEST(FormatFixed, MatchesSnprintfOnRandomValues)
{
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<float> plausible(0.0f, 12000.0f);
    const double factors[] = {1.0, static_cast<double>(0.3048f), 1.0 / 3.28084, 0.1};
    for (int i = 0; i < 100000; ++i) {
        const uint64_t word = random();
        double any;
        std::memcpy(&any, &word, sizeof any);
        const double product = static_cast<double>(plausible(random)) * factors[i % 4];
        const double small = std::ldexp(static_cast<double>(word >> 11), -static_cast<int>(word % 80));
        for (int decimals = 0; decimals <= MAX_FIXED_DECIMALS; ++decimals)
            for (const double value : {any, product, small})
                ASSERT_EQ(fixed(value, decimals), snprintf_fixed(value, decimals))
                    << "value " << value << " decimals " << decimals;
    }
}

TEST(FormatInt, MatchesSnprintf)
{
    for (const int value : {0, 1, 7, 9, 10, 16, 99, 100, 12345, 99999, 100000, -1, -23, -100000, INT_MAX, INT_MIN}) {
        char text[16];
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d", value);
        const int length = format_int(text, value);
        EXPECT_EQ(text, std::string(expected));
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(expected));
    }
}

}  // namespace
