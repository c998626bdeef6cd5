#include "model/gradient_factors.h"

#include <cmath>
#include <cstdio>

#include "model/stop_grid.h"
#include "model/setting_text.h"
#include "common/whole_numbers.h"

namespace {

constexpr double PERCENT = 100.0;

double low_fraction(const GradientFactors& factors)
{
    return factors.low_percent / PERCENT;
}

double high_fraction(const GradientFactors& factors)
{
    return factors.high_percent / PERCENT;
}

// Depth, feet, at which compartment i tolerates pressure with a factor g that
// does not change with depth: T(d, g) rises by 1 + g x (slope - 1) fsw per
// foot from T(0, g).
double depth_tolerating(const CompartmentTable& table, int i, float pressure, double g)
{
    const double rise_per_ft = 1.0 + g * (static_cast<double>(table.m_value_slope[i]) - 1.0);
    return (pressure - gradient_tolerated_pressure(table, i, 0.0, g)) / rise_per_ft;
}

}  // namespace

bool gradient_factors_in_force(const GradientFactors& factors)
{
    return factors.low_percent != MAX_GRADIENT_PERCENT || factors.high_percent != MAX_GRADIENT_PERCENT;
}

double gradient_factor_at(const GradientFactors& factors, double depth_ft, float first_stop_ft)
{
    const double high = high_fraction(factors);
    if (!(first_stop_ft > 0.0f))
        return high;
    const double low = low_fraction(factors);
    if (depth_ft >= first_stop_ft)
        return low;
    return high + (low - high) * (depth_ft / first_stop_ft);
}

double gradient_tolerated_pressure(const CompartmentTable& table, int i, double depth_ft, double g)
{
    const double ambient = depth_ft + FSW_PER_ATM;
    return ambient + g * (tolerated_pressure(table, i, depth_ft) - ambient);
}

float surface_limit(const CompartmentTable& table, int i, const GradientFactors& factors)
{
    if (!gradient_factors_in_force(factors))
        return table.m_value[i];
    return static_cast<float>(gradient_tolerated_pressure(table, i, 0.0, high_fraction(factors)));
}

bool tolerates_with_factor(const CompartmentTable& table, int i, float pressure, double depth_ft, double g)
{
    return pressure <= static_cast<float>(gradient_tolerated_pressure(table, i, depth_ft, g));
}

float low_factor_first_stop(const CompartmentTable& table, const float* pressures, const GradientFactors& factors)
{
    const double low = low_fraction(factors);
    double deepest_ft = 0.0;
    for (int i = 0; i < table.compartment_count; ++i)
        deepest_ft = std::fmax(deepest_ft, depth_tolerating(table, i, pressures[i], low));
    return first_stop(saturate_to_int16(std::ceil(deepest_ft), 0, MAX_CEILING_FT));
}

int16_t gradient_ceiling(const CompartmentTable& table, int i, float pressure, const GradientFactors& factors,
                         float first_stop_ft)
{
    const bool anchored = first_stop_ft > 0.0f;
    const double deep_factor = anchored ? low_fraction(factors) : high_fraction(factors);
    if (!anchored || !tolerates_with_factor(table, i, pressure, first_stop_ft, deep_factor)) {
        // Not tolerated down to the first stop: deeper, the factor is fixed.
        const double depth_ft = depth_tolerating(table, i, pressure, deep_factor);
        return saturate_to_int16(std::ceil(depth_ft), 1, MAX_CEILING_FT);
    }
    // Tolerated at the first stop, and (since the first stop is at least as
    // deep as this compartment's ceiling with LOW) at every depth from the
    // shallowest whole foot it tolerates down to it: halve the range.
    int shallow_ft = 1;
    int deep_ft = saturate_to_int16(std::ceil(first_stop_ft), 1, MAX_CEILING_FT);
    while (shallow_ft < deep_ft) {
        const int middle_ft = shallow_ft + (deep_ft - shallow_ft) / 2;
        const double g = gradient_factor_at(factors, middle_ft, first_stop_ft);
        if (tolerates_with_factor(table, i, pressure, middle_ft, g))
            deep_ft = middle_ft;
        else
            shallow_ft = middle_ft + 1;
    }
    return static_cast<int16_t>(shallow_ft);
}

const char* read_gradient_setting(const char* text, GradientFactors& factors)
{
    SettingNumbers numbers;
    if (!read_setting_numbers(text, numbers) || !numbers.has_second)
        return GRADIENT_FORMS;
    if (!(numbers.first >= MIN_GRADIENT_PERCENT && numbers.first <= numbers.second
          && numbers.second <= MAX_GRADIENT_PERCENT))
        return "the factors must be percentages with 1 <= LOW <= HIGH <= 100";
    factors.low_percent = numbers.first;
    factors.high_percent = numbers.second;
    return nullptr;
}

const char* gradient_text(char (&text)[GRADIENT_TEXT_SIZE], const GradientFactors& factors)
{
    std::snprintf(text, sizeof text, "%g/%g", factors.low_percent, factors.high_percent);
    return text;
}
