#include "engine/sample_engine.h"

#include <cmath>

#include "common/leg_length.h"
#include "engine/dive_kernel.h"
#include "model/breathing_gas.h"
#include "model/ramp.h"
#include "records/profile_file.h"
#include "state/run_keys.h"

int no_key_pressed()
{
    return NO_KEY;
}

void start_leg(RunState& run, float depth, double minutes)
{
    run.samples_left = leg_samples(minutes, run.sample_period);
    run.depth_ft = depth_to_feet(depth, run.units.factor);
}

LegRecord begin_leg(DiveState& dive, float depth, double minutes)
{
    return dive.kernel->begin_leg(dive, depth, minutes);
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
    case READOUTS_KEY:
        run.readouts_shown = run.readouts_shown == 0 ? 1 : 0;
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

namespace {

void count_sample(RunState& run)
{
    if (run.sample_count < INT16_MAX)
        ++run.sample_count;
}

// After a sample's update: a replayed depth-key move on the leg's last
// sample, then the key, which it returns.
int finish_sample(RunState& run, KeyPoll poll)
{
    if (run.leg_end_depth_set != 0 && run.samples_left == 0) {
        run.depth_ft = run.leg_end_depth_ft;
        run.leg_end_depth_set = 0;
    }
    const int key = poll();
    handle_key(run, key);
    return key;
}

// The depth at the end of the next sample of a ramp from start_ft to end_ft
// that has samples_to_go samples left, this one included: an equal share of
// the way left, so that the last sample ends at end_ft exactly.
float ramp_step_end_ft(float start_ft, float end_ft, int samples_to_go)
{
    const double start = start_ft;
    return static_cast<float>(start + (static_cast<double>(end_ft) - start) / samples_to_go);
}

}  // namespace

void advance_sample(RunState& run, CompartmentTable& table, KeyPoll poll)
{
    advance_dive_clocks(run);
    count_sample(run);
    run.inspired_n2 = static_cast<float>(inspired_pressure(run.depth_ft, run.deco.gas));
    update_compartments(table, run.inspired_n2);
    finish_sample(run, poll);
}

float advance_ramp_sample(DiveState& dive, KeyPoll poll)
{
    RunState& run = dive.run;
    const float start_ft = run.depth_ft;
    run.depth_ft = ramp_step_end_ft(start_ft, dive.ramp.end_ft, run.samples_left + 1);
    const float sample_depth_ft = run.depth_ft;
    advance_dive_clocks(run);
    count_sample(run);
    run.inspired_n2 = static_cast<float>(inspired_pressure(run.depth_ft, run.deco.gas));
    update_compartments_on_ramp(dive.compartments, run.deco.gas, start_ft, run.depth_ft, run.sample_period);
    finish_sample(run, poll);
    return sample_depth_ft;
}

namespace {

// The rest of the automatic ascent planned again from where the diver is,
// after a change of gas, in place of what it had queued.
void replan_ascent(DiveState& dive)
{
    double minutes = 0.0;
    drop_planner_queue(*dive.planner);
    dive.planner->ascent_outcome = queue_planner_ascent(*dive.planner, dive.compartments, minutes);
    dive.run.samples_left = samples_covering(minutes, dive.run.sample_period);
}

}  // namespace

float advance_planner_sample(DiveState& dive, KeyPoll poll)
{
    RunState& run = dive.run;
    PlannerDive& planner = *dive.planner;
    const float factor = run.units.factor;
    advance_planner_dive(planner, dive.compartments, run.sample_period);
    run.depth_ft = depth_to_feet(planner.depth, factor);
    const float sample_depth_ft = run.depth_ft;
    advance_dive_clocks(run);
    count_sample(run);
    run.inspired_n2 = static_cast<float>(planner_inspired_fsw(planner));
    show_planner_tissues(planner, dive.compartments);
    const int key = finish_sample(run, poll);
    if (key == GAS_SWITCH_KEY) {
        switch_to_next_gas(planner);
        if (run.autodecompress != 0 && planner.ascent_queued)
            replan_ascent(dive);
    }
    if (key == 'q')
        drop_planner_queue(planner);
    if (run.depth_ft != sample_depth_ft)
        move_planner_diver(planner, static_cast<double>(run.depth_ft) * factor);
    return sample_depth_ft;
}

float step_sample(DiveState& dive, KeyPoll poll)
{
    RunState& run = dive.run;
    --run.samples_left;
    return dive.kernel->advance_sample(dive, poll);
}

void evaluate_sample(DiveState& dive)
{
    if (dive.view_scope != ViewScope::none)
        dive.kernel->evaluate(dive, dive.view_scope);
}

bool run_samples(DiveState& dive, LegSource& source, const SampleOutputs& outputs, KeyPoll poll, ProgramEnd& end)
{
    for (;;) {
        while (dive.run.samples_left == 0) {
            switch (source.next_leg(dive, end)) {
            case LegTaken::started:
                break;
            case LegTaken::run_over:
                return true;
            case LegTaken::failed:
                return false;
            }
        }
        const float sample_depth_ft = step_sample(dive, poll);
        evaluate_sample(dive);
        for (int i = 0; i < outputs.count; ++i)
            if (!outputs.outputs[i]->take_sample(dive, sample_depth_ft, end))
                return false;
    }
}
