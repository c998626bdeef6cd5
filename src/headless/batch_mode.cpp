#include "headless/batch_mode.h"

#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "records/log_file.h"

bool replay_profile(DiveState& dive, bool csv, SampleOutput* watch, ProgramEnd& end)
{
    const RunState& run = dive.run;
    const CompartmentTable& table = dive.compartments;
    FILE* log = run.log_file;
    if (!written(csv ? write_log_csv_header(log, run, table) : write_log_header(log, run, table), run.log_name, end))
        return false;
    ReplayedProfile profile;
    SampleRecords records(csv ? LogForm::csv : LogForm::text);
    SampleOutput* const outputs[] = {&records, watch};
    return run_samples(dive, profile, {outputs, watch != nullptr ? 2 : 1}, no_key_pressed, end);
}
