#include "driver/screen_run.h"

#include <cstdio>
#include <cstdlib>

#include "common/whole_numbers.h"
#include "display/frame.h"
#include "display/profile_plot.h"
#include "display/prompts.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/pace.h"
#include "engine/dive_kernel.h"
#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "engine/sample_records.h"
#include "records/profile_file.h"

namespace {

ScreenRepaint repaint_of(Simulation& simulation)
{
    return {repaint_simulation, &simulation};
}

int prompt_row_of(const Simulation& simulation)
{
    return prompt_row(simulation.compartments.compartment_count);
}

bool input_has_closed(ProgramEnd& end)
{
    return fail(end, "%s", INPUT_CLOSED_MESSAGE);
}

LegTaken no_leg_input_closed(ProgramEnd& end)
{
    input_has_closed(end);
    return LegTaken::failed;
}

// The legs of a run on the screen: the replayed profile when there is one;
// otherwise the automatic ascent while it runs, and the prompts, whose legs
// are recorded to the output profile (-o).
class ScreenLegs final : public LegSource {
public:
    explicit ScreenLegs(Simulation& simulation)
        : simulation_(simulation)
    {
    }

    LegTaken next_leg(DiveState&, ProgramEnd& end) override
    {
        const RunState& run = simulation_.run;
        if (run.profile_in != nullptr)
            return take_replayed_leg(simulation_, end);
        if (run.autodecompress != 0)
            return next_ascent_leg(end);
        simulation_.kernel->at_prompts(simulation_);
        return next_typed_leg(end);
    }

private:
    // The next step of the automatic ascent, or its end; at a stop that can
    // never clear, a notice says so.
    LegTaken next_ascent_leg(ProgramEnd& end)
    {
        double stop_depth = 0.0;
        if (simulation_.kernel->take_ascent_step(simulation_, stop_depth) != AscentTaken::never_clears)
            return LegTaken::started;
        return never_clears_notice(stop_depth, end);
    }

    LegTaken never_clears_notice(double stop_depth, ProgramEnd& end)
    {
        const RunState& run = simulation_.run;
        char notice[LINE_BUFFER_SIZE];
        std::snprintf(notice, sizeof notice, "*** stop at %.1f %s never clears ***", stop_depth, run.units.name);
        if (!close_recording_leg(simulation_, end))
            return LegTaken::failed;
        if (show_notice(prompt_row_of(simulation_), notice, repaint_of(simulation_)) == PromptResult::input_closed)
            return no_leg_input_closed(end);
        return LegTaken::started;
    }

    // A leg typed at the two prompts, recorded when a profile is being
    // written. The run's recording has every sample so far in its file while
    // the prompts wait.
    LegTaken next_typed_leg(ProgramEnd& end)
    {
        RunState& run = simulation_.run;
        if (!close_recording_leg(simulation_, end))
            return LegTaken::failed;
        const int row = prompt_row_of(simulation_);
        char reply[LINE_BUFFER_SIZE];
        if (ask_at_prompt(row, DEPTH_PROMPT, reply, repaint_of(simulation_)) == PromptResult::input_closed)
            return no_leg_input_closed(end);
        if (reply[0] == 'q')
            return LegTaken::run_over;
        if (reply[0] == 'd') {
            run.autodecompress = 1;
            show_autodecompress_message(row);
            return LegTaken::started;
        }
        const float depth = static_cast<float>(std::atof(reply));
        if (ask_at_prompt(row, DURATION_PROMPT, reply, repaint_of(simulation_)) == PromptResult::input_closed)
            return no_leg_input_closed(end);
        const LegRecord record = begin_leg(simulation_, depth, std::atof(reply));
        clear_prompt_row(row);
        if (run.profile_out != nullptr && record.recorded
            && !written(write_profile_minutes(run.profile_out, depth, record.minutes), run.profile_out_name, end))
            return LegTaken::failed;
        return LegTaken::started;
    }

    Simulation& simulation_;
};

// The screen as an output: each sample's view drawn and the sample plotted,
// the whole screen drawn again after a change of the window's size.
class ScreenOutput final : public SampleOutput {
public:
    explicit ScreenOutput(Simulation& simulation)
        : simulation_(simulation)
    {
    }

    bool take_sample(DiveState&, float, ProgramEnd& end) override
    {
        if (input_closed())
            return input_has_closed(end);
        redraw_screen(simulation_.run, simulation_.compartments, simulation_.headers, simulation_.view);
        plot_profile(simulation_.run, simulation_.compartments, simulation_.plot);
        if (take_repaint_request())
            repaint_whole_screen(simulation_);
        refresh_screen();
        return true;
    }

private:
    Simulation& simulation_;
};

// The pace of -r as an output: the sample stays on the screen until the next
// is due.
class PaceOutput final : public SampleOutput {
public:
    explicit PaceOutput(Simulation& simulation)
        : simulation_(simulation)
    {
    }

    bool take_sample(DiveState&, float, ProgramEnd& end) override
    {
        return hold_sample(simulation_, repaint_of(simulation_), end);
    }

private:
    Simulation& simulation_;
};

// The key poll of a run on the screen: key reads return at once (the prompts
// wait only while they read), then one key.
int poll_screen_key()
{
    poll_keys_without_waiting();
    return poll_key();
}

}  // namespace

void show_sample(Simulation& simulation)
{
    RunState& run = simulation.run;
    const CompartmentTable& table = simulation.compartments;
    simulation.axis = {axis_row_count(run.screen_lines, table.compartment_count), run.depth_step, run.units.factor};
    simulation.view_scope = ViewScope::whole_screen;
    evaluate_sample(simulation);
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

void repaint_simulation(void* context)
{
    repaint_whole_screen(*static_cast<Simulation*>(context));
}

void run_on_screen(Simulation& simulation, ProgramEnd& end)
{
    ScreenLegs legs(simulation);
    ScreenOutput screen(simulation);
    SampleRecords records;
    PaceOutput pace(simulation);
    SampleOutput* const outputs[] = {&screen, &records, &pace};
    const bool finished = run_samples(simulation, legs, {outputs, 3}, poll_screen_key, end);
    // The leg the recording has open is written on every way out.
    if (simulation.run.recording_out != nullptr)
        close_recording(simulation);
    if (!finished || !write_closing_log_line(simulation, false, end))
        return;
    if (simulation.run.profile_in != nullptr && simulation.run.keep_last_screen != 0)
        wait_at_end_of_profile(prompt_row_of(simulation), repaint_of(simulation));
    stop_with(end, 0);
}
