#include "headless/plan_day.h"

namespace {

// The contingencies of the dive of legs just planned, after its table: a
// block each in plain text, their rows led by their names in CSV. Their
// warnings are added to dive_warnings, led by their names; one that cannot
// be planned becomes a warning and a "Not planned" block, and the day goes
// on.
void write_dive_contingencies(FILE* out, const PlanDay& day, DayPlanner& planner, const PlanLegs& legs,
                              int dive_number, PlanWarnings& dive_warnings, ProgramEnd& end)
{
    // Too large for the stack of a small thread; one plan at a time.
    static PlanWarnings plan_warnings;
    static ContingencyPlan contingency;
    const PlannerSettings* const gases = planner.lost_gas_settings();
    LedCsv led;
    for (int c = 0; c < contingency_count(gases != nullptr ? gases->deco_gas_count : 0); ++c) {
        make_contingency(legs, *day.contingency, gases, day.unit, c, contingency);
        FILE* const rows = day.csv ? led.open() : nullptr;
        bool made = false;
        if (day.csv && rows == nullptr)
            made = fail(end, "decosim: --plan: no room for the rows of the plan\n");
        else
            made = planner.write_contingency({day.csv ? rows : out, day.csv, dive_number}, contingency, plan_warnings,
                                             end);
        if (rows != nullptr)
            led.copy(out, contingency.name, dive_number > 1 ? LedCsv::FirstLine::row : LedCsv::FirstLine::dropped);
        if (!made)
            note_unplanned(out, day.csv, contingency.name, end, plan_warnings);
        append_contingency_warnings(dive_warnings, plan_warnings, contingency.name);
    }
}

}  // namespace

bool write_plan_day(FILE* out, const PlanDay& day, DayPlanner& planner, PlanWarnings& warnings, ProgramEnd& end)
{
    // Too large for the stack of a small thread; one plan at a time.
    static PlanWarnings dive_warnings;
    warnings.count = 0;
    // Every dive can be run, or nothing is written.
    for (int d = 0; d < day.later_count; ++d)
        if (!planner.check_later_dive(day.later[d], d + 2, end))
            return false;
    // With contingencies, CSV rows lead with the plan they belong to.
    LedCsv led;
    const bool led_rows = day.csv && day.contingency != nullptr;
    for (int d = 0; d <= day.later_count; ++d) {
        const int dive_number = day.later_count > 0 ? d + 1 : 0;
        FILE* const dive_out = led_rows ? led.open() : out;
        if (dive_out == nullptr)
            return fail(end, "decosim: --plan: no room for the rows of the plan\n");
        const PlanOutput output {dive_out, day.csv, dive_number};
        if (d > 0 && !planner.breathe_interval(output, day.later[d - 1], end)) {
            if (led_rows)
                led.copy(out, "main", LedCsv::FirstLine::row);
            return false;
        }
        const PlanLegs& legs = d == 0 ? *day.first : day.later[d - 1].legs;
        const bool planned = planner.write_dive(output, legs, dive_warnings, end);
        if (led_rows)
            led.copy(out, "main", d == 0 ? LedCsv::FirstLine::title : LedCsv::FirstLine::row);
        if (!planned)
            return false;
        if (day.contingency != nullptr)
            write_dive_contingencies(out, day, planner, legs, dive_number, dive_warnings, end);
        append_dive_warnings(warnings, dive_warnings, dive_number);
        if (planner.day_over())
            break;
    }
    return true;
}
