// The tissues of a divers' planner moved through the stretches of a dive:
// nitrogen and helium pressures in double precision, the exact solution for
// an inspired pressure that changes linearly over a stretch (Schreiner), each
// gas at its own half-time, and the shares of stretches already worked out
// kept for the next stretch of the same minutes.
#pragma once

#include <cstdint>

#include "model/compartments.h"
#include "model/pressure_scale.h"

// Nitrogen and helium pressures of the loaded compartments, fsw absolute.
struct PlannerTissues {
    double n2_pressure_fsw[MAX_COMPARTMENTS] = {};
    double he_pressure_fsw[MAX_COMPARTMENTS] = {};
    int count = 0;
};

// Every loaded compartment saturated at the surface: the model's surface
// nitrogen fraction x (surface pressure - water vapour); no helium.
void saturate_planner_tissues(const CompartmentTable& table, const PlannerSettings& settings, PlannerTissues& tissues);

// The nitrogen pressure of a compartment saturated at the surface: the
// model's surface nitrogen fraction x (surface pressure - water vapour), fsw.
double surface_saturation_fsw(const PlannerSettings& settings);

// Share of its gap to a constant inspired pressure that a compartment of
// half_time_min closes in minutes: 1 - 0.5^(minutes / half_time_min).
double closed_share(double minutes, double half_time_min);

// A compartment's pressure after minutes in which the inspired pressure runs
// linearly from inspired_start by inspired_rate a minute (fsw and fsw a
// minute), given the share closed_share(minutes, half_time_min):
//     p + (x0 - p) x c + R x (t - c / k),   k = ln 2 / half-time,
// the Schreiner equation. With R = 0 it is the constant update p + (x0 - p)
// x c itself, to the last bit.
double pressure_after_ramp(double pressure, double inspired_start, double inspired_rate, double minutes,
                           double half_time_min, double share);

// The rate term of pressure_after_ramp: t - c / k, k = ln 2 / half-time.
inline double ramp_rate_term(double minutes, double half_time_min, double share)
{
    // ln 2 to the precision of a double: the rate constant of a compartment
    // is ln 2 / half-time.
    constexpr double LN_2 = 0.69314718055994530942;
    const double rate_constant = LN_2 / half_time_min;
    return minutes - share / rate_constant;
}

// p + (x0 - p) x c + R x rate_term: pressure_after_ramp with its share and
// rate term worked out.
inline double ramped_pressure(double pressure, double inspired_start, double inspired_rate, double share,
                              double rate_term)
{
    return pressure + (inspired_start - pressure) * share + inspired_rate * rate_term;
}

// Moves every compartment through minutes of a linear change of depth from
// from_depth to to_depth (the same depth: a stay), its nitrogen and, with a
// model's helium, its helium each at its own half-time.
void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes);

// Shares of stretches already worked out, so that a stretch of minutes gone
// through before (every sample of a stay, the travel of an NDL row to the
// surface, the whole minutes a search tries) takes no pow. For one set of
// half-times, each entry keeps, for one number of minutes, each
// compartment's closed_share and the rate term of pressure_after_ramp. The
// set is held as its bytes, and the entries are dropped when a travel brings
// other half-times, so a kept value is the one the formula gives for the
// same minutes and half-time, bit for bit, whatever table asks.
constexpr int SHARE_CACHE_ENTRIES = 256;

struct StretchShares {
    uint64_t minutes_bits = 0;  // the key: the minutes' bits
    int count = 0;              // compartments kept (0: none)
    double share[MAX_COMPARTMENTS] = {};
    double rate_term[MAX_COMPARTMENTS] = {};  // minutes - share / (ln 2 / half-time)
};

struct HalfTimeShares {
    int half_time_bytes = 0;  // of half_times; 0: none held yet
    unsigned char half_times[MAX_COMPARTMENTS * sizeof(double)] = {};
    StretchShares entry[SHARE_CACHE_ENTRIES];
};

struct ShareCache {
    HalfTimeShares n2;  // of the table's nitrogen half-times
    HalfTimeShares he;  // of the model's helium half-times
};

// What the tissues of a plan are moved through and judged on: the model's
// compartments, the plan's settings (its rates, its stop grid, its gradient
// factors), the pressure scale of the gas breathed, and the shares its
// stretches keep (null: none). The tissues themselves are passed beside it:
// a search moves copies of them.
struct TissueWork {
    const CompartmentTable& table;
    const PlannerSettings& settings;
    const PlannerScale& scale;
    ShareCache* shares;
};

// travel, taking the shares from shares where it holds them and keeping
// those it works out there (without them when shares is null): the same
// pressures to the bit.
void travel_keeping(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues,
                    double from_depth, double to_depth, double minutes, ShareCache* shares);

// travel_keeping on the table, the scale and the shares of work.
inline void travel_keeping(const TissueWork& work, PlannerTissues& tissues, double from_depth, double to_depth,
                           double minutes)
{
    travel_keeping(work.table, work.scale, tissues, from_depth, to_depth, minutes, work.shares);
}

// The entry of shares that holds the shares and rate terms of minutes for
// the first count nitrogen half-times of table: the one kept for them, or
// one worked out anew.
const StretchShares& nitrogen_stretch_shares(HalfTimeShares& shares, const CompartmentTable& table, int count,
                                             double minutes);

// Whether the figures involve helium: a model with helium columns and helium
// in the gas breathed or in some compartment. Without it every figure is
// worked out exactly as for nitrogen alone.
bool helium_in(const PlannerScale& scale, const PlannerTissues& tissues);

// Minutes a move of distance depth units takes at rate (0: instant).
double travel_minutes(double distance, double rate);
