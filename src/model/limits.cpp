#include "model/limits.h"

#include <cmath>

#include "common/whole_numbers.h"

namespace {

// Minutes until compartment i reaches the pressure limit (fsw absolute) while
// the inspired pressure stays at x.
double time_to_limit(const CompartmentTable& table, double x, int i, double limit)
{
    const double pressure = table.n2_pressure[i];
    return (table.half_time[i] / LN_HALF) * std::log((x - limit) / (x - pressure));
}

}  // namespace

double time_to_m_value(const CompartmentTable& table, double x, int i)
{
    return time_to_limit(table, x, i, table.m_value[i]);
}

namespace {

// Largest whole-minute limit below NO_LIMIT, and its decompression twin.
constexpr int16_t LONGEST_LIMIT_MIN = NO_LIMIT - 1;

// Ceiling of one compartment above its surface limit, whole feet rounded up:
// the depth at which its pressure equals the pressure it tolerates there.
int16_t compartment_ceiling(const CompartmentTable& table, int i, const GradientFactors& factors,
                            float gf_first_stop_ft)
{
    if (gradient_factors_in_force(factors))
        return gradient_ceiling(table, i, table.n2_pressure[i], factors, gf_first_stop_ft);
    const double excess = static_cast<double>(table.n2_pressure[i]) - table.m_value[i];
    return saturate_to_int16(std::ceil(excess / table.m_value_slope[i]), 0, MAX_CEILING_FT);
}

// Negative minutes until a compartment above its surface limit falls back to it.
int16_t fall_back_value(const CompartmentTable& table, double x, int i, float limit)
{
    const double minutes = std::ceil(time_to_limit(table, x, i, limit));
    return saturate_to_int16(-minutes, -LONGEST_LIMIT_MIN, 0);
}

// Whole minutes until a compartment at or below its surface limit reaches it,
// for an inspired pressure at or above the limit.
int16_t reach_time(const CompartmentTable& table, double x, int i, float limit)
{
    const float x_stored = static_cast<float>(x);
    if (x_stored == limit)
        return NO_LIMIT;
    if (table.n2_pressure[i] == limit)
        return 0;
    const double minutes = std::floor(time_to_limit(table, x, i, limit));
    if (!(minutes < NO_LIMIT))
        return NO_LIMIT;
    return saturate_to_int16(minutes, 0, LONGEST_LIMIT_MIN);
}

}  // namespace

int16_t evaluate_limits(const CompartmentTable& table, double x, LimitState& limits, const GradientFactors& factors)
{
    int16_t ndl = NO_LIMIT;
    int16_t decompression_value = 0;
    int decompression_leader = -1;
    limits.max_ceiling = 0;
    const float x_stored = static_cast<float>(x);
    if (gradient_factors_in_force(factors))
        limits.gf_first_stop_ft
            = std::fmax(limits.gf_first_stop_ft, low_factor_first_stop(table, table.n2_pressure, factors));

    for (int i = 0; i < table.compartment_count; ++i) {
        const float limit = surface_limit(table, i, factors);
        if (table.n2_pressure[i] > limit) {
            const int16_t ceiling = compartment_ceiling(table, i, factors, limits.gf_first_stop_ft);
            if (ceiling > limits.max_ceiling)
                limits.max_ceiling = ceiling;
            if (x_stored < limit) {
                const int16_t value = fall_back_value(table, x, i, limit);
                if (value < decompression_value) {
                    decompression_value = value;
                    decompression_leader = i;
                }
            } else {
                decompression_value = NEVER_CLEARS;
                decompression_leader = i;
            }
        } else if (!(x_stored < limit)) {
            const int16_t time = reach_time(table, x, i, limit);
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

double Limit::ndl_minutes() const
{
    return kind == LimitKind::no_decompression ? static_cast<double>(minutes) : INFINITY;
}

Limit limit_of(int16_t result)
{
    if (result == NO_LIMIT)
        return {LimitKind::unlimited, 0};
    if (result == NEVER_CLEARS)
        return {LimitKind::never_clears, 0};
    if (result < 0)
        return {LimitKind::decompression, -result};
    return {LimitKind::no_decompression, result};
}

int16_t Limit::result() const
{
    switch (kind) {
    case LimitKind::no_decompression:
        return static_cast<int16_t>(minutes);
    case LimitKind::unlimited:
        return NO_LIMIT;
    case LimitKind::decompression:
        return static_cast<int16_t>(-minutes);
    case LimitKind::never_clears:
        break;
    }
    return NEVER_CLEARS;
}
