// A profile replayed without a terminal: the samples of the interactive
// replay, with the loop's own step, written as its log.
#pragma once

#include <cstdio>

#include "driver/simulation.h"

// Replays run.profile_in (its unit and setting lines already read) on
// simulation, whose model is loaded and whose compartments are saturated at
// the surface, and writes the log to run.log_file: byte for byte what the
// interactive replay writes with -l, or with csv a CSV row of the same values
// per sample under a header row. Returns at the end of the profile; a record
// that cannot be read, and a write that fails, end the program with the file
// (and line), as in the interactive replay.
void replay_profile(Simulation& simulation, bool csv);
