/*
 * Answers a plan question with one of two kernels behind the same PlanWriter interface. Both turn
 * the question into a PlanDay and pass it to write_plan_day with their own day planner, so dives,
 * intervals and contingencies follow one order. The classes are local; callers reach them through
 * the two accessors at the end.
 */
#include "headless/plan_writers.h"

#include "headless/plan_mode.h"
#include "headless/planner_mode.h"
#include "records/log_file.h"
#include "records/written_lines.h"
#include "reports/ndl_table.h"

namespace {

// The day of dives the question asks for.
PlanDay plan_day(const PlanQuestion& question, const RunState& run)
{
    // Holds pointers into the question, which must outlive the day.
    PlanDay day;
    day.csv = question.csv;
    day.unit = run.units.name;
    day.first = question.legs;
    day.later = question.later_dives;
    day.later_count = question.later_dive_count;
    day.contingency = question.contingency;
    return day;
}

class ClassicPlanWriter final : public PlanWriter {
public:
    // The log header goes out before any dive runs, so when it fails nothing has reached out.
    bool write_plan(FILE* out, DiveState& dive, const PlanQuestion& question, PlanNotices& notices,
                    ProgramEnd& end) const override
    {
        const RunState& run = dive.run;
        dive.run.readouts_shown = question.readouts ? 1 : 0;
        if (run.log_file != nullptr
            && !written(write_log_header(run.log_file, run, dive.compartments), run.log_name, end))
            return false;
        // The same pointer makes write_plan_day ask for contingencies, which start from the copy
        // this flag makes write_dive keep.
        ClassicDayPlanner planner(dive, question.contingency != nullptr);
        const bool written_out = write_plan_day(out, plan_day(question, run), planner, notices.warnings, end);
        // Taken on failure too: the peak then covers the dives attempted so far.
        notices.oxygen_peak = planner.oxygen_peak();
        return written_out;
    }

    // The body's leading :: is needed, as the member's name hides the free function.
    void write_ndl_table(FILE* out, DiveState& dive, const PlanQuestion& question) const override
    {
        ::write_ndl_table(out, question.csv, dive.run, dive.compartments, *question.ladder);
    }
};

class PlannerPlanWriter final : public PlanWriter {
public:
    bool write_plan(FILE* out, DiveState& dive, const PlanQuestion& question, PlanNotices& notices,
                    ProgramEnd& end) const override
    {
        // Too large for the stack of a small thread; one plan at a time.
        static PlannerSettings settings;
        // Copied so that setting readouts leaves the question's conventions unchanged.
        settings = *question.conventions;
        settings.readouts = question.readouts;
        PlannerDayPlanner planner(dive, settings);
        return write_plan_day(out, plan_day(question, dive.run), planner, notices.warnings, end);
    }

    void write_ndl_table(FILE* out, DiveState& dive, const PlanQuestion& question) const override
    {
        write_planner_ndl_table(out, question.csv, dive, *question.conventions, *question.ladder);
    }
};

}  // namespace

const PlanWriter& classic_plan_writer()
{
    static const ClassicPlanWriter writer;
    return writer;
}

const PlanWriter& planner_plan_writer()
{
    static const PlannerPlanWriter writer;
    return writer;
}
