#include "headless/planner_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "headless/contingency.h"
#include "model/plan_models.h"
#include "model/planner.h"
#include "model/travel_rates.h"
#include "reports/contingency_block.h"
#include "reports/gas_table.h"
#include "reports/planner_ndl_table.h"
#include "reports/planner_table.h"
#include "reports/table_output.h"

namespace {

// Capacity of the rates of a travel: a rate for each of its stretches.
constexpr std::size_t RATES_TEXT_SIZE = 64 * MAX_TRAVEL_STRETCHES;

// The rates of the travel from from_depth to to_depth, in unit: "R UNIT/min",
// then ", R UNIT/min from D UNIT" for each band of the ascent rate it
// crosses into.
const char* travel_rates_text(char (&text)[RATES_TEXT_SIZE], const PlannerSettings& settings, double from_depth,
                              double to_depth, const char* unit)
{
    TravelStretches stretches;
    split_travel(settings, from_depth, to_depth, stretches);
    std::size_t used = 0;
    text[0] = '\0';
    for (int s = 0; s < stretches.count && used < sizeof text; ++s) {
        const TravelStretch& stretch = stretches.stretch[s];
        const int written
            = s == 0 ? std::snprintf(text, sizeof text, "%g %s/min", stretch.rate, unit)
                     : std::snprintf(text + used, sizeof text - used, ", %g %s/min from %g %s", stretch.rate, unit,
                                     stretch.from_depth, unit);
        used += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    return text;
}

// Why a plan could not be made.
bool refuse_plan(const DivePlan& plan, const PlannerSettings& settings, const PlannerLeg* legs, const RunState& run,
                 ProgramEnd& end)
{
    const char* unit = run.units.name;
    switch (plan.outcome) {
    case PlanOutcome::leg_shorter_than_travel: {
        const int leg = plan.failed_leg;
        const double from = leg > 0 ? legs[leg - 1].depth : 0.0;
        char rates[RATES_TEXT_SIZE];
        return fail(end,
                    "decosim: --plan: leg %d (%g %s, %g min) is shorter than its travel "
                    "from %g %s at %s (%g min)\n",
                    leg + 1, legs[leg].depth, unit, legs[leg].minutes, from, unit,
                    travel_rates_text(rates, settings, from, legs[leg].depth, unit),
                    travel_minutes_at_rates(settings, from, legs[leg].depth));
    }
    case PlanOutcome::too_many_stops:
        return fail(end, "decosim: --plan: the ascent needs more than %d stops\n", MAX_PLANNED_STOPS);
    case PlanOutcome::too_many_legs:
        return fail(end, "decosim: --plan: a plan takes at most %d legs\n", MAX_PLANNER_LEGS);
    case PlanOutcome::planned:
    case PlanOutcome::stop_never_clears:
        break;
    }
    return true;
}

// Whether each leg of dive dive_number covers its travel from the depth of
// the leg before (the surface before the first), as the plan judges it.
bool check_travels(const PlanLegs& legs, const PlannerSettings& settings, const RunState& run, int dive_number,
                   ProgramEnd& end)
{
    double depth = 0.0;
    for (int i = 0; i < legs.count; ++i) {
        const double target = legs.leg[i].depth;
        const double travel_min = travel_minutes_at_rates(settings, depth, target);
        char rates[RATES_TEXT_SIZE];
        if (travel_min > legs.leg[i].minutes)
            return fail(end,
                        "decosim: --plan (dive %d): leg %d (%g %s, %g min) is shorter than its travel from %g %s at "
                        "%s (%g min)\n",
                        dive_number, i + 1, target, run.units.name, legs.leg[i].minutes, depth, run.units.name,
                        travel_rates_text(rates, settings, depth, target, run.units.name), travel_min);
        depth = target;
    }
    return true;
}

}  // namespace

namespace {

// What the dives of a day are planned with: the run and its model, the
// planner's settings (a contingency's own where it loses a gas), and where a
// refusal goes.
struct DayPlanning {
    const DiveState& dive;
    const PlannerSettings& settings;
    ProgramEnd& end;
};

// What planning one dive works on: the notes of its table (its number and
// the day's dose before it in, its legs' end out), its plan and its
// warnings.
struct DiveWork {
    PlannerPlanNotes& notes;
    DivePlan& plan;
    PlanWarnings& warnings;
    // The nuclei the dive starts with on the bubble model (null: fresh).
    const BubbleNuclei* nuclei = nullptr;
};

// One dive of the day from the tissues start and the day's dose before it:
// planned and its warnings found. False, with end filled, when it cannot be
// planned.
bool plan_one_dive(const DayPlanning& day, const PlanLegs& legs, const PlannerTissues& start, const DiveWork& work)
{
    const DiveState& dive = day.dive;
    const PlannerSettings& settings = day.settings;
    PlannerPlanNotes& notes = work.notes;
    DivePlan& plan = work.plan;
    PlanWarnings& warnings = work.warnings;
    PlannerLeg planner_legs[MAX_PLAN_LEGS];
    const int count = std::min(legs.count, MAX_PLAN_LEGS);
    notes.legs_end_min = 0.0;
    for (int i = 0; i < count; ++i) {
        planner_legs[i] = {static_cast<double>(legs.leg[i].depth), legs.leg[i].minutes};
        notes.legs_end_min += legs.leg[i].minutes;
    }
    if (!plan_dive_on_model(dive.compartments, settings, planner_legs, count, start, work.nuclei, plan)
        && plan.outcome != PlanOutcome::stop_never_clears)
        return refuse_plan(plan, settings, planner_legs, dive.run, day.end);
    notes.show_exposure = dive.run.deco.gas_set || settings.deco_gas_count > 0;
    notes.compartments = &dive.compartments;
    warnings.count = 0;
    const WarningDepths depths {dive.run.units.name, decimals_for(settings.stop_step)};
    find_plan_warnings(settings, plan, planner_plan_dose(settings, plan, notes.start_dose), depths, warnings);
    add_cylinder_warnings(settings, plan, notes.legs_end_min, warnings);
    return true;
}

// The same, its table written to output. Nothing is written when it cannot
// be planned.
bool write_one_dive(const PlanOutput& output, const DayPlanning& day, const PlanLegs& legs,
                    const PlannerTissues& start, const DiveWork& work)
{
    if (!plan_one_dive(day, legs, start, work))
        return false;
    write_planner_plan(output.out, output.csv, day.dive.run, day.settings, work.plan, work.notes, work.warnings);
    return true;
}

// tissues after minutes at the surface breathing air.
void breathe_surface_air(const CompartmentTable& table, const PlannerSettings& settings, double minutes,
                         PlannerTissues& tissues)
{
    PlannerScale air = planner_scale(settings);
    breathe_gas(air, plan_gas(settings, SURFACE_AIR_GAS));
    travel(table, air, tissues, 0.0, 0.0, minutes);
}

// The interval before a later dive, its tissues and nuclei at its end: in
// plain text the interval and the NDL at the dive's first depth with these
// tissues and with fresh ones, in CSV a row "interval".
void write_interval(const PlanOutput& output, const DayPlanning& day, const LaterDive& later,
                    const PlannerTissues& tissues, const BubbleNuclei& nuclei)
{
    const DiveState& dive = day.dive;
    const PlannerSettings& settings = day.settings;
    PlannerTissues fresh;
    saturate_planner_tissues(dive.compartments, settings, fresh);
    DayInterval interval;
    interval.dive_number = output.dive_number;
    interval.minutes = later.interval_min;
    interval.depth = later.legs.count > 0 ? static_cast<double>(later.legs.leg[0].depth) : 0.0;
    BubbleNuclei fresh_nuclei;
    start_nuclei(settings.vpm_b, fresh.count, fresh_nuclei);
    interval.ndl = ndl_on_model(dive.compartments, settings, tissues, nuclei, interval.depth);
    interval.fresh_ndl = ndl_on_model(dive.compartments, settings, fresh, fresh_nuclei, interval.depth);
    write_planner_interval(output.out, output.csv, dive.run, settings, interval);
}

}  // namespace

void write_planner_ndl_table(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                             const DepthLadder& ladder)
{
    PlannerTissues start;
    saturate_planner_tissues(dive.compartments, settings, start);
    BubbleNuclei nuclei;
    start_nuclei(settings.vpm_b, start.count, nuclei);
    const PlannerScale scale = planner_scale(settings);
    PlannerNdlTable table(out, csv, dive.run, std::max(decimals_for(ladder.step), decimals_for(ladder.from)));
    table.header(settings);
    for (int i = 0; i < ladder.row_count; ++i) {
        PlannerNdlRow row;
        row.depth = ladder_depth(ladder, i);
        row.ndl = ndl_on_model(dive.compartments, settings, start, nuclei, row.depth);
        row.ppo2_atm = oxygen_pressure_at(scale, settings.gas, row.depth);
        row.beyond_limit = row.ppo2_atm > settings.gas.ppo2_limit_atm;
        table.add(row);
    }
}

namespace {

// Decimals that show the minutes of the stops and the run time of a block.
int block_minute_decimals(const ContingencyBlock& block)
{
    int decimals = std::max(1, decimals_for(block.run_time_min));
    for (int s = 0; s < std::min(block.stop_count, MAX_BLOCK_STOPS); ++s)
        decimals = std::max(decimals, decimals_for(block.stop[s].minutes));
    return decimals;
}

// A contingency's plan as a compact block.
bool write_contingency_plan(FILE* out, const DayPlanning& day, const ContingencyPlan& contingency,
                            const PlannerTissues& start, const DiveWork& work)
{
    if (!plan_one_dive(day, contingency.legs, start, work))
        return false;
    const DiveState& dive = day.dive;
    const PlannerSettings& settings = day.settings;
    const DivePlan& plan = work.plan;
    const PlannerPlanNotes& notes = work.notes;
    // Too large for the stack of a small thread; one plan at a time.
    static ContingencyBlock block;
    block = ContingencyBlock {};
    block.name = contingency.name;
    block.unit = dive.run.units.name;
    block.depth_decimals = decimals_for(settings.stop_step);
    for (int s = 0; s < plan.segment_count; ++s)
        if (plan.segment[s].kind == PlanSegmentKind::stop)
            add_block_stop(block, static_cast<double>(plan.segment[s].depth), plan.segment[s].minutes);
    block.run_time_min = plan.run_time_min;
    block.never_clears = plan.outcome == PlanOutcome::stop_never_clears;
    block.show_exposure = notes.show_exposure;
    const OxygenDose dose = planner_plan_dose(settings, plan, notes.start_dose);
    block.cns_percent = dose.cns_percent;
    block.otu = dose.otu;
    block.minute_decimals = block_minute_decimals(block);
    write_contingency_block(out, block);
    if (plans_gas(settings.gas_plan))
        write_cylinder_line(out, settings, plan, notes.legs_end_min);
    return true;
}

// The plan of the dive planned last, and the nuclei the dive planned next
// (or last) starts with on the bubble model: too large for the stack of a
// small thread, one day at a time.
DivePlan& day_plan()
{
    static DivePlan plan;
    return plan;
}

BubbleNuclei& day_nuclei()
{
    static BubbleNuclei nuclei;
    return nuclei;
}

}  // namespace

PlannerDayPlanner::PlannerDayPlanner(const DiveState& dive, const PlannerSettings& settings)
    : dive_(dive)
    , settings_(settings)
{
    saturate_planner_tissues(dive.compartments, settings, tissues_);
    start_nuclei(settings.vpm_b, tissues_.count, day_nuclei());
}

bool PlannerDayPlanner::check_later_dive(const LaterDive& later, int dive_number, ProgramEnd& end) const
{
    return check_travels(later.legs, settings_, dive_.run, dive_number, end);
}

bool PlannerDayPlanner::breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end)
{
    // The day carries the last dive's tissues, nuclei and oxygen dose over
    // the interval.
    const DivePlan& plan = day_plan();
    notes_.start_dose = planner_plan_dose(settings_, plan, notes_.start_dose);
    decay_at_surface(notes_.start_dose, later.interval_min);
    tissues_ = plan.tissues;
    breathe_surface_air(dive_.compartments, settings_, later.interval_min, tissues_);
    BubbleNuclei& nuclei = day_nuclei();
    nuclei = plan.nuclei;
    repeat_nuclei(settings_.vpm_b, plan.run_time_min, later.interval_min, nuclei);
    write_interval(output, {dive_, settings_, end}, later, tissues_, nuclei);
    return true;
}

bool PlannerDayPlanner::write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings,
                                   ProgramEnd& end)
{
    notes_.dive_number = output.dive_number;
    const DayPlanning day {dive_, settings_, end};
    const DiveWork work {notes_, day_plan(), warnings, &day_nuclei()};
    return write_one_dive(output, day, legs, tissues_, work);
}

bool PlannerDayPlanner::day_over() const
{
    return false;
}

const PlannerSettings* PlannerDayPlanner::lost_gas_settings() const
{
    return &settings_;
}

bool PlannerDayPlanner::write_contingency(const PlanOutput& output, const ContingencyPlan& contingency,
                                          PlanWarnings& warnings, ProgramEnd& end)
{
    // Too large for the stack of a small thread; one plan at a time.
    static DivePlan plan;
    static PlannerSettings variant;
    variant = settings_;
    lose_gas(variant, contingency.lost_gas);
    PlannerPlanNotes notes;
    notes.dive_number = output.dive_number;
    notes.start_dose = notes_.start_dose;
    const DayPlanning variant_day {dive_, variant, end};
    const DiveWork work {notes, plan, warnings, &day_nuclei()};
    if (output.csv)
        return write_one_dive(output, variant_day, contingency.legs, tissues_, work);
    return write_contingency_plan(output.out, variant_day, contingency, tissues_, work);
}
