// Start-up: environment, command line, files, model, output headers, the
// depth axis and the screen, then the mode the command line chose.
#pragma once

#include <cstdint>

#include "common/program_end.h"
#include "driver/simulation.h"
#include "state/run_state.h"

// The option letters; a letter followed by ':' takes an argument.
constexpr char OPTION_STRING[] = "p:m:o:s:u:l:Px:g:r:wO:";

// Sets run.depth_step to the smallest multiple of 5 ft (in display units) with
// which 200 ft take no more axis steps than the rows left by screen_lines for
// compartment_count compartments. Returns false, leaving it unset, when
// screen_lines leaves no axis row at all.
bool compute_depth_step(RunState& run, int compartment_count);

// Runs start-up and then the chosen mode, and fills end with how the program
// ends: its exit status and the message for standard error. The screen may
// still be open: the caller gives the terminal back before it prints.
void run_program(int argc, char* argv[], Simulation& simulation, ProgramEnd& end);
