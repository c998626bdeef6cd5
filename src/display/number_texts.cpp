#include "display/number_texts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Below this magnitude a hundred times the value's significand fits 64 bits
// and its whole part is well within them.
constexpr double FIXED_EXACT_LIMIT = 1e13;
// The last digit's steps in a unit, for each count of decimals.
constexpr uint64_t STEPS_PER_UNIT[MAX_FIXED_DECIMALS + 1] = {1, 10, 100};
constexpr int DECIMAL_BASE = 10;
constexpr int HUNDREDTHS_DECIMALS = 2;

// The fields of an IEEE double: 52 bits of fraction below 11 of exponent.
constexpr int FRACTION_BITS = 52;
constexpr uint64_t FRACTION_MASK = (uint64_t {1} << FRACTION_BITS) - 1;
constexpr uint64_t EXPONENT_MASK = 0x7FF;
// The exponent of the significand's last bit, for the biased exponent b of a
// normal number: value = significand x 2^(b - EXPONENT_BIAS).
constexpr int EXPONENT_BIAS = 1075;
// A shift of this many bits or more leaves nothing of a significand of at most
// 60 bits, and less than a half.
constexpr int WORD_BITS = 64;

// The decimal digits of value into text, terminated; returns their count.
int write_unsigned(char* text, uint64_t value)
{
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        text[i] = reversed[count - 1 - i];
    text[count] = '\0';
    return count;
}

// The whole number of steps (steps_per_unit of them a unit, at most a
// hundred) nearest magnitude (finite, below FIXED_EXACT_LIMIT), an exact tie
// to the even one: magnitude is significand x 2^-shift exactly, so
// steps_per_unit times it is the 64-bit product steps_per_unit x significand
// shifted right, with the bits shifted out deciding the rounding.
uint64_t nearest_steps(double magnitude, uint64_t steps_per_unit)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> FRACTION_BITS) & EXPONENT_MASK);
    const uint64_t fraction = bits & FRACTION_MASK;
    // A subnormal number has no leading bit and the exponent of biased 1.
    const uint64_t significand = biased == 0 ? fraction : fraction | (uint64_t {1} << FRACTION_BITS);
    const int shift = EXPONENT_BIAS - (biased == 0 ? 1 : biased);
    // magnitude < 1e13 < 2^44 puts the significand's last bit at 2^-9 or
    // below: the shift is at least 9.
    if (shift >= WORD_BITS)
        return 0;
    const uint64_t scaled = significand * steps_per_unit;
    const uint64_t whole = scaled >> shift;
    const uint64_t rest = scaled & ((uint64_t {1} << shift) - 1);
    const uint64_t half = uint64_t {1} << (shift - 1);
    const bool up = rest > half || (rest == half && (whole & 1) != 0);
    return whole + (up ? 1 : 0);
}

}  // namespace

int format_fixed(char* text, double value, int decimals)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < FIXED_EXACT_LIMIT) || decimals < 0 || decimals > MAX_FIXED_DECIMALS)
        return std::snprintf(text, NUMBER_TEXT_SIZE, "%.*f", decimals, value);
    const uint64_t steps_per_unit = STEPS_PER_UNIT[decimals];
    const uint64_t steps = nearest_steps(magnitude, steps_per_unit);
    int length = 0;
    if (std::signbit(value))
        text[length++] = '-';
    length += write_unsigned(text + length, steps / steps_per_unit);
    if (decimals == 0)
        return length;
    text[length++] = '.';
    uint64_t fraction = steps % steps_per_unit;
    for (int digit = decimals - 1; digit >= 0; --digit) {
        text[length + digit] = static_cast<char>('0' + fraction % DECIMAL_BASE);
        fraction /= DECIMAL_BASE;
    }
    length += decimals;
    text[length] = '\0';
    return length;
}

int format_hundredths(char* text, double value)
{
    return format_fixed(text, value, HUNDREDTHS_DECIMALS);
}

int format_int(char* text, int value)
{
    if (value >= 0)
        return write_unsigned(text, static_cast<uint64_t>(value));
    text[0] = '-';
    return 1 + write_unsigned(text + 1, static_cast<uint64_t>(-static_cast<int64_t>(value)));
}
