#include "records/log_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/whole_numbers.h"

namespace {

// Below this magnitude ten times the value, worked out exactly as the sum of
// two doubles, stays under 2^53, where every whole number is a double and the
// tenths fit an unsigned 64-bit number.
constexpr double TENTHS_EXACT_LIMIT = 1e14;

// Width "%-5d" and "%-5.1f" pad a field to with blanks on the right.
constexpr int TEXT_FIELD_WIDTH = 5;

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// Digits of value: the short numbers of a log line decided at once.
int decimal_digits(uint64_t value)
{
    if (value < 10)
        return 1;
    if (value < 100)
        return 2;
    if (value < 1000)
        return 3;
    if (value < 10000)
        return 4;
    int digits = 5;
    for (uint64_t bound = 100000; value >= bound && digits < 20; bound *= 10)
        ++digits;
    return digits;
}

// The decimal digits of value into out; returns their count.
int write_unsigned(char* out, uint64_t value)
{
    const int length = decimal_digits(value);
    char* end = out + length;
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--end = DIGIT_PAIRS[pair + 1];
        *--end = DIGIT_PAIRS[pair];
    }
    if (value >= 10) {
        const unsigned pair = static_cast<unsigned>(value) * 2;
        *--end = DIGIT_PAIRS[pair + 1];
        *--end = DIGIT_PAIRS[pair];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return length;
}

// A text field of length bytes at field, padded with blanks on the right to
// TEXT_FIELD_WIDTH, then the blank that separates the fields; returns the
// length with them. The field has room for the blanks (LOG_FIELD_SIZE).
int pad_text_field(char* field, int length)
{
    if (length < TEXT_FIELD_WIDTH) {
        std::memcpy(field + length, "        ", 8);
        return TEXT_FIELD_WIDTH + 1;
    }
    field[length] = ' ';
    return length + 1;
}

}  // namespace

int format_tenths(char* out, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < TENTHS_EXACT_LIMIT))
        return std::snprintf(out, LOG_FIELD_SIZE, "%.1f", value);
    // Ten times the magnitude, exactly: 8x and 2x are exact, and their sum is
    // high + low with the rounding error of the sum in low (Fast2Sum).
    const double eight = magnitude * 8.0;
    const double two = magnitude * 2.0;
    const double high = eight + two;
    const double low = two - (high - eight);
    // Whole tenths below high, and how far the exact value lies past the half
    // way to the next: (high - whole) - 0.5 is exact wherever it is close to
    // low, so comparing it with -low decides above, below or an exact tie.
    const int64_t whole = static_cast<int64_t>(high);
    const double past_half = (high - static_cast<double>(whole)) - 0.5;
    const bool up = past_half > -low || (past_half == -low && (whole & 1) != 0);
    const uint64_t tenths = static_cast<uint64_t>(whole + (up ? 1 : 0));
    int length = 0;
    if (std::signbit(value))
        out[length++] = '-';
    length += write_unsigned(out + length, tenths / 10);
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + tenths % 10);
    return length;
}

int format_whole(char* out, int value)
{
    if (value >= 0)
        return write_unsigned(out, static_cast<uint64_t>(value));
    out[0] = '-';
    return 1 + write_unsigned(out + 1, static_cast<uint64_t>(-static_cast<int64_t>(value)));
}

int logged_percent(const CompartmentTable& table, int i)
{
    return truncate_to_int(100.0 * m_value_fraction(table, static_cast<int16_t>(i)));
}

int format_log_line(char* out, const LogLineForm& form, float depth_ft, const CompartmentTable& table)
{
    const double factor = static_cast<double>(form.factor);
    int length = format_tenths(out, static_cast<double>(depth_ft) * factor);
    if (!form.csv)
        out[length++] = '\t';
    const LogPlannerColumns& planner = form.planner;
    const bool helium = form.pressures && planner.he_pressure_fsw != nullptr;
    for (int i = 0; i < table.compartment_count; ++i) {
        if (form.csv)
            out[length++] = ',';
        char* field = out + length;
        const double pressure = helium ? static_cast<double>(static_cast<float>(planner.n2_pressure_fsw[i]))
                                       : static_cast<double>(table.n2_pressure[i]);
        const int field_length = form.pressures ? format_tenths(field, pressure * factor)
                                                : format_whole(field, logged_percent(table, i));
        length += form.csv ? field_length : pad_text_field(field, field_length);
    }
    for (int i = 0; helium && i < table.compartment_count; ++i) {
        if (form.csv)
            out[length++] = ',';
        char* field = out + length;
        const double pressure = static_cast<float>(planner.he_pressure_fsw[i]);
        const int field_length = format_tenths(field, pressure * factor);
        length += form.csv ? field_length : pad_text_field(field, field_length);
    }
    if (planner.gas_name != nullptr) {
        if (form.csv)
            out[length++] = ',';
        for (const char* c = planner.gas_name; *c != '\0' && c - planner.gas_name < GAS_NAME_SIZE - 1; ++c)
            out[length++] = *c;
    }
    for (int c = 0; planner.cylinder_left_bar != nullptr && c < planner.gas_plan->cylinder_count && c < MAX_CYLINDERS; ++c) {
        if (!planner.gas_plan->cylinder[c].present)
            continue;
        out[length++] = form.csv ? ',' : ' ';
        length += format_tenths(out + length, planner.cylinder_left_bar[c]);
    }
    if (planner.readouts != nullptr) {
        const SampleView& view = *planner.readouts;
        const double shown_now = view.limit.decompression() ? view.shown_time_to_surface : 0.0;
        const double fields[LOG_READOUT_COLUMNS] = {view.readouts.gf99_percent, view.readouts.surface_gf_percent,
                                                    view.shown_time_to_surface_plus5,
                                                    view.shown_time_to_surface_plus5 - shown_now};
        for (const double value : fields) {
            out[length++] = form.csv ? ',' : ' ';
            length += format_tenths(out + length, value);
        }
    }
    if (planner.bubble != nullptr) {
        const SampleView& view = *planner.bubble;
        const double fields[LOG_BUBBLE_COLUMNS]
            = {view.ceiling, view.limit.decompression() ? view.shown_time_to_surface : 0.0};
        for (const double value : fields) {
            out[length++] = form.csv ? ',' : ' ';
            length += format_tenths(out + length, value);
        }
    }
    out[length++] = '\n';
    return length;
}
