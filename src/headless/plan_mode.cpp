#include "headless/plan_mode.h"

#include <algorithm>

#include "common/leg_length.h"
#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "model/sample_view.h"
#include "headless/contingency.h"
#include "reports/contingency_block.h"
#include "reports/day_interval.h"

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
        // Zero means that no stop is open, so the initial depth of 0 never becomes a row by
        // itself.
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

    // Counts one sample for each ascent leg it starts, and merges consecutive legs at one depth
    // into a single stop.
    LegTaken next_ascent_leg(DiveState& dive)
    {
        RunState& run = dive.run;
        // Both bounds are tested before another leg is taken. At a period of 0.01 min the sample
        // bound is met first, after 10,000 min of ascent; at longer periods the time bound is.
        if (run_time(end_.ascent_samples, run.sample_period) > MAX_ASCENT_MIN
            || end_.ascent_samples >= MAX_ASCENT_SAMPLES) {
            // The stop still open is left without a row and out of stop_count.
            end_.ascent_unending = true;
            return LegTaken::run_over;
        }
        const AscentLeg leg = take_ascent_leg(run, dive.compartments);
        if (leg != AscentLeg::started) {
            // Any result other than started ends the run normally, and the last stop gets its row
            // even when it is the one that never clears.
            end_.stop_never_clears = leg == AscentLeg::stop_never_clears;
            close_stop(run.sample_period);
            return LegTaken::run_over;
        }
        end_.decompression = true;
        // Must come before the depth and count below are updated: the row needs the old stop's
        // depth, and samples_ does not yet include the sample about to start, so the run time is
        // that of the stop's end.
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

namespace {

// The surface interval of a day on the engine: one leg at the surface of its
// minutes, the diver moved there at once, as a 0 leg on the screen.
class IntervalLeg final : public LegSource {
public:
    explicit IntervalLeg(double minutes)
        : minutes_(minutes)
    {
    }

    LegTaken next_leg(DiveState& dive, ProgramEnd&) override
    {
        if (taken_)
            return LegTaken::run_over;
        taken_ = true;
        start_leg(dive.run, 0.0f, minutes_);
        samples_ = dive.run.samples_left;
        return LegTaken::started;
    }

    long samples() const { return samples_; }

private:
    double minutes_;
    bool taken_ = false;
    long samples_ = 0;
};

// An automatic ascent that has not ended within its bound.
bool refuse_unending_ascent(const RunState& run, const PlanEnd& plan_end, ProgramEnd& end)
{
    const double depth = static_cast<double>(plan_end.depth_ft) * run.units.factor;
    if (plan_end.ascent_samples >= MAX_ASCENT_SAMPLES)
        return fail(end,
                    "decosim: --plan: the automatic ascent has not ended after %ld samples (%g min; the diver is "
                    "at %.1f %s)\n",
                    MAX_ASCENT_SAMPLES, run_time(plan_end.ascent_samples, run.sample_period), depth, run.units.name);
    return fail(end, "decosim: --plan: the automatic ascent has not ended after %.0f min (the diver is at %.1f %s)\n",
                MAX_ASCENT_MIN, depth, run.units.name);
}

// What a plan on the engine works on and leaves: the dive it runs, where
// its warnings go, and the highest oxygen partial pressure of its rows and
// how it ended.
struct EnginePlan {
    DiveState& dive;
    PlanWarnings& warnings;
    OxygenPeak oxygen_peak {};
    PlanEnd plan_end {};
};

// One plan of the day, its table to output.
bool write_dive_plan(const PlanOutput& output, const PlanLegs& legs, EnginePlan& plan, ProgramEnd& end)
{
    const RunState& run = plan.dive.run;
    if (!check_leg_lengths(legs, run.sample_period, end))
        return false;
    plan.warnings.count = 0;
    PlanTable table(output, run, plan.warnings, run.readouts_shown != 0);
    table.header();
    const bool ran = run_plan(plan.dive, legs, table, plan.plan_end, end);
    plan.oxygen_peak = table.oxygen_peak();
    if (!ran)
        return false;
    if (plan.plan_end.ascent_unending) {
        std::fflush(output.out);
        return refuse_unending_ascent(run, plan.plan_end, end);
    }
    table.summary(plan.plan_end);
    return true;
}

// The NDL at depth_ft as --ndl-table gives it (an instant descent), of table
// as it is.
int ndl_there(const CompartmentTable& table, float depth_ft, const DecoSettings& settings)
{
    LimitState limits;
    return ndl_row(table, depth_ft, limits, settings).ndl;
}

// The surface interval before a later dive (checked to hold a sample before
// the day began): the samples at the surface, then in plain text the
// interval and the dive's NDL at its first depth, in CSV the interval's row.
bool breathe_interval_on_engine(const PlanOutput& output, DiveState& dive, const LaterDive& later, ProgramEnd& end)
{
    RunState& run = dive.run;
    IntervalLeg interval(later.interval_min);
    SampleRecords records;
    SampleOutput* const outputs[] = {&records};
    if (!run_samples(dive, interval, {outputs, 1}, no_key_pressed, end))
        return false;
    const float depth_ft = later.legs.count > 0 ? static_cast<float>(later.legs.leg[0].depth / run.units.factor)
                                                : 0.0f;
    if (output.csv) {
        static PlanWarnings none;
        PlanTable table(output, run, none, run.readouts_shown != 0);
        table.interval(interval.samples());
        return true;
    }
    CompartmentTable fresh = dive.compartments;
    saturate_at_surface(fresh);
    DayInterval day;
    day.dive_number = output.dive_number;
    day.minutes = run_time(interval.samples(), run.sample_period);
    day.depth = later.legs.count > 0 ? static_cast<double>(later.legs.leg[0].depth) : 0.0;
    day.ndl = ndl_there(dive.compartments, depth_ft, run.deco);
    day.fresh_ndl = ndl_there(fresh, depth_ft, run.deco);
    write_interval_text(output.out, day, 1, run.units.name, NO_LIMIT);
    return true;
}

}  // namespace

namespace {

// The rows of a contingency as its compact block takes them: the stops
// listed, the oxygen peak and the warning of a leg that took the diver above
// the ceiling kept, as the plan's table keeps them.
class BlockRows final : public PlanRows {
public:
    BlockRows(const RunState& run, ContingencyBlock& block, PlanWarnings& warnings)
        : run_(run)
        , block_(block)
        , warnings_(warnings)
    {
    }

    void add(const PlanRow& row) override
    {
        oxygen_peak_.take(run_.deco.gas, row.depth_ft);
        const double depth = static_cast<double>(row.depth_ft) * run_.units.factor;
        if (row.kind == PlanRowKind::stop)
            add_block_stop(block_, depth, run_time(row.samples, run_.sample_period));
        if (row.passed_ceiling > 0.0)
            add_ceiling_warning(warnings_, row.leg, depth, row.passed_ceiling, WarningDepths {run_.units.name, 1});
    }

    const OxygenPeak& oxygen_peak() const { return oxygen_peak_; }

private:
    const RunState& run_;
    ContingencyBlock& block_;
    PlanWarnings& warnings_;
    OxygenPeak oxygen_peak_;
};

// A contingency's plan as a compact block.
bool write_contingency_plan(FILE* out, const ContingencyPlan& contingency, EnginePlan& plan, ProgramEnd& end)
{
    const RunState& run = plan.dive.run;
    // Too large for the stack of a small thread; one plan at a time.
    static ContingencyBlock block;
    block = ContingencyBlock {};
    block.name = contingency.name;
    block.unit = run.units.name;
    block.minute_decimals = decimals_for(run.sample_period);
    plan.warnings.count = 0;
    BlockRows rows(run, block, plan.warnings);
    const bool ran = run_plan(plan.dive, contingency.legs, rows, plan.plan_end, end);
    plan.oxygen_peak = rows.oxygen_peak();
    if (!ran)
        return false;
    if (plan.plan_end.ascent_unending)
        return refuse_unending_ascent(run, plan.plan_end, end);
    block.run_time_min = plan.plan_end.run_time_min;
    block.never_clears = plan.plan_end.stop_never_clears;
    write_contingency_block(out, block);
    return true;
}

// The oxygen peak of a contingency beyond the limit, as a warning.
void add_oxygen_warning(PlanWarnings& warnings, const OxygenPeak& peak, const DepthUnits& units)
{
    if (!peak.beyond_limit() || warnings.count >= MAX_PLAN_WARNINGS)
        return;
    std::snprintf(warnings.warning[warnings.count++].text, PLAN_WARNING_SIZE,
                  "ppO2 reaches %.2f atm at %.1f %s, above the limit of %.2f atm", peak.ppo2_atm,
                  static_cast<double>(peak.depth_ft) * units.factor, units.name, peak.limit_atm);
}

// Where the dive just planned started, for its contingencies; too large for
// the stack of a small thread, one plan at a time.
DiveState& dive_start()
{
    static DiveState start;
    return start;
}

}  // namespace

ClassicDayPlanner::ClassicDayPlanner(DiveState& dive, bool contingencies)
    : dive_(dive)
    , contingencies_(contingencies)
{
}

bool ClassicDayPlanner::check_later_dive(const LaterDive& later, int dive_number, ProgramEnd& end) const
{
    const float sample_period = dive_.run.sample_period;
    if (leg_samples(later.interval_min, sample_period) == 0)
        return fail(end, "decosim: --surface-interval %g is shorter than one sample (%g min)\n", later.interval_min,
                    static_cast<double>(sample_period));
    for (int i = 0; i < later.legs.count; ++i)
        if (leg_samples(later.legs.leg[i].minutes, sample_period) == 0)
            return fail(end, "decosim: --plan (dive %d): leg %d (%g min) is shorter than one sample (%g min)\n",
                        dive_number, i + 1, later.legs.leg[i].minutes, static_cast<double>(sample_period));
    return true;
}

bool ClassicDayPlanner::breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end)
{
    return breathe_interval_on_engine(output, dive_, later, end);
}

bool ClassicDayPlanner::write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings,
                                   ProgramEnd& end)
{
    if (contingencies_)
        dive_start() = dive_;
    EnginePlan plan {dive_, warnings};
    const bool planned = write_dive_plan(output, legs, plan, end);
    if (!peak_taken_ || plan.oxygen_peak.ppo2_atm > oxygen_peak_.ppo2_atm)
        oxygen_peak_ = plan.oxygen_peak;
    peak_taken_ = true;
    stop_never_clears_ = plan.plan_end.stop_never_clears;
    return planned;
}

bool ClassicDayPlanner::day_over() const
{
    return stop_never_clears_;
}

const PlannerSettings* ClassicDayPlanner::lost_gas_settings() const
{
    return nullptr;
}

bool ClassicDayPlanner::write_contingency(const PlanOutput& output, const ContingencyPlan& contingency,
                                          PlanWarnings& warnings, ProgramEnd& end)
{
    // Planned on a copy of the dive's start, its log off: the day stays at
    // the dive's end.
    static DiveState variant;
    variant = dive_start();
    variant.run.log_file = nullptr;
    EnginePlan plan {variant, warnings};
    const bool made = output.csv ? write_dive_plan(output, contingency.legs, plan, end)
                                 : write_contingency_plan(output.out, contingency, plan, end);
    if (made)
        add_oxygen_warning(warnings, plan.oxygen_peak, variant.run.units);
    return made;
}
