// The one reading of decimal numbers, and the one writer of the unit line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/decimal_number.h"
#include "model/setting_text.h"
#include "records/profile_file.h"
#include "test_support.h"

namespace {

TEST(DecimalNumbers, OneSyntaxWithTheExponentOnlyWhereAskedFor)
{
    struct Case {
        const char* text;
        bool plain;         // read as a plain decimal
        bool exponent;      // read with an exponent allowed
        double value = 0.0;  // when read
    };
    const Case cases[] = {
        {"25", true, true, 25.0},
        {"2.5", true, true, 2.5},
        {"-3", true, true, -3.0},
        {"+4", true, true, 4.0},
        {".5", true, true, 0.5},
        {"5.", true, true, 5.0},
        {"007.25", true, true, 7.25},
        {"0.1", true, true, 0.1},
        {"1.5e2", false, true, 150.0},
        {"1E-3", false, true, 0.001},
        {"1e", false, false},
        {"1e+", false, false},
        {"0x20", false, false},
        {"0x1p3", false, false},
        {"inf", false, false},
        {"-infinity", false, false},
        {"nan", false, false},
        {"", false, false},
        {".", false, false},
        {"-", false, false},
        {" 5", false, false},
        {"5 ", false, false},
        {"\t5", false, false},
        {"5\n", false, false},
        {"1,5", false, false},
        {"1_0", false, false},
        {"--5", false, false},
        {"5..", false, false},
        {"1e999", false, false},
    };
    for (const Case& c : cases) {
        double plain = -1.0;
        double with_exponent = -1.0;
        EXPECT_EQ(read_decimal_number(c.text, plain), c.plain) << c.text;
        EXPECT_EQ(read_decimal_number(c.text, with_exponent, DecimalSyntax::with_exponent), c.exponent) << c.text;
        if (c.plain) {
            EXPECT_EQ(plain, c.value) << c.text;
        }
        if (c.exponent) {
            EXPECT_EQ(with_exponent, c.value) << c.text;
        }
    }

    // A zero of either sign reads as 0, never as -0 (which prints "-0.0").
    for (const char* zero : {"-0", "-0.0", "-.0", "+0", "0"}) {
        double value = 1.0;
        ASSERT_TRUE(read_decimal_number(zero, value)) << zero;
        EXPECT_EQ(value, 0.0) << zero;
        EXPECT_FALSE(std::signbit(value)) << zero;
    }

    // Leading zeros take no room; a longer text than MAX_DECIMAL_TEXT does.
    double value = 0.0;
    EXPECT_TRUE(read_decimal_number((std::string(200, '0') + "12.5").c_str(), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(read_decimal_number(("0." + std::string(70, '0') + "1").c_str(), value));
    EXPECT_FALSE(read_decimal_number(("0." + std::string(MAX_DECIMAL_TEXT, '0') + "1").c_str(), value));

    // Only the length given is read: a neighbour's exponent is not part of it.
    ASSERT_TRUE(read_decimal_number("12.5e3", 4, value));
    EXPECT_EQ(value, 12.5);
}

// The -x and -g values and the profile's setting lines read through it.
TEST(DecimalNumbers, SettingTextsTakeTheSameSyntax)
{
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"32", true},    {"32:1.4", true}, {"32.5:1.45", true}, {"0x20", false}, {"32:1.4e0", false},
        {"3.2e1", false}, {"inf", false},  {"32: 1.4", false},  {"32 ", false},  {"nan:1", false},
    };
    for (const Case& c : cases) {
        SettingNumbers numbers;
        EXPECT_EQ(read_setting_numbers(c.text, numbers), c.read) << c.text;
    }
}

// One unit line writer: -o's four decimals, and -O's four decimals when they
// read back, else nine significant digits.
TEST(UnitLine, FourDecimalsOrTheFormThatReadsBack)
{
    struct Case {
        const char* name;
        float factor;
        const char* four_decimals;
        const char* read_back;
    };
    const Case cases[] = {
        {"ft", 1.0f, "u:ft:1.0000\n", "u:ft:1.0000\n"},
        {"m", 0.3048f, "u:m:0.3048\n", "u:m:0.3048\n"},
        {"yd", 1.0f / 3.0f, "u:yd:0.3333\n", "u:yd:0.333333343\n"},
        {"mm", 304.8f, "u:mm:304.8000\n", "u:mm:304.8000\n"},
        {"fathom", 1.0f / 6.0f, "u:fathom:0.1667\n", "u:fathom:0.166666672\n"},
    };
    for (const Case& c : cases) {
        const DepthUnits units = units_of(c.name, c.factor);
        char text[UNIT_LINE_SIZE];
        format_profile_units(text, units, UnitFactorForm::four_decimals);
        EXPECT_STREQ(text, c.four_decimals);
        format_profile_units(text, units, UnitFactorForm::read_back);
        EXPECT_STREQ(text, c.read_back);
        TextFile file;
        ASSERT_EQ(write_profile_units(file.get(), units), 0);
        EXPECT_EQ(file.contents(), c.four_decimals);
    }
}

}  // namespace
