#include "model/planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ln 2 to the precision of a double: the rate constant of a compartment is
// ln 2 / half-time.
constexpr double LN_2 = 0.69314718055994530942;
constexpr double PERCENT = 100.0;
// A depth within this share of a stop step of a multiple of it lies on the
// stop grid.
constexpr double GRID_TOLERANCE = 1e-9;
// log2 of SHARE_CACHE_ENTRIES: the bits of the minutes' hash that pick an
// entry.
constexpr int SHARE_CACHE_BITS = 8;
static_assert(SHARE_CACHE_ENTRIES == 1 << SHARE_CACHE_BITS, "SHARE_CACHE_BITS is log2 of the entries");
// Fibonacci hashing: 2^64 over the golden ratio.
constexpr uint64_t HASH_MULTIPLIER = 0x9E3779B97F4A7C15ULL;
// The longest stay a search tries: at PLANNER_NO_LIMIT every stay passes.
constexpr double LONGEST_STAY_MIN = PLANNER_NO_LIMIT - 1;

uint64_t bits_of(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The rate term of pressure_after_ramp: t - c / k, k = ln 2 / half-time.
double ramp_rate_term(double minutes, double half_time_min, double share)
{
    const double rate_constant = LN_2 / half_time_min;
    return minutes - share / rate_constant;
}

// p + (x0 - p) x c + R x rate_term: pressure_after_ramp with its share and
// rate term worked out.
double ramped_pressure(double pressure, double inspired_start, double inspired_rate, double share, double rate_term)
{
    return pressure + (inspired_start - pressure) * share + inspired_rate * rate_term;
}

// The entry of shares for minutes worked out for the count half-times
// half_time(0..count), whose bytes are half_times[0..bytes): they become
// the half-times held, every entry dropped, when other ones were.
template <typename HalfTime>
StretchShares& worked_out_shares(HalfTimeShares& shares, const void* half_times, int bytes, double minutes, int count,
                                 HalfTime half_time)
{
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
// those half-times: the one kept for them (the minutes' hash picks it), or
// one worked out anew. Inline: the check is most of what a travel of kept
// shares costs beside the ramps themselves.
template <typename HalfTime>
inline const StretchShares& shares_for(HalfTimeShares& shares, const void* half_times, int bytes, double minutes,
                                       int count, HalfTime half_time)
{
    const uint64_t bits = bits_of(minutes);
    const StretchShares& entry = shares.entry[(bits * HASH_MULTIPLIER) >> (64 - SHARE_CACHE_BITS)];
    if (entry.minutes_bits == bits && entry.count >= count && shares.half_time_bytes == bytes
        && std::memcmp(shares.half_times, half_times, bytes) == 0)
        return entry;
    return worked_out_shares(shares, half_times, bytes, minutes, count, half_time);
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
    const StretchShares& kept
        = shares_for(*shares, half_time.bytes(), HalfTime::size(count), minutes, count, half_time);
    ramp_kept(pressure, kept.share, kept.rate_term, count, inspired_start, inspired_rate);
}

bool helium_in(const PlannerScale& scale, const PlannerTissues& tissues);

// travel, with the shares of shares when not null.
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

double low_fraction(const GradientFactors& factors)
{
    return factors.low_percent / PERCENT;
}

double high_fraction(const GradientFactors& factors)
{
    return factors.high_percent / PERCENT;
}

// Whether the plan's figures involve helium: a model with helium columns and
// helium in the gas breathed or in some compartment. Without it every
// figure is worked out exactly as for nitrogen alone.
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

// Buhlmann's a (fsw) and b of compartment i weighted by its nitrogen and
// helium pressures (helium above 0).
struct WeightedCoefficients {
    double a_fsw;
    double b;
};

WeightedCoefficients weighted_coefficients(const HeliumCoefficients& helium, const PlannerTissues& tissues, int i)
{
    const double n2 = tissues.n2_pressure_fsw[i];
    const double he = tissues.he_pressure_fsw[i];
    const double inert = n2 + he;
    const double a_bar = (helium.n2_a_bar[i] * n2 + helium.he_a_bar[i] * he) / inert;
    const double b = (helium.n2_b[i] * n2 + helium.he_b[i] * he) / inert;
    return {fsw_from_bar(a_bar), b};
}

bool has_helium(const PlannerScale& scale, const PlannerTissues& tissues, int i)
{
    return scale.helium != nullptr && tissues.he_pressure_fsw[i] > 0.0;
}

// The inert gas of compartment i: nitrogen and helium.
double inert_pressure(const PlannerTissues& tissues, int i)
{
    return tissues.n2_pressure_fsw[i] + tissues.he_pressure_fsw[i];
}

// Depth (depth units) at which compartment i at pressure tolerates the
// ambient pressure with a factor g that does not change with depth: T(A, g)
// = A x (1 - g + g x slope) + g x (M-value - 33 x slope) solved for A; with
// helium, T(A, g) = A x (1 - g + g / b) + g x a with the weighted a and b.
double depth_tolerating(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                        int i, double g)
{
    if (has_helium(scale, tissues, i)) {
        const WeightedCoefficients weighted = weighted_coefficients(*scale.helium, tissues, i);
        const double ambient_fsw = (inert_pressure(tissues, i) - g * weighted.a_fsw) / (1.0 - g + g / weighted.b);
        return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
    }
    const double pressure = tissues.n2_pressure_fsw[i];
    const double slope = table.m_value_slope[i];
    const double rise = 1.0 - g + g * slope;
    const double ambient_fsw = (pressure - g * (static_cast<double>(table.m_value[i]) - FSW_PER_ATM * slope)) / rise;
    return (ambient_fsw - scale.surface_fsw) / scale.fsw_per_depth_unit;
}

// The ceiling of the tissues worked out with LOW, rounded deeper to the stop
// grid, and at least the last stop.
double rounded_low_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                           const PlannerTissues& tissues)
{
    const double deepest = planner_ceiling(table, settings, scale, tissues);
    const double stop = std::ceil(deepest / settings.stop_step) * settings.stop_step;
    return std::fmax(stop, settings.last_stop);
}

// The stop above depth: the next multiple of the stop step up (the one below
// the grid point depth lies on), the surface from the last stop up.
double next_stop_above(const PlannerSettings& settings, double depth)
{
    const double tolerance = GRID_TOLERANCE * settings.stop_step;
    if (depth <= settings.last_stop + tolerance)
        return 0.0;
    const double steps = depth / settings.stop_step;
    const double nearest = std::round(steps);
    const double below = std::fabs(steps - nearest) * settings.stop_step <= tolerance ? nearest - 1.0 : std::floor(steps);
    return std::fmax(below * settings.stop_step, settings.last_stop);
}

// Appends a segment and adds its minutes to the run time; false when the plan
// is full.
bool add_segment(DivePlan& plan, PlanSegmentKind kind, double start_depth, double depth, double minutes,
                 int plan_gas_index = 0)
{
    if (plan.segment_count == MAX_PLAN_SEGMENTS)
        return false;
    plan.run_time_min += minutes;
    PlanSegment& segment = plan.segment[plan.segment_count++];
    segment.kind = kind;
    segment.start_depth = static_cast<float>(start_depth);
    segment.depth = static_cast<float>(depth);
    segment.minutes = minutes;
    segment.run_time_min = plan.run_time_min;
    segment.gas = plan_gas_index;
    return true;
}

// What the diver breathes as the plan goes: the pressure scale with the gas's
// fractions, and the gas's index in the settings.
struct Breathing {
    PlannerScale scale;
    int gas = 0;
    ShareCache* shares = nullptr;  // the shares its stretches keep, or none
};

// Travels from from_depth to to_depth at the rate of its direction and
// records the segment; kind_up is the kind of a move up.
bool move(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing, DivePlan& plan,
          double from_depth, double to_depth, PlanSegmentKind kind_up)
{
    if (to_depth == from_depth)
        return true;
    const bool down = to_depth > from_depth;
    const double minutes
        = travel_minutes(std::fabs(to_depth - from_depth), down ? settings.descent_rate : settings.ascent_rate);
    travel_keeping(table, breathing.scale, plan.tissues, from_depth, to_depth, minutes, breathing.shares);
    return add_segment(plan, down ? PlanSegmentKind::descent : kind_up, from_depth, to_depth, minutes, breathing.gas);
}

// The richest gas (most oxygen) allowed at depth: the bottom gas, or a
// decompression gas whose switch depth lies at or below depth. The gas
// breathed when the richest is of the same make-up.
int richest_gas_at(const PlannerSettings& settings, int breathed, double depth)
{
    const double tolerance = GRID_TOLERANCE * settings.stop_step;
    int richest = breathed;
    for (int k = 0; k < settings.deco_gas_count; ++k) {
        const DecoGas& deco = settings.deco_gas[k];
        if (deco.switch_depth + tolerance >= depth
            && deco.gas.oxygen_percent > plan_gas(settings, richest).oxygen_percent)
            richest = k + 1;
    }
    return same_make_up(plan_gas(settings, richest), plan_gas(settings, breathed)) ? breathed : richest;
}

// The deepest switch depth from depth up to shallowest (both included) at
// which the richest gas differs from the one breathed, with that gas; false
// when the ascent passes none.
bool next_switch(const PlannerSettings& settings, int breathed, double depth, double shallowest, double& switch_depth,
                 int& gas)
{
    bool found = false;
    for (int k = 0; k < settings.deco_gas_count; ++k) {
        const double at = settings.deco_gas[k].switch_depth;
        if (at > depth || at < shallowest || (found && at <= switch_depth))
            continue;
        const int richest = richest_gas_at(settings, breathed, at);
        if (richest != breathed) {
            found = true;
            switch_depth = at;
            gas = richest;
        }
    }
    return found;
}

void switch_gas(const PlannerSettings& settings, Breathing& breathing, int gas)
{
    breathing.gas = gas;
    breathe_gas(breathing.scale, plan_gas(settings, gas));
}

// Ascends from depth to to_depth, switching where the ascent passes a switch
// depth; every stretch is a segment of kind, the last one of last_kind.
bool ascend_switching(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                      DivePlan& plan, double depth, double to_depth, PlanSegmentKind kind, PlanSegmentKind last_kind)
{
    double switch_depth = 0.0;
    int gas = 0;
    while (next_switch(settings, breathing.gas, depth, to_depth, switch_depth, gas)) {
        if (!move(table, settings, breathing, plan, depth, switch_depth, switch_depth > to_depth ? kind : last_kind))
            return false;
        depth = switch_depth;
        switch_gas(settings, breathing, gas);
    }
    return move(table, settings, breathing, plan, depth, to_depth, last_kind);
}

// Whether a compartment's pressure is over the pressure it tolerates, both
// compared as stored, in single precision, as every other judgment of the
// model compares them.
bool over_tolerated(double pressure, double tolerated)
{
    return static_cast<float>(pressure) > static_cast<float>(tolerated);
}

// Whether compartment i, whose pressure at the end of a stop breathing
// inspired_fsw is over the tolerated pressure tolerated_fsw, can never fall
// to it there.
bool never_falls_to(double inspired_fsw, double tolerated_fsw)
{
    return inspired_fsw >= tolerated_fsw;
}

// passes_no_decompression_test_breathing with the shares of shares when not
// null.
bool passes_test(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                 const PlannerTissues& tissues, double depth, ShareCache* shares)
{
    PlannerTissues arrived = tissues;
    travel_keeping(table, scale, arrived, depth, 0.0, travel_minutes(depth, settings.ascent_rate), shares);
    const double high = high_fraction(settings.gradient);
    for (int i = 0; i < arrived.count; ++i)
        if (over_tolerated(inert_pressure(arrived, i),
                           tissue_tolerated_fsw(table, scale, arrived, i, scale.surface_fsw, high)))
            return false;
    return true;
}

enum class StopWait { cleared, never_clears };

// The least minutes a stop can last from the exact exponential: with
// nitrogen alone, no compartment over what it tolerates reaches it before t
// = half-time x log2((p - x) / (T - x)); with helium no bound is taken.
double least_stop_minutes(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing,
                          const PlannerTissues& tissues, double inspired, double next_ambient_fsw, double g)
{
    const double least = std::ceil(settings.min_stop_min);
    if (helium_in(breathing.scale, tissues))
        return least;
    double longest = 0.0;
    for (int i = 0; i < tissues.count; ++i) {
        const double pressure = tissues.n2_pressure_fsw[i];
        const double tolerated = planner_tolerated_fsw(table, i, next_ambient_fsw, g);
        if (pressure > tolerated && tolerated > inspired)
            longest = std::fmax(longest, table.half_time[i] * std::log2((pressure - inspired) / (tolerated - inspired)));
    }
    return std::fmax(least, std::floor(longest) - 1.0);
}

// Whole minutes at the stop at stop_depth, at least the least stop, after
// which every compartment tolerates the next stop's ambient pressure
// next_ambient_fsw with the factor g, judged on the tissues at the end of the
// stop.
StopWait stop_minutes(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing,
                      const PlannerTissues& tissues, double stop_depth, double next_ambient_fsw, double g,
                      double& minutes)
{
    const PlannerScale& scale = breathing.scale;
    const double inspired = breathed_n2_pressure_fsw(scale, stop_depth);
    const bool helium = helium_in(scale, tissues);
    minutes = least_stop_minutes(table, settings, breathing, tissues, inspired, next_ambient_fsw, g);
    for (; minutes <= MAX_PLANNED_STOP_MIN; minutes += 1.0) {
        const NitrogenHalfTime half_time {table};
        const StretchShares* kept = breathing.shares != nullptr && !helium
                                        ? &shares_for(breathing.shares->n2, half_time.bytes(),
                                                      NitrogenHalfTime::size(tissues.count), minutes, tissues.count,
                                                      half_time)
                                        : nullptr;
        PlannerTissues after = tissues;
        if (helium)
            travel_keeping(table, scale, after, stop_depth, stop_depth, minutes, breathing.shares);
        bool cleared = true;
        for (int i = 0; i < tissues.count && cleared; ++i) {
            if (helium) {
                cleared = !over_tolerated(inert_pressure(after, i),
                                          tissue_tolerated_fsw(table, scale, after, i, next_ambient_fsw, g));
                continue;
            }
            const double share = kept != nullptr ? kept->share[i] : closed_share(minutes, table.half_time[i]);
            const double rate_term
                = kept != nullptr ? kept->rate_term[i] : ramp_rate_term(minutes, table.half_time[i], share);
            const double pressure = ramped_pressure(tissues.n2_pressure_fsw[i], inspired, 0.0, share, rate_term);
            const double tolerated = planner_tolerated_fsw(table, i, next_ambient_fsw, g);
            if (over_tolerated(pressure, tolerated)) {
                if (never_falls_to(inspired, tolerated))
                    return StopWait::never_clears;
                cleared = false;
            }
        }
        if (cleared)
            return StopWait::cleared;
    }
    return StopWait::never_clears;
}

// The first stop of an ascent from depth on the gas of scale, without
// switching: the ceiling worked out with LOW, rounded deeper to the stop
// grid, ascended to while it lies shallower than the diver. tissues are not
// changed.
double first_stop_from(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       PlannerTissues tissues, double depth, ShareCache* shares = nullptr)
{
    for (double ceiling = rounded_low_ceiling(table, settings, scale, tissues); ceiling < depth;
         ceiling = rounded_low_ceiling(table, settings, scale, tissues)) {
        travel_keeping(table, scale, tissues, depth, ceiling, travel_minutes(depth - ceiling, settings.ascent_rate),
                       shares);
        depth = ceiling;
    }
    return depth;
}

// The ceiling (depth units) of tissues for a diver at depth: the deepest
// depth some compartment tolerates with the gradient factor of depth, for a
// first stop at first_stop.
double ceiling_at_depth(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth, double first_stop)
{
    const double g = planner_gradient_factor(settings.gradient, depth, first_stop);
    double deepest = 0.0;
    for (int i = 0; i < tissues.count; ++i)
        deepest = std::fmax(deepest, depth_tolerating(table, scale, tissues, i, g));
    return deepest;
}

// Where a travel up from from_depth to to_depth (tissues at its start) takes
// the diver above the ceiling, judged where it crosses each depth of the stop
// grid and where it ends: the ceiling on arrival when the diver arrives above
// it, else the deepest one passed above on the way, or 0 when it never is.
double ceiling_passed_above(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                            PlannerTissues tissues, double from_depth, double to_depth, double first_stop)
{
    double passed = 0.0;
    double depth = from_depth;
    while (depth > to_depth) {
        const double next = std::fmax(to_depth, next_stop_above(settings, depth));
        const double point = next < depth ? next : to_depth;
        travel(table, scale, tissues, depth, point, travel_minutes(depth - point, settings.ascent_rate));
        depth = point;
        const double ceiling = ceiling_at_depth(table, settings, scale, tissues, depth, first_stop);
        if (!(static_cast<float>(ceiling) > static_cast<float>(depth)))
            continue;
        passed = depth == to_depth ? ceiling : std::fmax(passed, ceiling);
    }
    return passed;
}

// The ceiling of the travel up from depth to target with the tissues of
// plan, into plan.breach for leg when it breaks it; first_stop, the deepest
// first stop of the dive so far, deepened where decompression is needed.
void check_travel_up(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                     const DivePlan& plan, double depth, double target, double& first_stop, CeilingBreach& found)
{
    if (!(target < depth) || passes_no_decompression_test_breathing(table, settings, scale, plan.tissues, depth))
        return;
    first_stop = std::fmax(first_stop, first_stop_from(table, settings, scale, plan.tissues, depth));
    found.ceiling = ceiling_passed_above(table, settings, scale, plan.tissues, depth, target, first_stop);
}

// The legs on the bottom gas, each a travel at its rate and a stay (at the
// surface on air); a travel up that breaks the ceiling is listed in
// plan.breach. False when a leg is shorter than its travel or there are more
// legs than a plan takes.
bool plan_legs(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing,
               const PlannerLeg* legs, int leg_count, DivePlan& plan, double& depth)
{
    if (leg_count > MAX_PLANNER_LEGS) {
        plan.outcome = PlanOutcome::too_many_legs;
        return false;
    }
    depth = 0.0;
    double first_stop = 0.0;
    for (int leg = 0; leg < leg_count; ++leg) {
        const double target = legs[leg].depth;
        const bool down = target > depth;
        const double travel_min
            = travel_minutes(std::fabs(target - depth), down ? settings.descent_rate : settings.ascent_rate);
        if (travel_min > legs[leg].minutes) {
            plan.outcome = PlanOutcome::leg_shorter_than_travel;
            plan.failed_leg = leg;
            return false;
        }
        CeilingBreach breach;
        check_travel_up(table, settings, breathing.scale, plan, depth, target, first_stop, breach);
        move(table, settings, breathing, plan, depth, target, PlanSegmentKind::ascent);
        const double stay_min = legs[leg].minutes - travel_min;
        if (stay_min > 0.0 && target > 0.0) {
            travel_keeping(table, breathing.scale, plan.tissues, target, target, stay_min, breathing.shares);
            add_segment(plan, PlanSegmentKind::bottom, target, target, stay_min, breathing.gas);
        } else if (stay_min > 0.0) {
            PlannerScale air = breathing.scale;
            breathe_gas(air, plan_gas(settings, SURFACE_AIR_GAS));
            travel_keeping(table, air, plan.tissues, target, target, stay_min, breathing.shares);
            add_segment(plan, PlanSegmentKind::bottom, target, target, stay_min, SURFACE_AIR_GAS);
        }
        if (breach.ceiling > 0.0) {
            breach.leg = leg;
            breach.segments_before = plan.segment_count;
            breach.depth = target;
            plan.breach[plan.breach_count++] = breach;
        }
        depth = target;
    }
    return true;
}

// From depth, ascend at the rate to the ceiling worked out with LOW, rounded
// deeper to the stop grid, and again from there while that lies shallower
// than the diver: where this ends is the first stop. A switch depth passed on
// the way ends a stretch: the gas changes there and the ceiling is worked out
// anew.
double find_first_stop(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                       DivePlan& plan, double depth)
{
    double start = depth;
    PlannerTissues& tissues = plan.tissues;
    for (double ceiling = rounded_low_ceiling(table, settings, breathing.scale, tissues); ceiling < depth;
         ceiling = rounded_low_ceiling(table, settings, breathing.scale, tissues)) {
        double switch_depth = 0.0;
        int gas = 0;
        const bool switching = next_switch(settings, breathing.gas, depth, ceiling, switch_depth, gas);
        const double target = switching ? switch_depth : ceiling;
        travel_keeping(table, breathing.scale, tissues, depth, target,
                       travel_minutes(depth - target, settings.ascent_rate), breathing.shares);
        depth = target;
        if (switching) {
            if (depth < start)
                add_segment(plan, PlanSegmentKind::ascent, start, depth,
                            travel_minutes(start - depth, settings.ascent_rate), breathing.gas);
            start = depth;
            switch_gas(settings, breathing, gas);
        }
    }
    if (depth < start)
        add_segment(plan, PlanSegmentKind::ascent, start, depth, travel_minutes(start - depth, settings.ascent_rate),
                    breathing.gas);
    return depth;
}

// The stops from the first one up and the travel between them, to the
// surface; at the start of each stop the diver switches to the richest gas
// allowed there.
bool plan_stops(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing, DivePlan& plan)
{
    double stop = plan.first_stop;
    for (int depths = 1;; ++depths) {
        if (depths > MAX_PLANNED_STOPS) {
            plan.outcome = PlanOutcome::too_many_stops;
            return false;
        }
        const int richest = richest_gas_at(settings, breathing.gas, stop);
        if (richest != breathing.gas)
            switch_gas(settings, breathing, richest);
        const double next = next_stop_above(settings, stop);
        const double g = planner_gradient_factor(settings.gradient, next, plan.first_stop);
        double minutes = 0.0;
        if (stop_minutes(table, settings, breathing, plan.tissues, stop, ambient_pressure_fsw(breathing.scale, next), g,
                         minutes)
            == StopWait::never_clears) {
            plan.outcome = PlanOutcome::stop_never_clears;
            return false;
        }
        if (minutes > 0.0) {
            travel_keeping(table, breathing.scale, plan.tissues, stop, stop, minutes, breathing.shares);
            add_segment(plan, PlanSegmentKind::stop, stop, stop, minutes, breathing.gas);
            ++plan.stop_count;
        }
        move(table, settings, breathing, plan, stop, next,
             next > 0.0 ? PlanSegmentKind::ascent : PlanSegmentKind::final_ascent);
        if (!(next > 0.0))
            return true;
        stop = next;
    }
}

// The largest whole minute t (counted from elapsed_min minutes before the
// tissues were at depth) such that staying at depth until t and then
// ascending straight to the surface passes the no-decompression test;
// PLANNER_NO_LIMIT when every stay passes, -1 when the first whole minute
// does not. The stretches keep their shares in shares when not null. With
// a hint of a moment before (NO_NDL_HINT: none), the stays hint and hint + 1
// are tried first, or hint - 1 and hint: a passing stay followed by a
// failing one is the figure the search finds when the test, once failing,
// fails for every longer stay; otherwise the search runs in full.
int longest_passing_stay(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                         const PlannerTissues& at_depth, double depth, double elapsed_min, ShareCache* shares = nullptr,
                         int hint = NO_NDL_HINT)
{
    const auto passes = [&](double minutes) {
        PlannerTissues stayed = at_depth;
        travel_keeping(table, scale, stayed, depth, depth, minutes - elapsed_min, shares);
        return passes_test(table, settings, scale, stayed, depth, shares);
    };

    const double first = std::ceil(elapsed_min);
    if (!passes(first))
        return -1;
    // Tissues saturated at the depth are the most any stay loads.
    PlannerTissues saturated = at_depth;
    for (int i = 0; i < saturated.count; ++i) {
        saturated.n2_pressure_fsw[i] = breathed_n2_pressure_fsw(scale, depth);
        saturated.he_pressure_fsw[i] = scale.helium != nullptr ? breathed_he_pressure_fsw(scale, depth) : 0.0;
    }
    if (passes_test(table, settings, scale, saturated, depth, shares))
        return PLANNER_NO_LIMIT;
    const double hinted = hint;
    if (hinted >= first && hinted + 1.0 <= LONGEST_STAY_MIN) {
        if (hinted == first || passes(hinted)) {
            if (!passes(hinted + 1.0))
                return hint;
        } else if (hinted - 1.0 >= first && (hinted - 1.0 == first || passes(hinted - 1.0))) {
            return hint - 1;
        }
    }
    // The stay passing is first + passing; double the step until it fails,
    // then halve the gap.
    double passing = first;
    double failing = first + 1.0;
    while (passes(failing)) {
        passing = failing;
        if (failing >= LONGEST_STAY_MIN)
            return PLANNER_NO_LIMIT;
        failing = std::fmin(LONGEST_STAY_MIN, first + 2.0 * (failing - first));
    }
    while (failing - passing > 1.0) {
        const double middle = std::floor((passing + failing) / 2.0);
        (passes(middle) ? passing : failing) = middle;
    }
    return static_cast<int>(passing);
}

void start_plan(DivePlan& plan, const PlannerTissues& start)
{
    plan.outcome = PlanOutcome::planned;
    plan.failed_leg = -1;
    plan.decompression = false;
    plan.first_stop = 0.0;
    plan.run_time_min = 0.0;
    plan.stop_count = 0;
    plan.segment_count = 0;
    plan.breach_count = 0;
    plan.tissues = start;
}

// From depth with the tissues of plan, breathing breathing: straight to the
// surface when the no-decompression test passes, else to the first stop and
// stop by stop to the surface.
bool plan_ascent_from(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                      DivePlan& plan, double depth)
{
    if (passes_test(table, settings, breathing.scale, plan.tissues, depth, breathing.shares)) {
        ascend_switching(table, settings, breathing, plan, depth, 0.0, PlanSegmentKind::ascent,
                         PlanSegmentKind::final_ascent);
        return true;
    }
    plan.decompression = true;
    plan.first_stop = find_first_stop(table, settings, breathing, plan, depth);
    return plan_stops(table, settings, breathing, plan);
}

}  // namespace

PlannerScale planner_scale(const PlannerSettings& settings)
{
    PlannerScale scale;
    scale.surface_fsw = fsw_from_bar(settings.surface_pressure_bar);
    scale.fsw_per_depth_unit = settings.water_density_kg_per_l > 0.0
                                   ? fsw_per_metre(settings.water_density_kg_per_l) * settings.depth_unit_m
                                   : settings.depth_unit_m / METRES_PER_FOOT;
    scale.water_vapour_fsw = fsw_from_bar(settings.water_vapour_bar);
    scale.helium = settings.helium.present ? &settings.helium : nullptr;
    breathe_gas(scale, settings.gas);
    return scale;
}

void breathe_gas(PlannerScale& scale, const BreathingGas& gas)
{
    // The same expression as the nitrogen fraction of the gas below the
    // surface: 21 % oxygen gives exactly 0.79, and no helium takes nothing
    // from it.
    scale.breathed_n2_fraction = (PERCENT - gas.oxygen_percent - gas.helium_percent) / PERCENT;
    scale.breathed_he_fraction = gas.helium_percent / PERCENT;
}

double ambient_pressure_fsw(const PlannerScale& scale, double depth)
{
    return scale.surface_fsw + depth * scale.fsw_per_depth_unit;
}

double breathed_n2_pressure_fsw(const PlannerScale& scale, double depth)
{
    return (ambient_pressure_fsw(scale, depth) - scale.water_vapour_fsw) * scale.breathed_n2_fraction;
}

double breathed_he_pressure_fsw(const PlannerScale& scale, double depth)
{
    return (ambient_pressure_fsw(scale, depth) - scale.water_vapour_fsw) * scale.breathed_he_fraction;
}

double breathed_inert_pressure_fsw(const PlannerScale& scale, double depth)
{
    return breathed_n2_pressure_fsw(scale, depth) + breathed_he_pressure_fsw(scale, depth);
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

void travel(const CompartmentTable& table, const PlannerScale& scale, PlannerTissues& tissues, double from_depth,
            double to_depth, double minutes, ShareCache& shares)
{
    travel_keeping(table, scale, tissues, from_depth, to_depth, minutes, &shares);
}

double travel_minutes(double distance, double rate)
{
    return rate > 0.0 ? distance / rate : 0.0;
}

double planner_tolerated_fsw(const CompartmentTable& table, int i, double ambient_fsw, double g)
{
    const double m_value = static_cast<double>(table.m_value_slope[i]) * (ambient_fsw - FSW_PER_ATM) + table.m_value[i];
    return ambient_fsw + g * (m_value - ambient_fsw);
}

double tissue_tolerated_fsw(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                            int i, double ambient_fsw, double g)
{
    if (!has_helium(scale, tissues, i))
        return planner_tolerated_fsw(table, i, ambient_fsw, g);
    const WeightedCoefficients weighted = weighted_coefficients(*scale.helium, tissues, i);
    const double m_value = weighted.a_fsw + ambient_fsw / weighted.b;
    return ambient_fsw + g * (m_value - ambient_fsw);
}

double planner_gradient_factor(const GradientFactors& factors, double depth, double first_stop)
{
    const double high = high_fraction(factors);
    if (!(first_stop > 0.0))
        return high;
    const double low = low_fraction(factors);
    if (depth >= first_stop)
        return low;
    return high + (low - high) * (depth / first_stop);
}

bool passes_no_decompression_test(const CompartmentTable& table, const PlannerSettings& settings,
                                  const PlannerTissues& tissues, double depth)
{
    return passes_no_decompression_test_breathing(table, settings, planner_scale(settings), tissues, depth);
}

bool passes_no_decompression_test_breathing(const CompartmentTable& table, const PlannerSettings& settings,
                                            const PlannerScale& scale, const PlannerTissues& tissues, double depth)
{
    return passes_test(table, settings, scale, tissues, depth, nullptr);
}

int planner_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                double depth)
{
    const PlannerScale scale = planner_scale(settings);
    const double descent_min = travel_minutes(depth, settings.descent_rate);
    PlannerTissues descended = tissues;
    travel(table, scale, descended, 0.0, depth, descent_min);
    return std::max(0, longest_passing_stay(table, settings, scale, descended, depth, descent_min));
}

int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth)
{
    return longest_passing_stay(table, settings, scale, tissues, depth, 0.0);
}

int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth, ShareCache& shares, int hint)
{
    return longest_passing_stay(table, settings, scale, tissues, depth, 0.0, &shares, hint);
}

bool plan_dive(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs, int leg_count,
               const PlannerTissues& start, DivePlan& plan)
{
    start_plan(plan, start);
    Breathing breathing;
    breathing.scale = planner_scale(settings);

    double depth = 0.0;
    if (!plan_legs(table, settings, breathing, legs, leg_count, plan, depth))
        return false;
    // A diver the legs leave at the surface has surfaced: there is no ascent.
    if (leg_count > 0 && !(depth > 0.0))
        return true;
    return plan_ascent_from(table, settings, breathing, plan, depth);
}

bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan)
{
    start_plan(plan, tissues);
    Breathing breathing;
    breathing.scale = planner_scale(settings);
    switch_gas(settings, breathing, gas);
    return plan_ascent_from(table, settings, breathing, plan, depth);
}

bool plan_ascent(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 double depth, int gas, DivePlan& plan, ShareCache& shares)
{
    start_plan(plan, tissues);
    Breathing breathing;
    breathing.scale = planner_scale(settings);
    breathing.shares = &shares;
    switch_gas(settings, breathing, gas);
    return plan_ascent_from(table, settings, breathing, plan, depth);
}

double planner_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       const PlannerTissues& tissues)
{
    const double low = low_fraction(settings.gradient);
    double deepest = 0.0;
    for (int i = 0; i < tissues.count; ++i)
        deepest = std::fmax(deepest, depth_tolerating(table, scale, tissues, i, low));
    return deepest;
}

double planner_loading_fraction(const CompartmentTable& table, const PlannerScale& scale,
                                const PlannerTissues& tissues, double surface_n2_fsw, int i)
{
    const double surface_limit = tissue_tolerated_fsw(table, scale, tissues, i, scale.surface_fsw, 1.0);
    return (inert_pressure(tissues, i) - surface_n2_fsw) / (surface_limit - surface_n2_fsw);
}

double oxygen_pressure_at(const PlannerScale& scale, const BreathingGas& gas, double depth)
{
    return ambient_pressure_fsw(scale, depth) / FSW_PER_ATM * gas.oxygen_percent / PERCENT;
}

void add_segment_exposure(const PlannerSettings& settings, const PlannerScale& scale, const PlanSegment& segment,
                          OxygenDose& dose)
{
    if (segment.gas == SURFACE_AIR_GAS) {
        decay_at_surface(dose, segment.minutes);
        return;
    }
    const BreathingGas& gas = plan_gas(settings, segment.gas);
    add_oxygen_exposure(dose, oxygen_pressure_at(scale, gas, segment.start_depth),
                        oxygen_pressure_at(scale, gas, segment.depth), segment.minutes);
}

int planner_ndl_after_travel(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                             const PlannerTissues& tissues, double from_depth, double depth)
{
    const double travel_min = travel_minutes(std::fabs(depth - from_depth),
                                             depth > from_depth ? settings.descent_rate : settings.ascent_rate);
    PlannerTissues arrived = tissues;
    travel(table, scale, arrived, from_depth, depth, travel_min);
    return longest_passing_stay(table, settings, scale, arrived, depth, travel_min);
}

int planner_ndl_after_travel(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                             const PlannerTissues& tissues, double from_depth, double depth, ShareCache& shares,
                             int hint)
{
    const double travel_min = travel_minutes(std::fabs(depth - from_depth),
                                             depth > from_depth ? settings.descent_rate : settings.ascent_rate);
    PlannerTissues arrived = tissues;
    travel(table, scale, arrived, from_depth, depth, travel_min, shares);
    return longest_passing_stay(table, settings, scale, arrived, depth, travel_min, &shares, hint);
}

double planner_first_stop(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                          const PlannerTissues& tissues, double depth)
{
    return first_stop_from(table, settings, scale, tissues, depth);
}

double planner_first_stop(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                          const PlannerTissues& tissues, double depth, ShareCache& shares)
{
    return first_stop_from(table, settings, scale, tissues, depth, &shares);
}

double planner_ceiling_for_first_stop(const CompartmentTable& table, const PlannerSettings& settings,
                                      const PlannerScale& scale, const PlannerTissues& tissues, double depth,
                                      double first_stop)
{
    return ceiling_at_depth(table, settings, scale, tissues, depth, first_stop);
}
