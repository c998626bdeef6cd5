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

bool write_planner_dive_plan(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                             const PlanLegs& legs, PlanWarnings& warnings, ProgramEnd& end)
{
    return write_planner_day(out, csv, dive, settings, legs, nullptr, 0, warnings, end);
}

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

// The same, its table written to out. Nothing is written when it cannot be
// planned.
bool write_one_dive(FILE* out, bool csv, const DayPlanning& day, const PlanLegs& legs, const PlannerTissues& start,
                    const DiveWork& work)
{
    if (!plan_one_dive(day, legs, start, work))
        return false;
    write_planner_plan(out, csv, day.dive.run, day.settings, work.plan, work.notes, work.warnings);
    return true;
}

// The interval before a later dive: breathed on air at the surface, the
// tissues and the oxygen dose carried on; then, in plain text, the interval
// and the NDL at the dive's first depth with these tissues and with fresh
// ones, in CSV a row "interval".
void breathe_interval(FILE* out, bool csv, const DayPlanning& day, const LaterDive& later, int dive_number,
                      PlannerTissues& tissues, const BubbleNuclei& nuclei, OxygenDose& dose)
{
    const DiveState& dive = day.dive;
    const PlannerSettings& settings = day.settings;
    PlannerScale air = planner_scale(settings);
    breathe_gas(air, plan_gas(settings, SURFACE_AIR_GAS));
    travel(dive.compartments, air, tissues, 0.0, 0.0, later.interval_min);
    decay_at_surface(dose, later.interval_min);
    PlannerTissues fresh;
    saturate_planner_tissues(dive.compartments, settings, fresh);
    DayInterval interval;
    interval.dive_number = dive_number;
    interval.minutes = later.interval_min;
    interval.depth = later.legs.count > 0 ? static_cast<double>(later.legs.leg[0].depth) : 0.0;
    BubbleNuclei fresh_nuclei;
    start_nuclei(settings.vpm_b, fresh.count, fresh_nuclei);
    interval.ndl = ndl_on_model(dive.compartments, settings, tissues, nuclei, interval.depth);
    interval.fresh_ndl = ndl_on_model(dive.compartments, settings, fresh, fresh_nuclei, interval.depth);
    write_planner_interval(out, csv, dive.run, settings, interval);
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

// The contingencies of a dive of legs planned from the tissues start with
// the dose and number of main_notes, after its own table: a block each in
// plain text, their rows led by their names in CSV. Their warnings are added
// to dive_warnings, led by their names.
void write_dive_contingencies(FILE* out, bool csv, const DayPlanning& day, const PlanLegs& legs,
                              const ContingencyDeltas& deltas, const PlannerTissues& start,
                              const PlannerPlanNotes& main_notes, const DiveWork& main_work,
                              PlanWarnings& dive_warnings)
{
    const DiveState& dive = day.dive;
    const PlannerSettings& settings = day.settings;
    ProgramEnd& end = day.end;
    // Too large for the stack of a small thread; one plan at a time.
    static DivePlan plan;
    static PlanWarnings plan_warnings;
    static PlannerSettings variant;
    static ContingencyPlan contingency;
    LedCsv led;
    for (int c = 0; c < contingency_count(settings.deco_gas_count); ++c) {
        make_contingency(legs, deltas, &settings, dive.run.units.name, c, contingency);
        variant = settings;
        lose_gas(variant, contingency.lost_gas);
        PlannerPlanNotes notes;
        notes.dive_number = main_notes.dive_number;
        notes.start_dose = main_notes.start_dose;
        FILE* const rows = csv ? led.open() : nullptr;
        const DayPlanning variant_day {dive, variant, end};
        const DiveWork work {notes, plan, plan_warnings, main_work.nuclei};
        bool made = false;
        if (csv && rows == nullptr)
            made = fail(end, "decosim: --plan: no room for the rows of the plan\n");
        else if (csv)
            made = write_one_dive(rows, true, variant_day, contingency.legs, start, work);
        else
            made = write_contingency_plan(out, variant_day, contingency, start, work);
        if (rows != nullptr)
            led.copy(out, contingency.name,
                     notes.dive_number > 1 ? LedCsv::FirstLine::row : LedCsv::FirstLine::dropped);
        if (!made)
            note_unplanned(out, csv, contingency.name, end, plan_warnings);
        append_contingency_warnings(dive_warnings, plan_warnings, contingency.name);
    }
}

}  // namespace

bool write_planner_day(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                       const PlanLegs& first, const LaterDive* later, int later_count, PlanWarnings& warnings,
                       ProgramEnd& end, const ContingencyDeltas* contingency)
{
    // Every later dive's legs cover their travels, or nothing is written.
    for (int d = 0; d < later_count; ++d)
        if (!check_travels(later[d].legs, settings, dive.run, d + 2, end))
            return false;
    PlannerTissues tissues;
    saturate_planner_tissues(dive.compartments, settings, tissues);
    // Too large for the stack of a small thread; one plan at a time.
    static DivePlan plan;
    static PlanWarnings dive_warnings;
    PlannerPlanNotes notes;
    notes.dive_number = later_count > 0 ? 1 : 0;
    warnings.count = 0;
    const DayPlanning day {dive, settings, end};
    // The bubble model's nuclei at the start of each dive: fresh, then
    // carried over each interval.
    static BubbleNuclei day_nuclei;
    start_nuclei(settings.vpm_b, tissues.count, day_nuclei);
    const DiveWork work {notes, plan, dive_warnings, &day_nuclei};
    // With contingencies, CSV rows lead with the plan they belong to.
    LedCsv led;
    const bool led_rows = csv && contingency != nullptr;
    for (int d = 0; d <= later_count; ++d) {
        FILE* const dive_out = led_rows ? led.open() : out;
        if (dive_out == nullptr)
            return fail(end, "decosim: --plan: no room for the rows of the plan\n");
        const PlanLegs& legs = d == 0 ? first : later[d - 1].legs;
        if (d > 0) {
            OxygenDose dose = planner_plan_dose(settings, plan, notes.start_dose);
            tissues = plan.tissues;
            notes.dive_number = d + 1;
            day_nuclei = plan.nuclei;
            repeat_nuclei(settings.vpm_b, plan.run_time_min, later[d - 1].interval_min, day_nuclei);
            breathe_interval(dive_out, csv, day, later[d - 1], notes.dive_number, tissues, day_nuclei, dose);
            notes.start_dose = dose;
        }
        const bool planned = write_one_dive(dive_out, csv, day, legs, tissues, work);
        if (led_rows)
            led.copy(out, "main", d == 0 ? LedCsv::FirstLine::title : LedCsv::FirstLine::row);
        if (!planned)
            return false;
        if (contingency != nullptr)
            write_dive_contingencies(out, csv, day, legs, *contingency, tissues, notes, work, dive_warnings);
        append_dive_warnings(warnings, dive_warnings, notes.dive_number);
    }
    return true;
}
