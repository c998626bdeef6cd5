#include "model/setting_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the number that fills text[0..length) exactly.
bool read_number(const char* text, std::size_t length, double& value)
{
    // The longest number text taken; longer texts are no number of ours.
    constexpr std::size_t MAX_NUMBER_TEXT = 63;
    if (length == 0 || length > MAX_NUMBER_TEXT || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char copy[MAX_NUMBER_TEXT + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    char* end = nullptr;
    value = std::strtod(copy, &end);
    return end == copy + length && std::isfinite(value);
}

}  // namespace

bool read_setting_numbers(const char* text, SettingNumbers& numbers)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        numbers.has_second = false;
        return read_number(text, std::strlen(text), numbers.first);
    }
    numbers.has_second = true;
    return read_number(text, static_cast<std::size_t>(colon - text), numbers.first)
        && read_number(colon + 1, std::strlen(colon + 1), numbers.second);
}
