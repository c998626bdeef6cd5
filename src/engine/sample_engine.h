// The one sample engine under every mode. A run is a sequence of legs, each a
// depth held for a whole number of samples, or a ramp that moves the depth
// linearly over them (a replayed "r:" record); a leg source supplies the next
// leg whenever the current one is used up, and every sample goes through the
// same step (the dive clocks, the sample count, the inspired pressure and the
// compartments, a replayed depth-key move, the key) and is then handed to the
// run's outputs in order, once the engine has evaluated it as far as the run
// asks. The screen, the log, the recording and the plan table are outputs;
// they read the sample's view.
#pragma once

#include <cstdint>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "state/run_state.h"

// Depths deeper than this count as being at depth for the dive clocks, feet.
constexpr float AT_DEPTH_FT = 3.0f;
// A surface interval shorter than this joins the dive that follows; a longer
// one, or one of exactly this length, starts a new dive. Minutes.
constexpr float NEW_DIVE_INTERVAL_MIN = 5.0f;

// What a leg source did when asked for a leg.
enum class LegTaken {
    started,   // run.samples_left > 0: a leg is pending
    run_over,  // the source has no more legs: the run ends normally
    failed,    // the run cannot go on: the ProgramEnd says why
};

// Where legs come from: the prompts, a replayed profile, the legs of a plan,
// the automatic ascent.
class LegSource {
public:
    // Starts the next leg. Called while no samples are left; a source that
    // starts a leg of no samples is asked again.
    virtual LegTaken next_leg(DiveState& dive, ProgramEnd& end) = 0;

protected:
    ~LegSource() = default;
};

// Takes each sample once it has been simulated.
class SampleOutput {
public:
    // sample_depth_ft is the depth the sample's update used; dive.run.depth_ft
    // is the depth after its keys. False, with end filled, when the run
    // cannot go on.
    virtual bool take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd& end) = 0;

protected:
    ~SampleOutput() = default;
};

// Where a sample's key comes from: the terminal's key poll in a run on the
// screen, no_key_pressed without one.
using KeyPoll = int (*)();

// The key poll of a run without a terminal: never a key (NO_KEY).
int no_key_pressed();

// Starts a leg of depth (display units, as typed or replayed) for minutes
// minutes: the samples it holds and its depth in feet.
void start_leg(RunState& run, float depth, double minutes);

// What the profile of -o records of a leg typed at the prompts.
struct LegRecord {
    bool recorded = false;  // the leg holds a sample, or under a planner's conventions any stretch
    int16_t minutes = 0;    // whole minutes, truncated toward zero
};

// Starts a leg of depth (display units) for minutes minutes: start_leg, or
// under a planner's conventions the travel at the rate and the stay (or the
// travel alone when that is longer), queued after the rest of the leg before
// it; its samples are those that end within the two, so the leg ends at its
// minutes whatever the sample period, and the sample after the next reply
// takes what is left of it. Returns the record -o writes of it: the samples
// times the period, or under the conventions the minutes typed (their replay
// travels as the leg did).
LegRecord begin_leg(DiveState& dive, float depth, double minutes);

// The key that switches to the next gas under a planner's conventions.
constexpr int GAS_SWITCH_KEY = 'x';
// The key that shows or hides the readouts of a dive computer (GF99, the
// surface GF, the time to surface after 5 more minutes) during a leg.
constexpr int READOUTS_KEY = 'g';

// Advances bottom time, surface interval and dive number by one sample. A new
// dive starts without a first stop for the gradient factors.
void advance_dive_clocks(RunState& run);

// Acts on one key pressed during the run ('q', 't', READOUTS_KEY,
// ARROW_UP_KEY, ARROW_DOWN_KEY); any other key, and NO_KEY, does nothing.
void handle_key(RunState& run, int key);

// One sample at the depth of the pending leg, in the order that is behaviour:
// the dive clocks, the sample count, the inspired pressure and the
// compartments, then, on the last sample of a replayed leg recorded with a
// depth-key move, that move, and only then the key polled from poll. A depth
// key thus moves the diver after this sample's update: the screen and the log
// line of this sample show the new depth, the compartments take it from the
// next sample on.
void advance_sample(RunState& run, CompartmentTable& table, KeyPoll poll);

// One sample of a ramp, in the same order as advance_sample: the diver moves
// from the depth at the sample's start to the share of the way left to
// ramp.end_ft that this sample covers (all of it on the ramp's last sample),
// and that end depth is the depth of the sample for the dive clocks, the
// inspired pressure shown, the screen and the log; the compartments take the
// exact solution for the depth running linearly from the start depth to it.
// Returns that end depth, feet.
float advance_ramp_sample(DiveState& dive, KeyPoll poll);

// One sample under a planner's conventions: the dive moved through the
// sample period of its queued stretches, the dive clocks and the sample count
// at the depth reached, the tissues shown, a replayed depth-key move, then
// the key (GAS_SWITCH_KEY switches to the next gas for the rest of the leg,
// and during the automatic ascent plans the rest of the ascent again from
// there; a depth key puts the diver at the new depth at once). Returns the
// depth reached, feet.
float advance_planner_sample(DiveState& dive, KeyPoll poll);

// The whole step of one sample: the pending leg counted down, then
// advance_sample, or advance_ramp_sample for a ramp (which ends with its last
// sample, or with a key that ends the leg). Returns the depth the sample's
// update used (for a ramp, its end), feet.
float step_sample(DiveState& dive, KeyPoll poll);

// The evaluation of the state as it is, into dive.view as far as
// dive.view_scope asks (nothing for ViewScope::none): after each sample's
// step, before its outputs, and before the first sample.
void evaluate_sample(DiveState& dive);

// The outputs of a run, in the order each sample reaches them.
struct SampleOutputs {
    SampleOutput* const* outputs;
    int count;
};

// Runs samples until the source has no more legs (true) or the source or an
// output cannot go on (false, end filled): for each sample, a new leg from
// source while none is pending, step_sample, evaluate_sample, then every
// output in order: the outputs read the sample's view, none works it out.
bool run_samples(DiveState& dive, LegSource& source, const SampleOutputs& outputs, KeyPoll poll, ProgramEnd& end);
