#include "headless/plan_day.h"

namespace {

// The day being written: where to, what it is, the kernel that plans it,
// and where a refusal goes.
class DayRun {
public:
    DayRun(FILE* out, const PlanDay& day, DayPlanner& planner, ProgramEnd& end)
        : out_(out)
        , day_(day)
        , planner_(planner)
        , end_(end)
    {
    }

    // The dives in order, each after its interval, their warnings into
    // warnings.
    bool write_dives(PlanWarnings& warnings)
    {
        // Too large for the stack of a small thread; one plan at a time.
        static PlanWarnings dive_warnings;
        // With contingencies, CSV rows lead with the plan they belong to.
        LedCsv led;
        const bool led_rows = day_.csv && day_.contingency != nullptr;
        for (int d = 0; d <= day_.later_count; ++d) {
            const int dive_number = day_.later_count > 0 ? d + 1 : 0;
            FILE* const dive_out = led_rows ? led.open() : out_;
            if (dive_out == nullptr)
                return fail(end_, "decosim: --plan: no room for the rows of the plan\n");
            const PlanOutput output {dive_out, day_.csv, dive_number};
            if (d > 0 && !planner_.breathe_interval(output, day_.later[d - 1], end_)) {
                if (led_rows)
                    led.copy(out_, "main", LedCsv::FirstLine::row);
                return false;
            }
            const PlanLegs& legs = d == 0 ? *day_.first : day_.later[d - 1].legs;
            const bool planned = planner_.write_dive(output, legs, dive_warnings, end_);
            if (led_rows)
                led.copy(out_, "main", d == 0 ? LedCsv::FirstLine::title : LedCsv::FirstLine::row);
            if (!planned)
                return false;
            if (day_.contingency != nullptr)
                write_contingencies(legs, dive_number, dive_warnings);
            append_dive_warnings(warnings, dive_warnings, dive_number);
            if (planner_.day_over())
                break;
        }
        return true;
    }

private:
    // The contingencies of the dive of legs just planned, after its table: a
    // block each in plain text, their rows led by their names in CSV. Their
    // warnings are added to dive_warnings, led by their names; one that
    // cannot be planned becomes a warning and a "Not planned" block, and the
    // day goes on.
    void write_contingencies(const PlanLegs& legs, int dive_number, PlanWarnings& dive_warnings)
    {
        // Too large for the stack of a small thread; one plan at a time.
        static PlanWarnings plan_warnings;
        static ContingencyPlan contingency;
        const PlannerSettings* const gases = planner_.lost_gas_settings();
        const ContingencySource source {legs, *day_.contingency, gases, day_.unit};
        LedCsv led;
        for (int c = 0; c < contingency_count(gases != nullptr ? gases->deco_gas_count : 0); ++c) {
            make_contingency(source, c, contingency);
            FILE* const rows = day_.csv ? led.open() : nullptr;
            bool made = false;
            if (day_.csv && rows == nullptr)
                made = fail(end_, "decosim: --plan: no room for the rows of the plan\n");
            else
                made = planner_.write_contingency({day_.csv ? rows : out_, day_.csv, dive_number}, contingency,
                                                  plan_warnings, end_);
            if (rows != nullptr)
                led.copy(out_, contingency.name,
                         dive_number > 1 ? LedCsv::FirstLine::row : LedCsv::FirstLine::dropped);
            if (!made)
                note_unplanned(out_, day_.csv, contingency.name, end_, plan_warnings);
            append_contingency_warnings(dive_warnings, plan_warnings, contingency.name);
        }
    }

    FILE* out_;
    const PlanDay& day_;
    DayPlanner& planner_;
    ProgramEnd& end_;
};

}  // namespace

bool write_plan_day(FILE* out, const PlanDay& day, DayPlanner& planner, PlanWarnings& warnings, ProgramEnd& end)
{
    warnings.count = 0;
    // Every dive can be run, or nothing is written.
    for (int d = 0; d < day.later_count; ++d)
        if (!planner.check_later_dive(day.later[d], d + 2, end))
            return false;
    DayRun run(out, day, planner, end);
    return run.write_dives(warnings);
}
