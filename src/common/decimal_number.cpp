#include "common/decimal_number.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Moves at past the digits there; returns how many.
std::size_t skip_digits(const char* text, std::size_t length, std::size_t& at)
{
    const std::size_t start = at;
    while (at < length && is_digit(text[at]))
        ++at;
    return at - start;
}

// Whether text[0..length) is a number of the syntax.
bool matches(const char* text, std::size_t length, DecimalSyntax syntax)
{
    std::size_t at = 0;
    if (at < length && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t digits = skip_digits(text, length, at);
    if (at < length && text[at] == '.') {
        ++at;
        digits += skip_digits(text, length, at);
    }
    if (digits == 0)
        return false;
    if (syntax == DecimalSyntax::with_exponent && at < length && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < length && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (skip_digits(text, length, at) == 0)
            return false;
    }
    return at == length;
}

}  // namespace

bool read_decimal_number(const char* text, std::size_t length, double& value, DecimalSyntax syntax)
{
    if (!matches(text, length, syntax))
        return false;
    // The text copied without the leading zeros of its whole part, so that
    // only digits that count take room; strtod reads exactly the copy, as the
    // syntax is a part of what it reads.
    char copy[MAX_DECIMAL_TEXT + 1];
    std::size_t at = 0;
    std::size_t copied = 0;
    if (text[at] == '+' || text[at] == '-')
        copy[copied++] = text[at++];
    while (at + 1 < length && text[at] == '0' && is_digit(text[at + 1]))
        ++at;
    if (length - at + copied > MAX_DECIMAL_TEXT)
        return false;
    std::memcpy(copy + copied, text + at, length - at);
    copy[copied + length - at] = '\0';
    const double read = std::strtod(copy, nullptr);
    if (!std::isfinite(read))
        return false;
    // + 0.0: a zero of either sign reads as 0.
    value = read + 0.0;
    return true;
}

bool read_decimal_number(const char* text, double& value, DecimalSyntax syntax)
{
    return read_decimal_number(text, std::strlen(text), value, syntax);
}
