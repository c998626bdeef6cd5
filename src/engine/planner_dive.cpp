#include "engine/planner_dive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/leg_length.h"
#include "model/ascent_gas.h"
#include "model/plan_models.h"
#include "model/sample_warning.h"
#include "model/travel_rates.h"

namespace {

// A stretch with less than this share of its minutes left once a sample has
// taken its time ends with that sample.
constexpr double STRETCH_END_SHARE = 1e-9;

// What the tissues of dive are moved through and judged on: the model, its
// settings, the scale of the gas breathed and the dive's shares.
TissueWork tissue_work(PlannerDive& dive, const CompartmentTable& table)
{
    return {table, dive.settings, dive.scale, &dive.shares};
}

// The diver of dive as the plan's models see them, breathing plan gas gas.
DiverNow diver_now(const PlannerDive& dive, int gas)
{
    return {dive.tissues, dive.bubbles.nuclei, dive.bubbles.dive_clock_min, dive.depth, gas};
}

// The same breathing the gas the diver breathes.
DiverNow diver_now(const PlannerDive& dive)
{
    return diver_now(dive, dive.breathed.plan_gas);
}

void clear_queue(PlannerDive& dive)
{
    dive.stretch_count = 0;
    dive.next_stretch = 0;
    dive.into_stretch_min = 0.0;
}

// Drops the stretches gone through, to make room at the queue's end.
void compact_queue(PlannerDive& dive)
{
    if (dive.next_stretch == 0)
        return;
    const int left = dive.stretch_count - dive.next_stretch;
    for (int s = 0; s < left; ++s)
        dive.stretch[s] = dive.stretch[dive.next_stretch + s];
    dive.stretch_count = left;
    dive.next_stretch = 0;
}

double queue_end_depth(const PlannerDive& dive)
{
    return dive.stretch_count > dive.next_stretch ? dive.stretch[dive.stretch_count - 1].to_depth : dive.depth;
}

// Appends a stretch from the queue's end to to_depth over minutes (none: a
// move at once; a stay of none is nothing) on the queued gas, or on plan gas
// gas when it is 0 or more. False when the queue is full.
bool queue_stretch(PlannerDive& dive, double to_depth, double minutes, int gas = -1)
{
    const double from_depth = queue_end_depth(dive);
    if (!(minutes > 0.0) && to_depth == from_depth)
        return true;
    if (dive.next_stretch == dive.stretch_count)
        clear_queue(dive);  // all gone through: the queue starts afresh
    if (dive.stretch_count == MAX_STRETCHES)
        compact_queue(dive);
    if (dive.stretch_count == MAX_STRETCHES)
        return false;
    Stretch& stretch = dive.stretch[dive.stretch_count++];
    stretch.from_depth = from_depth;
    stretch.to_depth = to_depth;
    stretch.minutes = minutes > 0.0 ? minutes : 0.0;
    stretch.gas = gas >= 0 ? DiveGas {gas, plan_gas(dive.settings, gas)} : dive.queued;
    stretch.serial = dive.next_serial++;
    stretch.leg = dive.next_leg;
    return true;
}

// The stretches queued from now on belong to a new leg.
void start_queued_leg(PlannerDive& dive)
{
    ++dive.next_leg;
}

// Breathes gas from now on.
void breathe_mix(PlannerDive& dive, const DiveGas& gas)
{
    if (!same_gas(gas.mix, dive.breathed.mix)) {
        dive.switched_from = dive.breathed.mix;
        dive.since_switch_min = 0.0;
    }
    dive.breathed = gas;
    breathe_gas(dive.scale, gas.mix);
}

void add_piece(PlannerDive& dive, const DivePiece& piece)
{
    if (dive.piece_count < MAX_SAMPLE_PIECES)
        dive.piece[dive.piece_count++] = piece;
}

// Depth at share (0..1) of the way through stretch.
double depth_into(const Stretch& stretch, double share)
{
    return stretch.from_depth + (stretch.to_depth - stretch.from_depth) * share;
}

// The scale of the dive breathing air.
PlannerScale surface_air_scale(const PlannerDive& dive)
{
    PlannerScale air = dive.scale;
    breathe_gas(air, BreathingGas {});
    return air;
}

bool same_bits(double one, double other)
{
    return std::memcmp(&one, &other, sizeof one) == 0;
}

// decay_at_surface of the dive's dose over minutes. The decay multiplies the
// CNS percent by a share that depends on the minutes alone: that share, the
// decay of a CNS of 1, is kept for the next stretch of the same minutes
// (every sample at the surface), and the product is the one decay_at_surface
// gives.
void decay_dose_at_surface(PlannerDive& dive, double minutes)
{
    if (!dive.surface_decay_set || !same_bits(dive.surface_decay_minutes, minutes)) {
        OxygenDose unit;
        unit.cns_percent = 1.0;
        decay_at_surface(unit, minutes);
        dive.surface_decay_share = unit.cns_percent;
        dive.surface_decay_minutes = minutes;
        dive.surface_decay_set = true;
    }
    dive.dose.cns_percent *= dive.surface_decay_share;
}

// Moves the tissues and the oxygen dose through minutes from from_depth to
// to_depth on the gas breathed.
void pass_through(PlannerDive& dive, const CompartmentTable& table, double from_depth, double to_depth,
                  double minutes)
{
    if (!(minutes > 0.0))
        return;
    dive.since_switch_min += minutes;
    if (from_depth <= 0.0 && to_depth <= 0.0) {
        // At the surface the diver breathes air, whatever gas is chosen.
        travel_keeping({table, dive.settings, dive.air_scale, &dive.shares}, dive.tissues, from_depth, to_depth,
                       minutes);
        decay_dose_at_surface(dive, minutes);
        bubble_dive_at_surface(dive.bubbles, minutes);
        return;
    }
    const PlannerTissues before = dive.tissues;
    travel_keeping(tissue_work(dive, table), dive.tissues, from_depth, to_depth, minutes);
    bubble_dive_through(dive.settings.vpm_b, {table, dive.scale, before, dive.tissues, from_depth, to_depth, minutes},
                        dive.bubbles);
    const BreathingGas& gas = breathed_gas(dive);
    add_oxygen_exposure(dive.dose, oxygen_pressure_at(dive.scale, gas, from_depth),
                        oxygen_pressure_at(dive.scale, gas, to_depth), minutes);
}

// The compartment the bars mark: the most loaded against what it tolerates
// at the surface.
int16_t leading_compartment(const PlannerDive& dive, const CompartmentTable& table)
{
    int16_t leading = 0;
    double highest = -INFINITY;
    const double saturated = dive.surface_saturated_fsw;
    for (int i = 0; i < dive.tissues.count; ++i) {
        const double loading = planner_loading_fraction(table, dive.scale, dive.tissues, saturated, i);
        if (loading > highest) {
            highest = loading;
            leading = static_cast<int16_t>(i);
        }
    }
    return leading;
}

}  // namespace

void start_planner_dive(PlannerDive& dive, const CompartmentTable& table, const PlannerSettings& settings)
{
    dive.settings = settings;
    dive.scale = planner_scale(dive.settings);
    dive.air_scale = surface_air_scale(dive);
    dive.surface_saturated_fsw = surface_saturation_fsw(dive.settings);
    switch_planner_gas(dive, 0);
    dive.since_switch_min = INFINITY;
    dive.first_stop = 0.0;
    dive.gas_set = settings.deco_gas_count > 0;
    saturate_planner_tissues(table, dive.settings, dive.tissues);
    start_bubble_dive(dive.settings.vpm_b, dive.tissues.count, dive.bubbles);
    dive.depth = 0.0;
    clear_queue(dive);
    dive.piece_count = 0;
    dive.dose = OxygenDose {};
    dive.ascent_queued = false;
    dive.ndl_hint_here = NO_NDL_HINT;
    for (int& hint : dive.ndl_hint_by_row)
        hint = NO_NDL_HINT;
    dive.gas_named = false;
    dive.surface_decay_set = false;
}

const BreathingGas& breathed_gas(const PlannerDive& dive)
{
    return dive.breathed.mix;
}

void switch_planner_gas(PlannerDive& dive, int gas)
{
    breathe_mix(dive, {gas, plan_gas(dive.settings, gas)});
    dive.queued = dive.breathed;
}

int next_planner_gas(const PlannerDive& dive)
{
    const int gas = dive.breathed.plan_gas;
    return gas < dive.settings.deco_gas_count ? gas + 1 : 0;
}

void switch_to_next_gas(PlannerDive& dive)
{
    const int gas = next_planner_gas(dive);
    breathe_mix(dive, {gas, plan_gas(dive.settings, gas)});
    if (dive.next_stretch == dive.stretch_count)
        return;
    const int64_t leg = dive.stretch[dive.next_stretch].leg;
    for (int s = dive.next_stretch; s < dive.stretch_count && dive.stretch[s].leg == leg; ++s)
        dive.stretch[s].gas = dive.breathed;
}

void queue_gas(PlannerDive& dive, const BreathingGas& mix)
{
    dive.queued = {0, mix};
    for (int k = 0; k <= dive.settings.deco_gas_count; ++k)
        if (same_make_up(plan_gas(dive.settings, k), mix)) {
            dive.queued.plan_gas = k;
            break;
        }
}

double planner_depth(double depth, float factor)
{
    if (std::isnan(depth))
        return 0.0;
    return std::fmax(0.0, std::fmin(depth, MAX_DEPTH_FT * static_cast<double>(factor)));
}

void drop_planner_queue(PlannerDive& dive)
{
    clear_queue(dive);
}

void queue_bottom_gas(PlannerDive& dive)
{
    dive.queued = {0, plan_gas(dive.settings, 0)};
}

namespace {
// Appends the stretches of stretches, each over its minutes, on the queued
// gas or on plan gas gas when it is 0 or more. False when the queue is full.
bool queue_stretches(PlannerDive& dive, const TravelStretches& stretches, int gas = -1)
{
    for (int s = 0; s < stretches.count; ++s)
        if (!queue_stretch(dive, stretches.stretch[s].to_depth, stretches.stretch[s].minutes, gas))
            return false;
    return true;
}
}  // namespace

bool append_planner_leg(PlannerDive& dive, double depth, double minutes)
{
    TravelStretches travel;
    split_travel(dive.settings, queue_end_depth(dive), depth, travel);
    start_queued_leg(dive);
    return queue_stretches(dive, travel) && queue_stretch(dive, depth, minutes - stretches_minutes(travel));
}

bool append_planner_ramp(PlannerDive& dive, double depth, double minutes)
{
    start_queued_leg(dive);
    return queue_stretch(dive, depth, minutes);
}

bool append_planner_move(PlannerDive& dive, double depth)
{
    start_queued_leg(dive);
    const int64_t serial = dive.next_serial;
    if (!queue_stretch(dive, depth, 0.0))
        return false;
    if (dive.next_serial != serial)
        dive.stretch[dive.stretch_count - 1].at_sample_end = true;
    return true;
}

double queued_minutes_left(const PlannerDive& dive)
{
    double minutes = -dive.into_stretch_min;
    for (int s = dive.next_stretch; s < dive.stretch_count; ++s)
        minutes += dive.stretch[s].minutes;
    return std::fmax(0.0, minutes);
}

int16_t samples_covering(double minutes, float sample_period)
{
    const int16_t samples = leg_samples(minutes, sample_period);
    const bool short_of_minutes = static_cast<double>(samples) * sample_period < minutes * (1.0 - 1e-9);
    return short_of_minutes && samples < MAX_LEG_SAMPLES ? static_cast<int16_t>(samples + 1) : samples;
}

int16_t samples_within(double minutes, float sample_period)
{
    const double samples = std::floor(minutes / static_cast<double>(sample_period) + SAMPLE_SLIVER_SHARE);
    return static_cast<int16_t>(std::fmax(0.0, std::fmin(samples, static_cast<double>(MAX_LEG_SAMPLES))));
}

namespace {

// The scale of mix for a stretch from from_depth to to_depth: air when the
// stretch lies at the surface.
PlannerScale stretch_scale(const PlannerDive& dive, const BreathingGas& mix, double from_depth, double to_depth)
{
    PlannerScale scale = dive.scale;
    breathe_gas(scale, from_depth <= 0.0 && to_depth <= 0.0 ? BreathingGas {} : mix);
    return scale;
}

// Where what is queued ends: its depth, its plan gas, and the tissues of now
// moved through the minutes left of it, as the samples will move them.
struct QueueEnd {
    double depth = 0.0;
    int gas = 0;
    PlannerTissues tissues;
};

void find_queue_end(PlannerDive& dive, const CompartmentTable& table, QueueEnd& end)
{
    end.depth = dive.depth;
    end.gas = dive.breathed.plan_gas;
    end.tissues = dive.tissues;
    double into_min = dive.into_stretch_min;
    for (int s = dive.next_stretch; s < dive.stretch_count; ++s) {
        const Stretch& stretch = dive.stretch[s];
        const double minutes = stretch.minutes - into_min;
        into_min = 0.0;
        if (minutes > 0.0)
            travel_keeping({table, dive.settings, stretch_scale(dive, stretch.gas.mix, end.depth, stretch.to_depth),
                            &dive.shares},
                           end.tissues, end.depth, stretch.to_depth, minutes);
        end.depth = stretch.to_depth;
        end.gas = stretch.gas.plan_gas;
    }
}

}  // namespace

PlannedAscent queue_planner_ascent(PlannerDive& dive, const CompartmentTable& table, double& minutes)
{
    minutes = 0.0;
    DivePlan& plan = dive.scratch;
    // The rest of the leg is gone through first: the ascent starts where it
    // ends, on the gas breathed there where it can be breathed, else on the
    // richest gas that can.
    QueueEnd start;
    find_queue_end(dive, table, start);
    const int gas = ascent_start_gas(dive.settings, start.gas, start.depth);
    const DiverNow at_start {start.tissues, dive.bubbles.nuclei,
                             dive.bubbles.dive_clock_min + queued_minutes_left(dive), start.depth, gas};
    const bool planned = plan_ascent_on_model(table, dive.settings, at_start, plan, &dive.shares);
    start_queued_leg(dive);
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        TravelStretches stretches;
        split_timed_travel(dive.settings, segment.start_depth, segment.depth, segment.minutes, stretches);
        queue_stretches(dive, stretches, segment.gas);
    }
    minutes = queued_minutes_left(dive);
    // The ceiling shown during the ascent counts from the ascent's own first
    // stop.
    if (plan.decompression)
        dive.first_stop = plan.first_stop;
    if (!planned) {
        dive.never_clearing_stop = plan.segment_count > 0 ? plan.segment[plan.segment_count - 1].depth : start.depth;
        return PlannedAscent::stop_never_clears;
    }
    return plan.segment_count > 0 ? PlannedAscent::queued : PlannedAscent::none;
}

namespace {
// Keeps the piece of stretch the sample goes through, from where the diver is
// to to_depth in taken minutes, in place at the end of the sample's pieces
// (when they have room, as add_piece).
void note_piece(PlannerDive& dive, const Stretch& stretch, double to_depth, double taken, bool ends)
{
    if (dive.piece_count == MAX_SAMPLE_PIECES)
        return;
    DivePiece& piece = dive.piece[dive.piece_count++];
    piece.from_depth = dive.depth;
    piece.to_depth = to_depth;
    piece.minutes = taken;
    piece.mix = stretch.gas.mix;
    piece.serial = stretch.serial;
    piece.starts_stretch = dive.into_stretch_min == 0.0;
    piece.ends_stretch = ends;
    piece.stretch_minutes = stretch.minutes;
    piece.depth_key = stretch.at_sample_end;
}

// Whether gas_name gives one and other the same name: the same oxygen and
// helium, bit for bit.
bool same_name(const BreathingGas& one, const BreathingGas& other)
{
    return std::memcmp(&one.oxygen_percent, &other.oxygen_percent, sizeof one.oxygen_percent) == 0
        && std::memcmp(&one.helium_percent, &other.helium_percent, sizeof one.helium_percent) == 0;
}

// The name of gas into sample_gas_name, formatted only when it names another
// gas than the sample before.
void name_sample_gas(PlannerDive& dive, const BreathingGas& gas)
{
    if (dive.gas_named && same_name(gas, dive.named_gas))
        return;
    gas_name(dive.sample_gas_name, gas);
    dive.named_gas = gas;
    dive.gas_named = true;
}

// Stays where the diver is for left minutes: a hold.
void hold_where_the_queue_ends(PlannerDive& dive, const CompartmentTable& table, double left);

// Whether a sample with left minutes to go takes stretch, into_min minutes
// into it: a replayed depth-key move whenever it is reached; a stretch under
// way while any time is left; a stretch not begun only with more than a
// sliver left, else the diver holds for the sliver and the next sample
// begins it (a move at once of a leg is made at that sample's start).
bool takes_stretch(const Stretch& stretch, double into_min, double left, double sliver)
{
    if (stretch.at_sample_end)
        return true;
    return into_min > 0.0 ? left > 0.0 : left > sliver;
}
}  // namespace

void advance_planner_dive(PlannerDive& dive, const CompartmentTable& table, double minutes)
{
    dive.piece_count = 0;
    double left = minutes;
    const double sliver = SAMPLE_SLIVER_SHARE * minutes;
    while (dive.next_stretch < dive.stretch_count) {
        const Stretch& stretch = dive.stretch[dive.next_stretch];
        if (!takes_stretch(stretch, dive.into_stretch_min, left, sliver))
            break;
        if (stretch.gas.plan_gas != dive.breathed.plan_gas || !same_gas(stretch.gas.mix, dive.breathed.mix))
            breathe_mix(dive, stretch.gas);
        const double remaining = stretch.minutes - dive.into_stretch_min;
        // What the sums of sample periods leave of a stretch by rounding ends
        // it: the diver reaches its depth exactly.
        const bool ends = left >= remaining - STRETCH_END_SHARE * stretch.minutes;
        const double taken = ends ? remaining : left;
        const double to_depth
            = ends ? stretch.to_depth : depth_into(stretch, (dive.into_stretch_min + taken) / stretch.minutes);
        note_piece(dive, stretch, to_depth, taken, ends);
        pass_through(dive, table, dive.depth, to_depth, taken);
        dive.depth = to_depth;
        left = left > taken ? left - taken : 0.0;
        if (ends) {
            ++dive.next_stretch;
            dive.into_stretch_min = 0.0;
        } else {
            dive.into_stretch_min += taken;
        }
    }
    if (left > 0.0)
        hold_where_the_queue_ends(dive, table, left);
    static const BreathingGas surface_air;
    name_sample_gas(dive, dive.depth > 0.0 ? dive.breathed.mix : surface_air);
}

namespace {
void hold_where_the_queue_ends(PlannerDive& dive, const CompartmentTable& table, double left)
{
    DivePiece hold;
    hold.from_depth = hold.to_depth = dive.depth;
    hold.minutes = left;
    hold.mix = dive.breathed.mix;
    add_piece(dive, hold);
    pass_through(dive, table, dive.depth, dive.depth, left);
}
}  // namespace

void move_planner_diver(PlannerDive& dive, double depth)
{
    const double rest_min = queued_minutes_left(dive);
    clear_queue(dive);
    DivePiece move;
    move.from_depth = dive.depth;
    move.to_depth = depth;
    move.mix = dive.breathed.mix;
    move.serial = dive.next_serial++;
    move.starts_stretch = move.ends_stretch = true;
    move.depth_key = true;
    add_piece(dive, move);
    dive.depth = depth;
    // The rest of the leg is a stay at the new depth, on the gas breathed.
    if (queue_stretch(dive, depth, rest_min) && dive.stretch_count > 0)
        dive.stretch[dive.stretch_count - 1].gas = dive.breathed;
}

double planner_inspired_fsw(const PlannerDive& dive)
{
    return breathed_inert_pressure_fsw(dive.depth > 0.0 ? dive.scale : dive.air_scale, dive.depth);
}

void show_planner_tissues(const PlannerDive& dive, CompartmentTable& table)
{
    table.surface_n2_fsw = dive.surface_saturated_fsw;
    for (int i = 0; i < dive.tissues.count; ++i)
        table.n2_pressure[i] = static_cast<float>(dive.tissues.n2_pressure_fsw[i] + dive.tissues.he_pressure_fsw[i]);
    show_allowances_on_model(dive.settings, dive.bubbles, dive.tissues, ambient_pressure_fsw(dive.scale, dive.depth),
                             table);
}

namespace {
// Keeps the deepest first stop of the dive while decompression is needed
// (during the automatic ascent, the ascent's own); once the diver is at the
// surface with nothing owed, the next dive starts without one.
void note_first_stop(PlannerDive& dive, const CompartmentTable& table, bool decompression)
{
    if (decompression && dive.ascent_queued)
        return;
    if (decompression)
        dive.first_stop
            = std::fmax(dive.first_stop, planner_first_stop(tissue_work(dive, table), dive.tissues, dive.depth));
    else if (!(dive.depth > 0.0))
        dive.first_stop = 0.0;
}

// Whether a diver who owes decompression is above the ceiling of the
// moment: the ceiling with the gradient factor of the dive's first stop, or
// on the bubble model the first stop of its ascent from here, shown_ceiling.
bool above_ceiling(const PlannerDive& dive, const CompartmentTable& table, double shown_ceiling)
{
    const double ceiling = judged_ceiling_on_model({table, dive.settings, dive.scale, nullptr}, dive.tissues,
                                                   dive.depth, dive.first_stop, shown_ceiling);
    return static_cast<float>(ceiling) > static_cast<float>(dive.depth);
}

// The NDL of axis row row at depth, its search started from the row's figure
// of the view before.
int row_ndl(PlannerDive& dive, const CompartmentTable& table, int row, double depth)
{
    if (row >= MAX_HINTED_NDL_ROWS)
        return ndl_after_travel_on_model(tissue_work(dive, table), diver_now(dive), depth, NO_NDL_HINT);
    int& hint = dive.ndl_hint_by_row[row];
    hint = ndl_after_travel_on_model(tissue_work(dive, table), diver_now(dive), depth, hint);
    return hint;
}
}  // namespace

double shown_time_to_surface(double minutes)
{
    return std::ceil(minutes - WHOLE_MINUTE_TOLERANCE);
}

void compute_planner_view(PlannerDive& dive, const CompartmentTable& table, const AxisRows& axis, SampleView& view)
{
    const int here = ndl_staying_on_model(tissue_work(dive, table), diver_now(dive), dive.ndl_hint_here);
    dive.ndl_hint_here = here;
    const bool decompression = here < 0;
    view.limit = decompression ? Limit {LimitKind::decompression, 0}
        : here >= NO_LIMIT     ? Limit {LimitKind::unlimited, 0}
                               : Limit {LimitKind::no_decompression, here};
    view.time_to_surface = 0.0;
    DivePlan& plan = dive.scratch;
    plan.decompression = false;
    if (decompression) {
        const int gas = ascent_start_gas(dive.settings, dive.breathed.plan_gas, dive.depth);
        view.time_to_surface = plan_ascent_on_model(table, dive.settings, diver_now(dive, gas), plan, &dive.shares)
                                   ? plan.run_time_min
                                   : INFINITY;
    }
    view.ceiling = shown_ceiling_on_model(tissue_work(dive, table), dive.tissues, plan);
    view.shown_time_to_surface = shown_time_to_surface(view.time_to_surface);
    note_first_stop(dive, table, decompression);
    view.above_ceiling = decompression && above_ceiling(dive, table, view.ceiling);
    view.axis_row_count = axis.count < MAX_AXIS_ROWS ? axis.count : MAX_AXIS_ROWS;
    const BreathingGas& gas = breathed_gas(dive);
    for (int row = 0; row < view.axis_row_count; ++row) {
        const double depth = static_cast<double>(row) * axis.depth_step;
        const int ndl = row_ndl(dive, table, row, depth);
        view.ndl_by_row[row] = static_cast<int16_t>(ndl < 0 ? 0 : std::min(ndl, static_cast<int>(NO_LIMIT)));
        view.beyond_operating_depth_by_row[row] = oxygen_pressure_at(dive.scale, gas, depth) > gas.ppo2_limit_atm;
    }
    view.leading_compartment = leading_compartment(dive, table);
    view.gas_shown = true;
    view.shown_gas = gas;
    view.ppo2_atm = oxygen_pressure_at(dive.scale, gas, dive.depth);
    view.conventions_shown = true;
    view.ascent_rate = ascent_rate_at(dive.settings, dive.depth);
    view.descent_rate = dive.settings.descent_rate;
    view.stop_step = dive.settings.stop_step;
    view.dose_shown = true;
    view.cns_percent = dive.dose.cns_percent;
    view.otu = dive.dose.otu;
    SampleBreathing breathing;
    breathing.gas = gas;
    breathing.depth = dive.depth;
    breathing.switched_from = dive.switched_from;
    breathing.since_switch_min = dive.since_switch_min;
    breathing.dose = dive.dose;
    view.warning = sample_warning(dive.settings, dive.scale, breathing);
}
