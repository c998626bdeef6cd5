// Numbers of the screen formatted without printf, byte for byte what
// snprintf gives with the formats the panels have always used: the texts
// that every sample draws a dozen times over (a bar's pressure, a
// compartment's number), where printf is most of what drawing them costs.
#pragma once

#include <cstddef>

// Room for any text of these functions: "%.2f" of -DBL_MAX is a sign, 309
// digits, the point, two digits and the terminating zero.
constexpr std::size_t NUMBER_TEXT_SIZE = 320;

// Most decimals format_fixed works out itself.
constexpr int MAX_FIXED_DECIMALS = 2;

// "%.*f" of value with decimals (0 to MAX_FIXED_DECIMALS) into text
// (NUMBER_TEXT_SIZE bytes), terminated; returns the length. Correctly rounded
// from the exact binary value, an exact tie to the even last digit (0.125
// gives "0.12" with two decimals, 2.5 gives "2" with none), the sign of -0.0
// and of negative values that round to zero kept ("-0.00", "-0"). Values of
// 1e13 and beyond, those that are not finite, and other counts of decimals
// are left to snprintf.
int format_fixed(char* text, double value, int decimals);

// "%.2f" of value: format_fixed with two decimals.
int format_hundredths(char* text, double value);

// "%d" of value into text (at least 12 bytes), terminated; returns the
// length.
int format_int(char* text, int value);
