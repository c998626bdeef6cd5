#include "headless/batch_mode.h"

#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "records/log_block.h"
#include "records/log_file.h"

namespace {

// The log as the batch writes it: each sample's line formatted into a block
// that goes to the file in one write when full (a regular file), or at once.
class BlockLog final : public SampleOutput {
public:
    BlockLog(LogBlock& block, const LogLineForm& form)
        : block_(block)
        , form_(form)
    {
    }

    bool take_sample(DiveState& dive, float, ProgramEnd& end) override
    {
        const RunState& run = dive.run;
        return written(add_log_sample(block_, form_, run.depth_ft, dive.compartments), run.log_name, end);
    }

private:
    LogBlock& block_;
    const LogLineForm form_;
};

// The log block, for the whole life of the batch: the signal handlers pass
// on the lines it holds.
LogBlock log_block;

}  // namespace

bool replay_profile(DiveState& dive, bool csv, SampleOutput* watch, ProgramEnd& end)
{
    const RunState& run = dive.run;
    const CompartmentTable& table = dive.compartments;
    FILE* log = run.log_file;
    const LogPlannerHeader planner = planner_log_header(dive);
    if (!written(csv ? write_log_csv_header(log, run, table, planner) : write_log_header(log, run, table, planner),
                 run.log_name, end))
        return false;
    start_log_block(log_block, log);
    // The readouts of the log, and the bubble model's ceiling and time to
    // surface, are the view's: each sample is evaluated at its depth.
    if (run.readouts_logged != 0 || planner.bubble_columns)
        dive.view_scope = ViewScope::current_depth;
    ReplayedProfile profile;
    BlockLog records(log_block, log_line_form(run, csv, planner_log_columns(dive)));
    SampleOutput* const outputs[] = {&records, watch};
    const bool replayed = run_samples(dive, profile, {outputs, watch != nullptr ? 2 : 1}, no_key_pressed, end);
    // The lines held are written on every way out; the first failure is the
    // one reported.
    const int error = finish_log_block(log_block);
    return replayed && written(error, run.log_name, end) && write_closing_log_line(dive, csv, end);
}
