#include "model/ascent.h"

#include <cmath>
#include <limits>

#include "model/limits.h"

float first_stop(int16_t max_ceiling)
{
    return static_cast<float>(std::ceil(max_ceiling / STOP_SPACING) * STOP_SPACING);
}

namespace {

float stop_inspired_pressure(float stop_ft)
{
    return static_cast<float>(inspired_pressure(stop_ft));
}

// Relative margin by which a compartment's upper bound on its wait must stay
// below another's lower bound before its logarithm is skipped: far above the
// rounding error of the bounds, so the skip never changes the result.
constexpr double WAIT_BOUND_MARGIN = 1e-9;

// Longest wait in minutes at a stop before every compartment tolerates the
// next stop; +infinity when some compartment never gets there.
//
// A compartment at c, falling toward the stop's inspired pressure, reaches its
// tolerated pressure after (half_time / LN_HALF) x ln(r) minutes, where r is
// the share of its excess over the inspired pressure that may remain. With
// x = 1 - r, x <= -ln(r) <= x / r, so each wait lies between
// |half_time / LN_HALF| x and that divided by r. The logarithm is taken only
// for compartments whose upper bound reaches the largest lower bound: the
// others cannot be the longest wait.
float longest_wait(const CompartmentTable& table, const float* working, float next_stop_ft, float stop_pressure)
{
    double remaining[MAX_COMPARTMENTS];
    double upper_bound[MAX_COMPARTMENTS];
    bool waits[MAX_COMPARTMENTS] = {};
    double largest_lower_bound = 0.0;
    for (int i = 0; i < table.compartment_count; ++i) {
        const float tolerated = static_cast<float>(next_stop_ft * M_VALUE_SLOPE + table.m_value[i]);
        const float c = working[i];
        if (c <= tolerated || c <= stop_pressure)
            continue;
        const double share = (static_cast<double>(tolerated) - c) / (static_cast<double>(stop_pressure) - c);
        remaining[i] = 1.0 - share;
        if (!(remaining[i] > 0.0))
            return std::numeric_limits<float>::infinity();
        const double scale = table.half_time[i] / -LN_HALF;
        upper_bound[i] = scale * share / remaining[i];
        largest_lower_bound = std::fmax(largest_lower_bound, scale * share);
        waits[i] = true;
    }
    float longest = 0.0f;
    for (int i = 0; i < table.compartment_count; ++i) {
        if (!waits[i] || upper_bound[i] * (1.0 + WAIT_BOUND_MARGIN) < largest_lower_bound)
            continue;
        const float wait = static_cast<float>((table.half_time[i] / LN_HALF) * std::log(remaining[i]));
        if (wait > longest)
            longest = wait;
    }
    return longest;
}

// The copy of the pressures an ascent computation works on, and its budget of
// samples simulated one by one.
struct AscentWork {
    float working[MAX_COMPARTMENTS];    // fsw absolute
    double log_kept[MAX_COMPARTMENTS];  // ln(1 - uptake_factor), for the closed form
    bool log_kept_ready = false;
    int stepped_budget = MAX_STEPPED_SAMPLES;
};

// Advances every loaded compartment's working pressure by samples samples at
// stop_pressure: one at a time while the budget lasts, in closed form after.
void advance_at_stop(const CompartmentTable& table, AscentWork& work, float stop_pressure, float samples)
{
    float* working = work.working;
    if (samples <= static_cast<float>(work.stepped_budget)) {
        const int count = static_cast<int>(samples);
        for (int step = 0; step < count; ++step)
            for (int i = 0; i < table.compartment_count; ++i)
                working[i] = static_cast<float>(
                    working[i] + (static_cast<double>(stop_pressure) - working[i]) * table.uptake_factor[i]);
        work.stepped_budget -= count;
        return;
    }
    if (!work.log_kept_ready) {
        for (int i = 0; i < table.compartment_count; ++i)
            work.log_kept[i] = std::log1p(-static_cast<double>(table.uptake_factor[i]));
        work.log_kept_ready = true;
    }
    for (int i = 0; i < table.compartment_count; ++i) {
        const double kept = std::exp(work.log_kept[i] * samples);
        working[i] = static_cast<float>(stop_pressure + (static_cast<double>(working[i]) - stop_pressure) * kept);
    }
}

}  // namespace

double time_to_surface(const CompartmentTable& table, int16_t max_ceiling, float sample_period)
{
    AscentWork work;
    for (int i = 0; i < table.compartment_count; ++i)
        work.working[i] = table.n2_pressure[i];
    double total_min = 0.0;

    float stop_ft = first_stop(max_ceiling);
    float stop_pressure = stop_inspired_pressure(stop_ft);
    float next_stop_ft = static_cast<float>(stop_ft - STOP_SPACING);
    while (next_stop_ft >= 0.0f) {
        const float wait_min = longest_wait(table, work.working, next_stop_ft, stop_pressure);
        const float samples = static_cast<float>(std::ceil(static_cast<double>(wait_min) / sample_period));
        if (std::isinf(samples))
            return std::numeric_limits<double>::infinity();
        advance_at_stop(table, work, stop_pressure, samples);
        total_min += samples * static_cast<double>(sample_period);
        if (total_min >= NO_LIMIT)
            return total_min;
        stop_ft = next_stop_ft;
        stop_pressure = stop_inspired_pressure(stop_ft);
        next_stop_ft = static_cast<float>(stop_ft - STOP_SPACING);
    }
    return total_min;
}

AscentStep autodecompress_step(int16_t max_ceiling, float depth_ft)
{
    if (max_ceiling == 0)
        return {true, depth_ft};
    const float target_ft = first_stop(max_ceiling);
    if (static_cast<double>(target_ft) - depth_ft <= AUTODECOMPRESS_STEP_FT)
        return {false, target_ft};
    const double deeper_ft = std::fmax(depth_ft + AUTODECOMPRESS_STEP_FT, 0.0);
    return {false, static_cast<float>(deeper_ft)};
}
