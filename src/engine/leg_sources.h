// The leg sources that need no terminal: a replayed profile, and the
// automatic ascent, which brings the diver up stop by stop one sample at a
// time from the ceiling the latest evaluation left.
#pragma once

#include "common/program_end.h"
#include "engine/sample_engine.h"

// Starts the next leg of the replayed profile (dive.run.profile_in), with the
// depth-key move its record may carry (a "k:" line): LegTaken::started, or
// run_over at its end; failed, with the file and line, for a record that
// cannot be read. A ramp record ("r:") starts a ramp from the diver's depth
// to its own over its samples (leg_samples of its minutes, as for any
// record); a ramp of no samples puts the diver at its depth at once.
LegTaken take_replayed_leg(DiveState& dive, ProgramEnd& end);

// The two ways of the dive's kernel: the classic one starts the next
// record as a leg of whole samples; under a planner's conventions the replay
// runs on the dive's own time (the records queued one after another as the
// samples need them, the samples falling every sample period whatever the
// records' minutes; the last sample may end after the profile's end).
LegTaken take_replayed_record(DiveState& dive, ProgramEnd& end);
LegTaken take_replayed_planner_time(DiveState& dive, ProgramEnd& end);

// The legs of a replayed profile, one after another, until its end.
class ReplayedProfile final : public LegSource {
public:
    LegTaken next_leg(DiveState& dive, ProgramEnd& end) override { return take_replayed_leg(dive, end); }
};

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
