#include "headless/plan_writers.h"

#include "headless/plan_mode.h"
#include "headless/planner_mode.h"
#include "records/log_file.h"
#include "records/written_lines.h"
#include "reports/ndl_table.h"

namespace {

class ClassicPlanWriter final : public PlanWriter {
public:
    bool write_plan(FILE* out, DiveState& dive, const PlanQuestion& question, PlanWarnings& warnings,
                    OxygenPeak& oxygen_peak, ProgramEnd& end) const override
    {
        const RunState& run = dive.run;
        dive.run.readouts_shown = question.readouts ? 1 : 0;
        if (run.log_file != nullptr
            && !written(write_log_header(run.log_file, run, dive.compartments), run.log_name, end))
            return false;
        return write_plan_day(out, question.csv, dive, *question.legs, question.later_dives, question.later_dive_count,
                              oxygen_peak, warnings, end, question.contingency);
    }

    void write_ndl_table(FILE* out, DiveState& dive, const PlanQuestion& question) const override
    {
        ::write_ndl_table(out, question.csv, dive.run, dive.compartments, *question.ladder);
    }
};

class PlannerPlanWriter final : public PlanWriter {
public:
    bool write_plan(FILE* out, DiveState& dive, const PlanQuestion& question, PlanWarnings& warnings, OxygenPeak&,
                    ProgramEnd& end) const override
    {
        // Too large for the stack of a small thread; one plan at a time.
        static PlannerSettings settings;
        settings = *question.conventions;
        settings.readouts = question.readouts;
        return write_planner_day(out, question.csv, dive, settings, *question.legs, question.later_dives,
                                 question.later_dive_count, warnings, end, question.contingency);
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
