#include "model/limits.h"

#include <cmath>

#include "common/whole_numbers.h"

double time_to_m_value(const CompartmentTable& table, double x, int i)
{
    const double m_value = table.m_value[i];
    const double pressure = table.n2_pressure[i];
    return (table.half_time[i] / LN_HALF) * std::log((x - m_value) / (x - pressure));
}

namespace {

// Largest whole-minute limit below NO_LIMIT, and its decompression twin.
constexpr int16_t LONGEST_LIMIT_MIN = NO_LIMIT - 1;

// Ceiling of one compartment above its M-value, whole feet rounded up.
int16_t compartment_ceiling(const CompartmentTable& table, int i)
{
    const double excess = static_cast<double>(table.n2_pressure[i]) - table.m_value[i];
    return saturate_to_int16(std::ceil(excess / M_VALUE_SLOPE), 0, MAX_CEILING_FT);
}

// Negative minutes until a compartment above its M-value falls back to it.
int16_t fall_back_value(const CompartmentTable& table, double x, int i)
{
    const double minutes = std::ceil(time_to_m_value(table, x, i));
    return saturate_to_int16(-minutes, -LONGEST_LIMIT_MIN, 0);
}

// Whole minutes until a compartment at or below its M-value reaches it, for
// an inspired pressure at or above the M-value.
int16_t reach_time(const CompartmentTable& table, double x, int i)
{
    const float x_stored = static_cast<float>(x);
    if (x_stored == table.m_value[i])
        return NO_LIMIT;
    if (table.n2_pressure[i] == table.m_value[i])
        return 0;
    const double minutes = std::floor(time_to_m_value(table, x, i));
    if (!(minutes < NO_LIMIT))
        return NO_LIMIT;
    return saturate_to_int16(minutes, 0, LONGEST_LIMIT_MIN);
}

}  // namespace

int16_t evaluate_limits(const CompartmentTable& table, double x, LimitState& limits)
{
    int16_t ndl = NO_LIMIT;
    int16_t decompression_value = 0;
    int decompression_leader = -1;
    limits.max_ceiling = 0;
    const float x_stored = static_cast<float>(x);

    for (int i = 0; i < table.compartment_count; ++i) {
        if (table.n2_pressure[i] > table.m_value[i]) {
            const int16_t ceiling = compartment_ceiling(table, i);
            if (ceiling > limits.max_ceiling)
                limits.max_ceiling = ceiling;
            if (x_stored < table.m_value[i]) {
                const int16_t value = fall_back_value(table, x, i);
                if (value < decompression_value) {
                    decompression_value = value;
                    decompression_leader = i;
                }
            } else {
                decompression_value = NEVER_CLEARS;
                decompression_leader = i;
            }
        } else if (!(x_stored < table.m_value[i])) {
            const int16_t time = reach_time(table, x, i);
            if (time < ndl) {
                ndl = time;
                limits.leading_compartment = static_cast<int16_t>(i);
            }
        }
    }
    if (decompression_leader >= 0) {
        limits.leading_compartment = static_cast<int16_t>(decompression_leader);
        return decompression_value;
    }
    return ndl;
}
