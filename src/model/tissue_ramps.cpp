#include "model/tissue_ramps.h"

#include <cmath>
#include <cstring>

namespace {

// log2 of SHARE_CACHE_ENTRIES: the bits of the minutes' hash that pick an
// entry.
constexpr int SHARE_CACHE_BITS = 8;
static_assert(SHARE_CACHE_ENTRIES == 1 << SHARE_CACHE_BITS, "SHARE_CACHE_BITS is log2 of the entries");
// Fibonacci hashing: 2^64 over the golden ratio.
constexpr uint64_t HASH_MULTIPLIER = 0x9E3779B97F4A7C15ULL;

uint64_t bits_of(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The entry of shares for minutes worked out for the count half-times
// half_time(0..count): they become the half-times held, every entry
// dropped, when other ones were.
template <typename HalfTime>
StretchShares& worked_out_shares(HalfTimeShares& shares, HalfTime half_time, int count, double minutes)
{
    const void* half_times = half_time.bytes();
    const int bytes = HalfTime::size(count);
    if (shares.half_time_bytes != bytes || std::memcmp(shares.half_times, half_times, bytes) != 0) {
        std::memcpy(shares.half_times, half_times, bytes);
        shares.half_time_bytes = bytes;
        for (StretchShares& kept : shares.entry)
            kept.count = 0;
    }
    const uint64_t bits = bits_of(minutes);
    StretchShares& entry = shares.entry[(bits * HASH_MULTIPLIER) >> (64 - SHARE_CACHE_BITS)];
    entry.minutes_bits = bits;
    entry.count = count;
    for (int i = 0; i < count; ++i) {
        const double half_time_min = half_time(i);
        const double share = closed_share(minutes, half_time_min);
        entry.share[i] = share;
        entry.rate_term[i] = ramp_rate_term(minutes, half_time_min, share);
    }
    return entry;
}

// The entry of shares that holds the shares and rate terms of minutes for
// the count half-times half_time(0..count): the one kept for them (the
// minutes' hash picks it), or one worked out anew. Inline: the check is
// most of what a travel of kept shares costs beside the ramps themselves.
template <typename HalfTime>
inline const StretchShares& shares_for(HalfTimeShares& shares, HalfTime half_time, int count, double minutes)
{
    const void* half_times = half_time.bytes();
    const int bytes = HalfTime::size(count);
    const uint64_t bits = bits_of(minutes);
    const StretchShares& entry = shares.entry[(bits * HASH_MULTIPLIER) >> (64 - SHARE_CACHE_BITS)];
    if (entry.minutes_bits == bits && entry.count >= count && shares.half_time_bytes == bytes
        && std::memcmp(shares.half_times, half_times, bytes) == 0)
        return entry;
    return worked_out_shares(shares, half_time, count, minutes);
}

// The nitrogen half-times of table, and the helium ones of a model, as the
// formulas take them.
struct NitrogenHalfTime {
    const CompartmentTable& table;
    double operator()(int i) const { return table.half_time[i]; }
    const void* bytes() const { return table.half_time; }
    static int size(int count) { return count * static_cast<int>(sizeof table.half_time[0]); }
};

struct HeliumHalfTime {
    const HeliumCoefficients& helium;
    double operator()(int i) const { return helium.he_half_time_min[i]; }
    const void* bytes() const { return helium.he_half_time_min; }
    static int size(int count) { return count * static_cast<int>(sizeof helium.he_half_time_min[0]); }
};

// pressure[i] + (inspired_start - pressure[i]) x share[i] + inspired_rate x
// rate_term[i] for i in 0..count.
void ramp_kept(double* __restrict pressure, const double* __restrict share, const double* __restrict rate_term,
               int count, double inspired_start, double inspired_rate)
{
    for (int i = 0; i < count; ++i)
        pressure[i] = ramped_pressure(pressure[i], inspired_start, inspired_rate, share[i], rate_term[i]);
}

// Moves pressure[0..count) of the half-times half_time(i) through minutes of
// an inspired pressure running from inspired_start by inspired_rate a
// minute, the shares kept in shares when not null.
template <typename HalfTime>
void ramp_compartments(double* pressure, int count, HalfTime half_time, double inspired_start, double inspired_rate,
                       double minutes, HalfTimeShares* shares)
{
    if (shares == nullptr) {
        for (int i = 0; i < count; ++i)
            pressure[i] = pressure_after_ramp(pressure[i], inspired_start, inspired_rate, minutes, half_time(i),
                                              closed_share(minutes, half_time(i)));
        return;
    }
    const StretchShares& kept = shares_for(*shares, half_time, count, minutes);
    ramp_kept(pressure, kept.share, kept.rate_term, count, inspired_start, inspired_rate);
}

}  // namespace

void travel_keeping(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues,
                    double from_depth, double to_depth, double minutes, ShareCache* shares)
{
    if (!(minutes > 0.0))
        return;
    const double inspired_start = breathed_n2_pressure_fsw(scale, from_depth);
    const double inspired_rate = (breathed_n2_pressure_fsw(scale, to_depth) - inspired_start) / minutes;
    ramp_compartments(tissues.n2_pressure_fsw, tissues.count, NitrogenHalfTime {table}, inspired_start,
                      inspired_rate, minutes, shares != nullptr ? &shares->n2 : nullptr);
    if (!helium_in(scale, tissues))
        return;
    const double he_start = breathed_he_pressure_fsw(scale, from_depth);
    const double he_rate = (breathed_he_pressure_fsw(scale, to_depth) - he_start) / minutes;
    ramp_compartments(tissues.he_pressure_fsw, tissues.count, HeliumHalfTime {*scale.helium}, he_start, he_rate,
                      minutes, shares != nullptr ? &shares->he : nullptr);
}

const StretchShares& nitrogen_stretch_shares(HalfTimeShares& shares, const CompartmentTable& table, int count,
                                             double minutes)
{
    const NitrogenHalfTime half_time {table};
    return shares_for(shares, half_time, count, minutes);
}

bool helium_in(const PlannerScale& scale, const PlannerTissues& tissues)
{
    if (scale.helium == nullptr)
        return false;
    if (scale.breathed_he_fraction > 0.0)
        return true;
    for (int i = 0; i < tissues.count; ++i)
        if (tissues.he_pressure_fsw[i] > 0.0)
            return true;
    return false;
}

double surface_saturation_fsw(const PlannerSettings& settings)
{
    const double surface_fsw = fsw_from_bar(settings.surface_pressure_bar);
    return (surface_fsw - fsw_from_bar(settings.water_vapour_bar)) * settings.surface_n2_fraction;
}

void saturate_planner_tissues(const CompartmentTable& table, const PlannerSettings& settings, PlannerTissues& tissues)
{
    const double saturated = surface_saturation_fsw(settings);
    tissues.count = table.compartment_count;
    for (int i = 0; i < tissues.count; ++i) {
        tissues.n2_pressure_fsw[i] = saturated;
        tissues.he_pressure_fsw[i] = 0.0;
    }
}

double closed_share(double minutes, double half_time_min)
{
    return 1.0 - std::pow(0.5, minutes / half_time_min);
}

double pressure_after_ramp(double pressure, double inspired_start, double inspired_rate, double minutes,
                           double half_time_min, double share)
{
    return ramped_pressure(pressure, inspired_start, inspired_rate, share,
                           ramp_rate_term(minutes, half_time_min, share));
}

void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes)
{
    travel_keeping(table, scale, tissues, from_depth, to_depth, minutes, nullptr);
}

double travel_minutes(double distance, double rate)
{
    return rate > 0.0 ? distance / rate : 0.0;
}
