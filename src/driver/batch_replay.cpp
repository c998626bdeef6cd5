/*
 * Replays a profile as one loop: each pass makes sure the current leg has samples left, advances
 * the model by one sample and adds that sample's line to a block, which is finished when the
 * profile runs out.
 */
#include "driver/batch_replay.h"

#include "driver/signals.h"
#include "driver/simulation_loop.h"
#include "driver/startup_files.h"
#include "records/log_file.h"

void replay_profile(Simulation& simulation, bool csv)
{
    RunState& run = simulation.run;
    CompartmentTable& table = simulation.compartments;
    FILE* log = run.log_file;
    check_written(csv ? write_log_csv_header(log, run, table) : write_log_header(log, run, table), run.log_name);
    // The signals that end the run write the lines the block holds.
    install_signal_handlers();
    LogBlock block;
    start_log_block(block, log);
    const LogLineForm form = log_line_form(run, csv);
    for (;;) {
        // Repeats because a leg just taken may itself hold no samples.
        while (run.samples_left == 0)
            if (!take_replayed_leg(run)) {
                check_written(finish_log_block(block), run.log_name);
                return;
            }
        --run.samples_left;
        advance_sample(run, table, no_key_pressed);
        check_written(add_log_sample(block, form, run.depth_ft, table), run.log_name);
    }
}
