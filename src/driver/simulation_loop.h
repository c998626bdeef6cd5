// The per-sample loop and where each sample's depth comes from: the current
// leg, the replayed profile, the automatic ascent or the prompts.
#pragma once

#include <cstdint>

#include "common/leg_length.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/simulation.h"
#include "state/depth_units.h"
#include "state/run_state.h"

// Depths deeper than this count as being at depth for the dive clocks, feet.
constexpr float AT_DEPTH_FT = 3.0f;
// A surface interval shorter than this joins the dive that follows; a longer
// one, or one of exactly this length, starts a new dive. Minutes.
constexpr float NEW_DIVE_INTERVAL_MIN = 5.0f;

constexpr char DEPTH_PROMPT[] = "Enter Depth ('q' to quit): ";
constexpr char DURATION_PROMPT[] = "Enter Duration (min): ";
// The narrowest screen the program runs on: the longer prompt from the
// status column, then room for a reply and the cursor after it.
constexpr int MIN_SCREEN_COLUMNS = STATUS_COLUMN + static_cast<int>(sizeof DEPTH_PROMPT - 1) + MIN_REPLY_CHARACTERS + 1;

// Runs one sample after another; the program ends inside next_sample.
[[noreturn]] void run_simulation(Simulation& simulation);

// Takes one sample of the pending leg, getting a new leg first when none is
// pending. Ends the program on the reply 'q' and at the end of a replay.
void next_sample(Simulation& simulation);

// Starts a leg of depth (display units, as typed or replayed) for minutes
// minutes: the samples it holds and its depth in feet.
void start_leg(RunState& run, float depth, double minutes);

// Starts the next leg of the replayed profile (run.profile_in), with the
// depth-key move its record may carry (a "k:" line); false at its end. A
// record that cannot be read ends the program with the file and line.
bool take_replayed_leg(RunState& run);

// What the next step of the automatic ascent did.
enum class AscentLeg {
    started,            // a one-sample leg at the next depth
    over,               // no compartment exceeds its M-value: the ascent has ended
    stop_never_clears,  // the diver is at a stop that can never clear: the ascent has ended there
};

// Starts the next one-sample leg of the automatic ascent from the ceiling the
// latest evaluation left in run.limits, or ends the ascent (clears
// run.autodecompress and starts no leg): when there is no ceiling, or when the
// diver is at the first stop already and it can never clear.
AscentLeg take_ascent_leg(RunState& run, const CompartmentTable& table);

// Advances bottom time, surface interval and dive number by one sample. A new
// dive starts without a first stop for the gradient factors.
void advance_dive_clocks(RunState& run);

// Acts on one key pressed during the run ('q', 't', ARROW_UP_KEY,
// ARROW_DOWN_KEY); any other key, and NO_KEY, does nothing.
void handle_key(RunState& run, int key);

// Where a sample's key comes from: the terminal's poll_key in a run.
using KeyPoll = int (*)();

// The key poll of a run without a terminal: never a key (NO_KEY).
int no_key_pressed();

// One sample at the depth next_sample gave, in the order that is behaviour:
// the dive clocks, the sample count, the inspired pressure and the
// compartments, then, on the last sample of a replayed leg recorded with a
// depth-key move, that move, and only then the key polled from poll. A depth key thus moves
// the diver after this sample's update: the screen and the log line of this
// sample show the new depth, the compartments take it from the next sample on.
void advance_sample(RunState& run, CompartmentTable& table, KeyPoll poll);

// Ends the run when the terminal's input has gone: the recorded leg still
// open is written, the terminal given back, the message shown, status 1.
[[noreturn]] void stop_on_closed_input(Simulation& simulation);

// Records the sample to the -O file when one is open: sample_depth_ft is the
// depth the sample's update used, run.depth_ft the depth after its keys. A
// failed write ends the run with the file's name and the system's reason.
void record_run_sample(Simulation& simulation, float sample_depth_ft);

// The sample's log line and, when the run is recorded (-O), its recording,
// with the signals that end the run held back across both, so that a run
// ended by a signal leaves a recording that replays to its log.
void write_sample_records(Simulation& simulation, float sample_depth_ft);

// Draws the whole screen again for the window's current size: the frame, the
// panels, the plot from its recorded depths, and what the prompt row shows
// while a leg runs. Prompts draw themselves again.
void repaint_whole_screen(Simulation& simulation);

// Works out what the sample shows (compute_sample_view), then draws it. The
// evaluations leave run.limits behind: the next sample's automatic ascent
// starts from its max_ceiling.
void show_sample(Simulation& simulation);
