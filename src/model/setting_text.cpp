#include "model/setting_text.h"

#include <cstring>

#include "common/decimal_number.h"

bool read_setting_numbers(const char* text, SettingNumbers& numbers)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        numbers.has_second = false;
        return read_decimal_number(text, numbers.first);
    }
    numbers.has_second = true;
    return read_decimal_number(text, static_cast<std::size_t>(colon - text), numbers.first)
        && read_decimal_number(colon + 1, numbers.second);
}
