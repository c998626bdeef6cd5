// The replay of a profile without a screen (--batch): the sample engine with
// the profile as its leg source and the log as its only output, so that the
// log is byte for byte the log of the same replay on a terminal.
#pragma once

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "engine/sample_engine.h"

// Writes the log header (text or CSV) to run.log_file, then replays
// run.profile_in to its end, one log line a sample, each sample then handed
// to watch when one is given. False, with end filled, when a record cannot be
// read or the log cannot be written.
bool replay_profile(DiveState& dive, bool csv, SampleOutput* watch, ProgramEnd& end);
