#include "engine/leg_sources.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "common/leg_length.h"
#include "engine/dive_kernel.h"
#include "engine/planner_dive.h"
#include "model/ascent.h"
#include "model/breathing_gas.h"
#include "model/travel_rates.h"
#include "records/profile_file.h"

namespace {

// A share of a sample period below which queued minutes count as a whole
// sample more or less, against the rounding of sums of minutes.
constexpr double SAMPLE_SHARE_TOLERANCE = 1e-9;
// Stretches one replayed record may queue: a travel (a stretch for each
// band of the ascent rate it crosses), a stay and a move.
int queue_room_per_record(const PlannerSettings& settings)
{
    constexpr int STAY_AND_MOVE = 2;
    return 1 + extra_travel_stretches(settings) + STAY_AND_MOVE;
}

bool unreadable_replay(const RunState& run, const ProfileRecord& record, int64_t line, ProgramEnd& end)
{
    char what[PROFILE_ERROR_TEXT_SIZE];
    const bool form = describe_unreadable_record(record, what);
    if (line > 0)
        fail(end, "decosim: %s:%" PRId64 ": %s\n", run.profile_in_name, line, what);
    else
        fail(end, "decosim: %s: %s\n", run.profile_in_name, what);
    return mark_cause(end, form ? EndCause::profile_form : EndCause::other);
}

// Whether the run can breathe the gas of a replayed "x:" line at offset, as
// its kernel judges. False, with the file and line, when it cannot.
bool check_replayed_gas(DiveState& dive, const BreathingGas& gas, long offset, ProgramEnd& end)
{
    RunState& run = dive.run;
    const char* refusal = dive.kernel->gas_refusal(dive, gas);
    if (refusal == nullptr)
        return true;
    const long resume = std::ftell(run.profile_in);
    const int64_t line = profile_line_of(run.profile_in, offset);
    if (resume >= 0)
        std::fseek(run.profile_in, resume, SEEK_SET);
    char name[GAS_NAME_SIZE];
    return fail(end, "decosim: %s:%" PRId64 ": x: line: %s: %s\n", run.profile_in_name, line, gas_name(name, gas),
                refusal);
}

// Switches the gas of -x to the gas of a replayed "x:" line, once the leg
// before the line has ended.
bool switch_replayed_gas(DiveState& dive, ProgramEnd& end)
{
    RunState& run = dive.run;
    GasSwitch& gas_switch = dive.gas_switch;
    gas_switch.pending = false;
    if (!check_replayed_gas(dive, gas_switch.gas, gas_switch.offset, end))
        return false;
    run.deco.gas = gas_switch.gas;
    run.deco.gas_set = true;
    return true;
}

// The depth of a replayed record in display units: as written, as a typed
// one is, unless given in feet.
double replayed_depth(const RunState& run, float depth, bool in_feet)
{
    const float factor = run.units.factor;
    return planner_depth(in_feet ? static_cast<double>(profile_depth_ft(depth, true, factor)) * factor : depth,
                         factor);
}

// Puts a replayed record at the end of the planner's queue: a ramp runs
// linearly to its depth over its minutes (none: a move at once), any other
// record is a leg with its travel; a "k:" line moves the diver at once after
// it, and an "x:" line queues what follows on its gas (a gas the run cannot
// breathe is kept in dive.gas_switch, refused once the dive reaches it).
void queue_replayed_record(DiveState& dive, const ProfileRecord& record)
{
    PlannerDive& planner = *dive.planner;
    const RunState& run = dive.run;
    const double depth = replayed_depth(run, record.depth, record.depth_in_feet);
    const bool queued = record.ramp ? append_planner_ramp(planner, depth, record.minutes)
                                    : append_planner_leg(planner, depth, record.minutes);
    if (queued && record.depth_moves_after)
        append_planner_move(planner, replayed_depth(run, record.depth_after, record.depth_after_in_feet));
    if (!record.gas_switch_after)
        return;
    ProgramEnd refusal;
    if (!check_replayed_gas(dive, record.gas_after, record.gas_switch_offset, refusal)) {
        dive.gas_switch = {true, record.gas_after, record.gas_switch_offset};
        return;
    }
    planner.gas_set = true;
    queue_gas(planner, record.gas_after);
}

// Samples that can run on left queued minutes: when more may be queued, only
// those that end before the queue does, so that what a later record holds at
// the queue's end is queued before the sample that reaches it; when nothing
// more comes, all of them, the last one ending after the queue when more
// than a sliver of it is left inside a sample (a sliver is the rounding of
// the run's sums, which its last sample held).
int runnable_samples(double left, double period, bool more_may_come)
{
    if (more_may_come)
        return static_cast<int>(std::ceil(left / period - SAMPLE_SHARE_TOLERANCE)) - 1;
    const int whole = static_cast<int>(std::floor(left / period + SAMPLE_SHARE_TOLERANCE));
    return whole == 0 && left > SAMPLE_SLIVER_SHARE * period ? 1 : whole;
}

}  // namespace

LegTaken take_replayed_planner_time(DiveState& dive, ProgramEnd& end)
{
    RunState& run = dive.run;
    PlannerDive& planner = *dive.planner;
    const double period = run.sample_period;
    bool at_end = false;
    const auto more_may_come = [&]() {
        return !at_end && !dive.gas_switch.pending
            && planner.stretch_count - planner.next_stretch < MAX_STRETCHES - queue_room_per_record(planner.settings);
    };
    while (more_may_come() && runnable_samples(queued_minutes_left(planner), period, true) <= 0) {
        ProfileRecord record;
        int64_t line = 0;
        switch (read_profile_record(run.profile_in, record, line)) {
        case ProfileRecordResult::end_of_file:
        case ProfileRecordResult::depth_at_end:
            at_end = true;
            continue;
        case ProfileRecordResult::unreadable:
            unreadable_replay(run, record, line, end);
            return LegTaken::failed;
        case ProfileRecordResult::record:
            break;
        }
        queue_replayed_record(dive, record);
    }
    const double left = queued_minutes_left(planner);
    const bool more_to_read = !at_end && !dive.gas_switch.pending;
    int samples = runnable_samples(left, period, more_to_read);
    // A queue full short of one sample (a period longer than the stretches
    // of a whole queue) runs what it holds.
    if (samples <= 0 && more_to_read)
        samples = runnable_samples(left, period, false);
    if (samples <= 0) {
        // Moves at once at the very end: made without a sample.
        advance_planner_dive(planner, dive.compartments, 0.0);
        if (dive.gas_switch.pending) {
            check_replayed_gas(dive, dive.gas_switch.gas, dive.gas_switch.offset, end);
            return LegTaken::failed;
        }
        return LegTaken::run_over;
    }
    run.samples_left = static_cast<int16_t>(std::min(samples, static_cast<int>(MAX_LEG_SAMPLES)));
    return LegTaken::started;
}

LegTaken take_replayed_leg(DiveState& dive, ProgramEnd& end)
{
    return dive.kernel->take_replayed_leg(dive, end);
}

LegTaken take_replayed_record(DiveState& dive, ProgramEnd& end)
{
    RunState& run = dive.run;
    if (dive.gas_switch.pending && !switch_replayed_gas(dive, end))
        return LegTaken::failed;
    ProfileRecord record;
    int64_t line = 0;
    switch (read_profile_record(run.profile_in, record, line)) {
    case ProfileRecordResult::end_of_file:
    case ProfileRecordResult::depth_at_end:
        return LegTaken::run_over;
    case ProfileRecordResult::unreadable:
        unreadable_replay(run, record, line, end);
        return LegTaken::failed;
    case ProfileRecordResult::record:
        break;
    }
    const float depth_ft = profile_depth_ft(record.depth, record.depth_in_feet, run.units.factor);
    dive.gas_switch = {record.gas_switch_after, record.gas_after, record.gas_switch_offset};
    run.leg_end_depth_set = record.depth_moves_after ? 1 : 0;
    run.leg_end_depth_ft = profile_depth_ft(record.depth_after, record.depth_after_in_feet, run.units.factor);
    run.samples_left = leg_samples(record.minutes, run.sample_period);
    dive.ramp.running = record.ramp && run.samples_left > 0;
    dive.ramp.end_ft = depth_ft;
    if (!dive.ramp.running)
        run.depth_ft = depth_ft;
    return LegTaken::started;
}

AscentLeg take_ascent_leg(RunState& run, const CompartmentTable& table)
{
    const AscentStep step = autodecompress_step(run.limits.max_ceiling, run.depth_ft);
    if (step.ascent_over) {
        run.autodecompress = 0;
        return AscentLeg::over;
    }
    if (step.depth_ft == run.depth_ft
        && stop_never_clears(table, step.depth_ft, run.deco, run.limits.gf_first_stop_ft)) {
        run.autodecompress = 0;
        return AscentLeg::stop_never_clears;
    }
    run.depth_ft = step.depth_ft;
    run.samples_left = 1;
    return AscentLeg::started;
}
