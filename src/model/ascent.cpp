/*
 * Works out how long a decompression ascent takes and where the automatic ascent goes next.
 * time_to_surface works on a copy of the compartment pressures: at each stop it finds what the
 * next shallower stop tolerates, takes the longest wait in whole samples, and advances the copy by
 * that wait before moving up. The other two entry points look at one step or one stop only. None
 * of them changes the compartment table.
 */
#include "model/ascent.h"

#include <cmath>
#include <limits>

#include "model/limits.h"

namespace {

float stop_inspired_pressure(float stop_ft, const BreathingGas& gas)
{
    return static_cast<float>(inspired_pressure(stop_ft, gas));
}

// The pressure each compartment tolerates at one stop, fsw absolute, as stored.
struct StopLimits {
    float tolerated[MAX_COMPARTMENTS];
};

// Fills only the entries of loaded compartments. With gradient factors in force, one factor is
// worked out for the stop and applied to every compartment; without them gf_first_stop_ft plays no
// part.
void tolerated_at_stop(const CompartmentTable& table, float stop_ft, const GradientFactors& factors,
                       float gf_first_stop_ft, StopLimits& limits)
{
    if (!gradient_factors_in_force(factors)) {
        for (int i = 0; i < table.compartment_count; ++i)
            limits.tolerated[i] = static_cast<float>(tolerated_pressure(table, i, stop_ft));
        return;
    }
    const double g = gradient_factor_at(factors, stop_ft, gf_first_stop_ft);
    for (int i = 0; i < table.compartment_count; ++i)
        limits.tolerated[i] = static_cast<float>(gradient_tolerated_pressure(table, i, stop_ft, g));
}

// Longest wait in minutes at a stop before every compartment tolerates the
// next stop; +infinity when some compartment never gets there. A compartment
// at c, falling toward the stop's inspired pressure, reaches its tolerated
// pressure after (half_time / LN_HALF) x ln(r) minutes, where r is the share
// of its excess over the inspired pressure that may remain.
float longest_wait(const CompartmentTable& table, const float* working, const StopLimits& next_stop,
                   float stop_pressure)
{
    float longest = 0.0f;
    for (int i = 0; i < table.compartment_count; ++i) {
        const float tolerated = next_stop.tolerated[i];
        const float c = working[i];
        // A compartment at or below the stop's pressure would not fall by waiting, so it adds no
        // wait. Past this test c is above stop_pressure, which keeps the divisor below from being
        // zero.
        if (c <= tolerated || c <= stop_pressure)
            continue;
        // For c = 60, tolerated = 50 and a stop pressure of 40, half of the excess of 20 may
        // remain, so the wait is one half-time.
        const double remaining = 1.0 - (static_cast<double>(tolerated) - c) / (static_cast<double>(stop_pressure) - c);
        // Reached when the tolerated pressure is not above the stop's pressure, which the
        // compartment approaches but never passes: 60 falling toward 40 with 40 tolerated leaves a
        // share of 0. The negated test also catches NaN.
        if (!(remaining > 0.0))
            return std::numeric_limits<float>::infinity();
        const float wait = static_cast<float>((table.half_time[i] / LN_HALF) * std::log(remaining));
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
    // Shared by all stops of one ascent, not renewed at each.
    int stepped_budget = MAX_STEPPED_SAMPLES;
};

// Advances every loaded compartment's working pressure by samples samples at
// stop_pressure: one at a time while the budget lasts, in closed form after.
void advance_at_stop(const CompartmentTable& table, AscentWork& work, float stop_pressure, float samples)
{
    float* working = work.working;
    // Compared as float, so that only a count within the budget is converted to int. A stop too
    // long for what is left uses the closed form and spends nothing: with 100 left, a stop of 150
    // samples leaves all 100 to a shorter stop later.
    if (samples <= static_cast<float>(work.stepped_budget)) {
        const int count = static_cast<int>(samples);
        for (int step = 0; step < count; ++step)
            for (int i = 0; i < table.compartment_count; ++i)
                working[i] = pressure_after_sample(working[i], stop_pressure, table.uptake_factor[i]);
        work.stepped_budget -= count;
        return;
    }
    if (!work.log_kept_ready) {
        // log1p keeps the precision that 1 - uptake_factor would lose for the small factors of
        // slow compartments or short samples.
        for (int i = 0; i < table.compartment_count; ++i)
            work.log_kept[i] = std::log1p(-static_cast<double>(table.uptake_factor[i]));
        work.log_kept_ready = true;
    }
    for (int i = 0; i < table.compartment_count; ++i) {
        // The share of the difference from stop_pressure that is left after all the samples: with
        // an uptake factor of 0.1, two samples leave 0.9 x 0.9 = 0.81.
        const double kept = std::exp(work.log_kept[i] * samples);
        working[i] = static_cast<float>(stop_pressure + (static_cast<double>(working[i]) - stop_pressure) * kept);
    }
}

void record_stop(AscentSchedule& schedule, float stop_ft, double wait_min)
{
    // Stops past the capacity are left out of the schedule, while their waits still count in the
    // total. Entries are appended, so stop_count has to be set before the ascent begins.
    if (schedule.stop_count == MAX_SCHEDULED_STOPS)
        return;
    schedule.depth_ft[schedule.stop_count] = stop_ft;
    schedule.wait_min[schedule.stop_count] = wait_min;
    ++schedule.stop_count;
}

}  // namespace

// Returns minutes, or infinity when some compartment can never leave a stop. The schedule is
// optional; on an early return it holds the stops recorded up to then.
double time_to_surface(const CompartmentTable& table, int16_t max_ceiling, float sample_period,
                       const DecoSettings& settings, float gf_first_stop_ft, AscentSchedule* schedule)
{
    AscentWork work;
    for (int i = 0; i < table.compartment_count; ++i)
        work.working[i] = table.n2_pressure[i];
    double total_min = 0.0;
    // Keeps the deeper of the first stop passed in and the one the present pressures call for, so
    // the factors are not anchored at a shallower stop.
    if (gradient_factors_in_force(settings.gradient))
        gf_first_stop_ft = std::fmax(gf_first_stop_ft, low_factor_first_stop(table, work.working, settings.gradient));
    StopLimits next_stop;

    float stop_ft = first_stop(max_ceiling);
    float stop_pressure = stop_inspired_pressure(stop_ft, settings.gas);
    float next_stop_ft = static_cast<float>(stop_ft - STOP_SPACING);
    // Each pass waits at stop_ft until next_stop_ft is tolerated. With a spacing of 10 and a first
    // stop at 20, it waits at 20 for 10 and at 10 for the surface, then ends because the next stop
    // would be -10.
    while (next_stop_ft >= 0.0f) {
        tolerated_at_stop(table, next_stop_ft, settings.gradient, gf_first_stop_ft, next_stop);
        const float wait_min = longest_wait(table, work.working, next_stop, stop_pressure);
        // Rounds up because a stop is left only at the end of a sample: 2.3 min at a period of 0.5
        // min is 4.6, so 5 samples or 2.5 min.
        const float samples = static_cast<float>(std::ceil(static_cast<double>(wait_min) / sample_period));
        if (std::isinf(samples))
            return std::numeric_limits<double>::infinity();
        advance_at_stop(table, work, stop_pressure, samples);
        if (schedule != nullptr)
            schedule->stepped_samples = MAX_STEPPED_SAMPLES - work.stepped_budget;
        total_min += samples * static_cast<double>(sample_period);
        // A stop passed without waiting gets no entry.
        if (schedule != nullptr && samples > 0.0f)
            record_stop(*schedule, stop_ft, samples * static_cast<double>(sample_period));
        // Further stops could only add to a total already at the limit, so the partial sum is
        // returned.
        if (total_min >= NO_LIMIT)
            return total_min;
        stop_ft = next_stop_ft;
        stop_pressure = stop_inspired_pressure(stop_ft, settings.gas);
        next_stop_ft = static_cast<float>(stop_ft - STOP_SPACING);
    }
    return total_min;
}

// A ceiling of 0 ends the decompression and leaves the depth as it is. Otherwise the diver goes
// straight to a first stop that is shallower or at most one step deeper, and moves down by one
// step toward a deeper one. With a step of 10 ft, a diver at 15 ft goes directly to a stop at 20,
// but only to 25 for a stop at 40.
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

// Tests the table's present pressures: a compartment above what the next stop tolerates cannot
// fall below that while the stop's own pressure is at or above it. Unlike longest_wait, this also
// counts a compartment at or below the stop's pressure. gf_first_stop_ft is used as passed,
// without the deepening done in time_to_surface.
bool stop_never_clears(const CompartmentTable& table, float stop_ft, const DecoSettings& settings,
                       float gf_first_stop_ft)
{
    const float next_stop_ft = static_cast<float>(stop_ft - STOP_SPACING);
    const float stop_pressure = stop_inspired_pressure(stop_ft, settings.gas);
    StopLimits next_stop;
    tolerated_at_stop(table, next_stop_ft, settings.gradient, gf_first_stop_ft, next_stop);
    for (int i = 0; i < table.compartment_count; ++i) {
        const float tolerated = next_stop.tolerated[i];
        if (table.n2_pressure[i] > tolerated && stop_pressure >= tolerated)
            return true;
    }
    return false;
}
