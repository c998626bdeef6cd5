#include "driver/simulation_loop.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/leg_length.h"
#include "common/whole_numbers.h"
#include "display/frame.h"
#include "display/profile_plot.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/pace.h"
#include "driver/signals.h"
#include "driver/startup_files.h"
#include "model/ascent.h"
#include "records/log_file.h"
#include "records/profile_file.h"

namespace {

[[noreturn]] void stop_unreadable_replay(const RunState& run, int64_t line)
{
    if (line > 0)
        exit_with_error("decosim: %s:%" PRId64 ": expected a depth and a whole number of minutes\n",
                        run.profile_in_name, line);
    exit_with_error("decosim: %s: expected a depth and a whole number of minutes\n", run.profile_in_name);
}

const char AUTODECOMPRESS_MESSAGE[] = "*** autodecompressing ***";

// Writes the leg the recording of the run has open, before the run waits for
// the user.
void close_recording_leg(Simulation& simulation)
{
    const RunState& run = simulation.run;
    if (run.recording_out == nullptr)
        return;
    if (const int error = close_recorded_leg(simulation.recording))
        stop_on_write_error(run.recording_out_name, error);
}

// The end of a replay; with -w the last screen stays, with a message on the
// prompt row, until a key is pressed (or the terminal's input has gone).
[[noreturn]] void end_replay(Simulation& simulation)
{
    if (simulation.run.keep_last_screen != 0) {
        const int row = prompt_row(simulation.compartments.compartment_count);
        for (;;) {
            clear_from(row, STATUS_COLUMN);
            put_text(row, STATUS_COLUMN, "end of profile: press any key");
            refresh_screen();
            const int key = wait_for_key_press(WAIT_WITHOUT_LIMIT);
            if (take_repaint_request())
                repaint_whole_screen(simulation);
            else if (key != NO_KEY)
                break;
        }
    }
    exit_program(0);
}

// Shows the notice in reverse video on the prompt row until a key is pressed.
void show_notice(Simulation& simulation, const char* notice)
{
    const int row = prompt_row(simulation.compartments.compartment_count);
    for (;;) {
        clear_from(row, STATUS_COLUMN);
        put_styled_text(row, STATUS_COLUMN, notice, TextStyle::reverse);
        switch (wait_after_notice()) {
        case ReplyResult::entered:
            return;
        case ReplyResult::input_closed:
            stop_on_closed_input(simulation);
        case ReplyResult::repaint:
            repaint_whole_screen(simulation);
            break;
        }
    }
}

// A one-sample leg of the automatic ascent, or its end; at a stop that can
// never clear, a notice says so.
void next_ascent_leg(Simulation& simulation)
{
    RunState& run = simulation.run;
    if (take_ascent_leg(run, simulation.compartments) != AscentLeg::stop_never_clears)
        return;
    char notice[LINE_BUFFER_SIZE];
    std::snprintf(notice, sizeof notice, "*** stop at %.1f %s never clears ***",
                  static_cast<double>(run.depth_ft) * run.units.factor, run.units.name);
    close_recording_leg(simulation);
    show_notice(simulation, notice);
}

// Shows a prompt on the prompt row and reads the reply into reply. A repaint
// of the screen keeps the prompt and what was typed.
void ask(Simulation& simulation, const char* prompt, char (&reply)[LINE_BUFFER_SIZE])
{
    const int row = prompt_row(simulation.compartments.compartment_count);
    const int reply_column = STATUS_COLUMN + static_cast<int>(std::strlen(prompt));
    reply[0] = '\0';
    for (;;) {
        clear_from(row, STATUS_COLUMN);
        put_text(row, STATUS_COLUMN, prompt);
        switch (read_reply(row, reply_column, reply, LINE_BUFFER_SIZE)) {
        case ReplyResult::entered:
            return;
        case ReplyResult::input_closed:
            stop_on_closed_input(simulation);
        case ReplyResult::repaint:
            repaint_whole_screen(simulation);
            break;
        }
    }
}

void start_autodecompress(RunState& run, int row)
{
    run.autodecompress = 1;
    clear_from(row, STATUS_COLUMN);
    put_styled_text(row, STATUS_COLUMN, AUTODECOMPRESS_MESSAGE, TextStyle::reverse);
}

// A leg typed at the two prompts, recorded when a profile is being written.
// The run's recording has every sample so far in its file while the prompts
// wait.
void next_typed_leg(Simulation& simulation)
{
    RunState& run = simulation.run;
    close_recording_leg(simulation);
    const int row = prompt_row(simulation.compartments.compartment_count);
    char reply[LINE_BUFFER_SIZE];
    ask(simulation, DEPTH_PROMPT, reply);
    if (reply[0] == 'q')
        exit_program(0);
    if (reply[0] == 'd') {
        start_autodecompress(run, row);
        return;
    }
    const float depth = static_cast<float>(std::atof(reply));
    ask(simulation, DURATION_PROMPT, reply);
    start_leg(run, depth, std::atof(reply));
    clear_from(row, STATUS_COLUMN);
    if (run.profile_out != nullptr && run.samples_left != 0)
        check_written(write_profile_record(run.profile_out, depth, run.samples_left, run.sample_period),
                      run.profile_out_name);
}

}  // namespace

void start_leg(RunState& run, float depth, double minutes)
{
    run.samples_left = leg_samples(minutes, run.sample_period);
    run.depth_ft = depth_to_feet(depth, run.units.factor);
}

bool take_replayed_leg(RunState& run)
{
    ProfileRecord record;
    int64_t line = 0;
    switch (read_profile_record(run.profile_in, record, line)) {
    case ProfileRecordResult::end_of_file:
    case ProfileRecordResult::depth_at_end:
        return false;
    case ProfileRecordResult::unreadable:
        stop_unreadable_replay(run, line);
    case ProfileRecordResult::record:
        break;
    }
    run.samples_left = leg_samples(record.minutes, run.sample_period);
    run.depth_ft = profile_depth_ft(record.depth, record.depth_in_feet, run.units.factor);
    run.leg_end_depth_set = record.depth_moves_after ? 1 : 0;
    run.leg_end_depth_ft = profile_depth_ft(record.depth_after, record.depth_after_in_feet, run.units.factor);
    return true;
}

AscentLeg take_ascent_leg(RunState& run, const CompartmentTable& table)
{
    const AscentStep step = autodecompress_step(run.limits.max_ceiling, run.depth_ft);
    if (step.ascent_over) {
        run.autodecompress = 0;
        return AscentLeg::over;
    }
    if (step.depth_ft == run.depth_ft
        && stop_never_clears(table, step.depth_ft, run.deco, run.limits.gf_first_stop_ft)) {
        run.autodecompress = 0;
        return AscentLeg::stop_never_clears;
    }
    run.depth_ft = step.depth_ft;
    run.samples_left = 1;
    return AscentLeg::started;
}

void next_sample(Simulation& simulation)
{
    RunState& run = simulation.run;
    while (run.samples_left == 0) {
        if (run.profile_in != nullptr) {
            if (!take_replayed_leg(run))
                end_replay(simulation);
        } else if (run.autodecompress != 0) {
            next_ascent_leg(simulation);
        } else {
            next_typed_leg(simulation);
        }
    }
    --run.samples_left;
    poll_keys_without_waiting();
}

void advance_dive_clocks(RunState& run)
{
    const float t = run.sample_period;
    if (run.depth_ft <= AT_DEPTH_FT) {
        run.surface_interval = static_cast<float>(static_cast<double>(run.surface_interval) + t);
        return;
    }
    if (run.surface_interval == 0.0f) {
        run.bottom_time = static_cast<float>(static_cast<double>(run.bottom_time) + t);
    } else if (run.surface_interval < NEW_DIVE_INTERVAL_MIN) {
        run.bottom_time = static_cast<float>(static_cast<double>(run.bottom_time) + run.surface_interval + t);
        run.surface_interval = 0.0f;
    } else {
        if (run.dive_number < INT16_MAX)
            ++run.dive_number;
        run.limits.gf_first_stop_ft = 0.0f;
        run.bottom_time = t;
        run.surface_interval = 0.0f;
    }
}

void handle_key(RunState& run, int key)
{
    switch (key) {
    case 'q':
        run.autodecompress = 0;
        run.samples_left = 0;
        break;
    case 't':
        run.graph_mode = run.graph_mode == 0 ? 1 : 0;
        break;
    case ARROW_DOWN_KEY:
        run.depth_ft = clamp_depth_ft(run.depth_ft + static_cast<double>(run.depth_step) / run.units.factor);
        break;
    case ARROW_UP_KEY:
        run.depth_ft = clamp_depth_ft(run.depth_ft - static_cast<double>(run.depth_step) / run.units.factor);
        break;
    default:
        break;
    }
}

int no_key_pressed()
{
    return NO_KEY;
}

void advance_sample(RunState& run, CompartmentTable& table, KeyPoll poll)
{
    advance_dive_clocks(run);
    if (run.sample_count < INT16_MAX)
        ++run.sample_count;
    run.inspired_n2 = static_cast<float>(inspired_pressure(run.depth_ft, run.deco.gas));
    update_compartments(table, run.inspired_n2);
    if (run.leg_end_depth_set != 0 && run.samples_left == 0) {
        run.depth_ft = run.leg_end_depth_ft;
        run.leg_end_depth_set = 0;
    }
    handle_key(run, poll());
}

void stop_on_closed_input(Simulation& simulation)
{
    if (simulation.run.recording_out != nullptr)
        close_recorded_leg(simulation.recording);
    exit_with_error("decosim: the terminal's input has closed\n");
}

void record_run_sample(Simulation& simulation, float sample_depth_ft)
{
    const RunState& run = simulation.run;
    if (run.recording_out == nullptr)
        return;
    if (const int error = record_sample(simulation.recording, sample_depth_ft, run.depth_ft))
        stop_on_write_error(run.recording_out_name, error);
}

void write_sample_records(Simulation& simulation, float sample_depth_ft)
{
    const RunState& run = simulation.run;
    if (run.recording_out == nullptr) {
        if (run.log_file != nullptr)
            check_written(write_log_sample(run.log_file, run, simulation.compartments), run.log_name);
        return;
    }
    sigset_t previous;
    hold_back_signals(previous);
    if (run.log_file != nullptr)
        check_written(write_log_sample(run.log_file, run, simulation.compartments), run.log_name);
    record_run_sample(simulation, sample_depth_ft);
    let_signals_through(previous);
}

void show_sample(Simulation& simulation)
{
    RunState& run = simulation.run;
    const CompartmentTable& table = simulation.compartments;
    const AxisRows axis {axis_row_count(run.screen_lines, table.compartment_count), run.depth_step, run.units.factor};
    compute_sample_view(table, run.inspired_n2, axis, run.sample_period, run.limits, simulation.view, run.deco,
                        run.depth_ft);
    redraw_screen(run, table, simulation.headers, simulation.view);
}

void repaint_whole_screen(Simulation& simulation)
{
    RunState& run = simulation.run;
    const CompartmentTable& table = simulation.compartments;
    run.screen_lines = saturate_to_int16(screen_rows(), 0, INT16_MAX);
    run.screen_columns = saturate_to_int16(screen_columns(), 0, INT16_MAX);
    begin_repaint();
    draw_frame(run, table, simulation.headers);
    show_sample(simulation);
    replot_profile(run, table, simulation.plot);
    if (run.autodecompress != 0)
        put_styled_text(prompt_row(table.compartment_count), STATUS_COLUMN, AUTODECOMPRESS_MESSAGE, TextStyle::reverse);
}

void run_simulation(Simulation& simulation)
{
    RunState& run = simulation.run;
    for (;;) {
        next_sample(simulation);
        const float sample_depth_ft = run.depth_ft;
        advance_sample(run, simulation.compartments, poll_key);
        if (input_closed())
            stop_on_closed_input(simulation);
        show_sample(simulation);
        plot_profile(run, simulation.compartments, simulation.plot);
        if (take_repaint_request())
            repaint_whole_screen(simulation);
        refresh_screen();
        write_sample_records(simulation, sample_depth_ft);
        hold_sample(simulation);
    }
}
