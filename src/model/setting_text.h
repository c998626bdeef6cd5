// Settings typed as text (an option's argument, a header line of a profile):
// one or two decimal numbers separated by a colon, read strictly.
#pragma once

// The numbers of "FIRST" or "FIRST:SECOND". Each is a decimal number as
// common/decimal_number.h reads it, with no blanks or other text around it.
struct SettingNumbers {
    double first = 0.0;
    double second = 0.0;
    bool has_second = false;  // a colon and a second number followed the first
};

// False when text is not one number or two numbers joined by one colon.
bool read_setting_numbers(const char* text, SettingNumbers& numbers);
