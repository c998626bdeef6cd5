#include "headless/plan_mode.h"

#include <algorithm>

#include "common/leg_length.h"
#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "model/sample_view.h"

namespace {

double run_time(long samples, float sample_period)
{
    return static_cast<double>(samples) * sample_period;
}

// The plan as the engine runs it: a leg source (the legs, then the automatic
// ascent) and an output that reads each sample's evaluation at the current
// depth (for the ceiling a leg passed) and counts the samples.
// Legs and stops go to the rows as each one ends.
class PlanRun final : public LegSource, public SampleOutput {
public:
    PlanRun(const PlanLegs& legs, PlanRows& rows, PlanEnd& plan_end)
        : legs_(legs)
        , rows_(rows)
        , end_(plan_end)
    {
    }

    LegTaken next_leg(DiveState& dive, ProgramEnd&) override
    {
        if (next_leg_index_ <= legs_.count) {
            if (next_leg_index_ > 0)
                add_leg_row(dive.run);
            if (next_leg_index_ < legs_.count) {
                start_plan_leg(dive);
                return LegTaken::started;
            }
            ++next_leg_index_;
            dive.run.autodecompress = 1;
        }
        return next_ascent_leg(dive);
    }

    bool take_sample(DiveState& dive, float, ProgramEnd&) override
    {
        if (dive.run.autodecompress == 0)
            note_ceiling(dive);
        last_readouts_ = dive.view.readouts;
        ++samples_;
        return true;
    }

    long samples() const { return samples_; }

private:
    // Samples of the automatic ascent grouped into stops, one row per depth.
    struct StopTracker {
        float depth_ft = 0.0f;
        long samples = 0;
    };

    void start_plan_leg(DiveState& dive)
    {
        const PlanLeg& leg = legs_.leg[next_leg_index_];
        start_leg(dive.run, leg.depth, leg.minutes);
        leg_samples_ = dive.run.samples_left;
        ++next_leg_index_;
        // The move to the leg's depth is at once: judged against the ceiling
        // the last sample left.
        passed_ceiling_ = 0.0;
        note_ceiling(dive);
    }

    // Keeps the ceiling of the latest evaluation when the diver is above it.
    void note_ceiling(const DiveState& dive)
    {
        const SampleView& view = dive.view;
        const double depth = static_cast<double>(dive.run.depth_ft) * dive.run.units.factor;
        if (view.limit.decompression() && depth < view.ceiling)
            passed_ceiling_ = std::max(passed_ceiling_, view.ceiling);
    }

    void add_leg_row(const RunState& run)
    {
        PlanRow row {PlanRowKind::leg, run.depth_ft, leg_samples_, run_time(samples_, run.sample_period), 0, 0.0, {}};
        row.leg = next_leg_index_;
        row.passed_ceiling = passed_ceiling_;
        row.readouts = last_readouts_;
        rows_.add(row);
    }

    LegTaken next_ascent_leg(DiveState& dive)
    {
        RunState& run = dive.run;
        if (run_time(end_.ascent_samples, run.sample_period) > MAX_ASCENT_MIN
            || end_.ascent_samples >= MAX_ASCENT_SAMPLES) {
            end_.ascent_unending = true;
            return LegTaken::run_over;
        }
        const AscentLeg leg = take_ascent_leg(run, dive.compartments);
        if (leg != AscentLeg::started) {
            end_.stop_never_clears = leg == AscentLeg::stop_never_clears;
            close_stop(run.sample_period);
            return LegTaken::run_over;
        }
        end_.decompression = true;
        if (run.depth_ft != stop_.depth_ft)
            close_stop(run.sample_period);
        stop_.depth_ft = run.depth_ft;
        ++stop_.samples;
        ++end_.ascent_samples;
        return LegTaken::started;
    }

    void close_stop(float sample_period)
    {
        if (stop_.samples == 0)
            return;
        PlanRow row {PlanRowKind::stop, stop_.depth_ft, stop_.samples, run_time(samples_, sample_period), 0, 0.0, {}};
        row.readouts = last_readouts_;
        rows_.add(row);
        ++end_.stop_count;
        stop_.samples = 0;
    }

    const PlanLegs& legs_;
    PlanRows& rows_;
    PlanEnd& end_;
    int next_leg_index_ = 0;
    long leg_samples_ = 0;
    long samples_ = 0;
    double passed_ceiling_ = 0.0;  // the deepest ceiling the diver was above during the leg, display units
    Readouts last_readouts_;       // of the latest sample's view
    StopTracker stop_;
};

// A leg of no samples would leave the diver at its depth unevaluated: its
// NDL would be the previous depth's.
bool check_leg_lengths(const PlanLegs& legs, float sample_period, ProgramEnd& end)
{
    for (int i = 0; i < legs.count; ++i)
        if (leg_samples(legs.leg[i].minutes, sample_period) == 0)
            return fail(end, "decosim: --plan: leg %d (%g min) is shorter than one sample (%g min)\n", i + 1,
                        legs.leg[i].minutes, static_cast<double>(sample_period));
    return true;
}

}  // namespace

bool run_plan(DiveState& dive, const PlanLegs& legs, PlanRows& rows, PlanEnd& plan_end, ProgramEnd& end)
{
    RunState& run = dive.run;
    if (!check_leg_lengths(legs, run.sample_period, end))
        return false;
    plan_end = PlanEnd {};
    // The evaluation of the first screen, before any sample.
    dive.view_scope = ViewScope::current_depth;
    evaluate_sample(dive);
    PlanRun plan(legs, rows, plan_end);
    SampleRecords records;
    SampleOutput* const outputs[] = {&plan, &records};
    if (!run_samples(dive, plan, {outputs, 2}, no_key_pressed, end))
        return false;
    plan_end.depth_ft = run.depth_ft;
    plan_end.limit = dive.view.limit;
    plan_end.readouts = dive.view.readouts;
    plan_end.run_time_min = run_time(plan.samples(), run.sample_period);
    return true;
}

bool write_plan(FILE* out, bool csv, DiveState& dive, const PlanLegs& legs, OxygenPeak& oxygen_peak,
                PlanWarnings& warnings, ProgramEnd& end)
{
    const RunState& run = dive.run;
    if (!check_leg_lengths(legs, run.sample_period, end))
        return false;
    warnings.count = 0;
    PlanTable table(out, csv, run, warnings, dive.readouts);
    table.header();
    PlanEnd plan_end;
    const bool ran = run_plan(dive, legs, table, plan_end, end);
    oxygen_peak = table.oxygen_peak();
    if (!ran)
        return false;
    if (plan_end.ascent_unending) {
        std::fflush(out);
        const double depth = static_cast<double>(plan_end.depth_ft) * run.units.factor;
        if (plan_end.ascent_samples >= MAX_ASCENT_SAMPLES)
            return fail(end,
                        "decosim: --plan: the automatic ascent has not ended after %ld samples (%g min; the diver is "
                        "at %.1f %s)\n",
                        MAX_ASCENT_SAMPLES, run_time(plan_end.ascent_samples, run.sample_period), depth, run.units.name);
        return fail(end, "decosim: --plan: the automatic ascent has not ended after %.0f min (the diver is at %.1f %s)\n",
                    MAX_ASCENT_MIN, depth, run.units.name);
    }
    table.summary(plan_end);
    return true;
}
