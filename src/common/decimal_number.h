// The one reading of "this text is a number" for every option and file that
// holds decimal numbers: an optional sign, digits, and optionally a point and
// more digits ("25", "2.5", "-3", ".5", "5."). Nothing else is part of a
// number: no blanks around it, no hexadecimal ("0x20"), no "inf" or "nan",
// and no exponent except where a file's format has always read one (the
// numbers of a model file, "%f" with "1.5e2").
#pragma once

#include <cstddef>

enum class DecimalSyntax {
    plain,          // sign, digits, point, digits
    with_exponent,  // the same, optionally followed by e or E, a sign and digits
};

// Most characters a number may take once the leading zeros of its whole part
// are dropped; a longer text is no number of ours.
constexpr std::size_t MAX_DECIMAL_TEXT = 80;

// Reads the number that fills text[0..length) exactly into value. A zero
// reads as 0 whatever its sign ("-0" is 0, never -0). False when the text is
// not of the syntax, too long, or too large for a double.
bool read_decimal_number(const char* text, std::size_t length, double& value,
                         DecimalSyntax syntax = DecimalSyntax::plain);

// The same for a terminated text.
bool read_decimal_number(const char* text, double& value, DecimalSyntax syntax = DecimalSyntax::plain);
