// Conversions of double-precision results to whole numbers that never leave
// the target's range: the callers apply their own rounding (std::trunc,
// std::floor, std::ceil) first, then saturate here instead of invoking the
// undefined behaviour of an out-of-range conversion.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// value clamped to [low, high]; a value that is not a number gives low.
inline int16_t saturate_to_int16(double value, int16_t low, int16_t high)
{
    if (!(value >= low))
        return low;
    if (value > high)
        return high;
    return static_cast<int16_t>(value);
}

// value clamped to the range of int; a value that is not a number gives 0.
inline int saturate_to_int(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

// value rounded toward zero and clamped to the range of int: the whole number
// of saturate_to_int(std::trunc(value)). The conversion in saturate_to_int
// already rounds toward zero, so the std::trunc, a dozen instructions that
// change nothing, is left out (the log rounds every percent field so). A value
// that is not a number gives 0.
inline int truncate_to_int(double value)
{
    return saturate_to_int(value);
}
