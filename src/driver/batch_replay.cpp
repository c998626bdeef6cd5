#include "driver/batch_replay.h"

#include "driver/simulation_loop.h"
#include "driver/startup_files.h"
#include "records/log_file.h"

void replay_profile(Simulation& simulation, bool csv)
{
    RunState& run = simulation.run;
    CompartmentTable& table = simulation.compartments;
    FILE* log = run.log_file;
    check_written(csv ? write_log_csv_header(log, run, table) : write_log_header(log, run, table), run.log_name);
    for (;;) {
        while (run.samples_left == 0)
            if (!take_replayed_leg(run))
                return;
        --run.samples_left;
        advance_sample(run, table, no_key_pressed);
        check_written(csv ? write_log_csv_sample(log, run, table) : write_log_sample(log, run, table), run.log_name);
    }
}
