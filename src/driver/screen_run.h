// The run on the screen: legs from the prompts, a replayed profile or the
// automatic ascent, each sample drawn, plotted, logged and recorded, held at
// the pace of -r; the sample engine runs it.
#pragma once

#include "common/program_end.h"
#include "driver/simulation.h"

// Runs the simulation on the open screen until the user quits, the replay
// ends (after the wait of -w) or the run cannot go on. Fills end with how the
// program ends: status 0 after 'q' and at the end of a replay, 1 with the
// message when the terminal's input has gone, a record cannot be read or a
// file cannot be written. The leg a recording of the run (-O) has open is
// written on every way out.
void run_on_screen(Simulation& simulation, ProgramEnd& end);

// Evaluates the state as it is for the screen's axis rows (the window's
// current size), then draws it: the first screen, and the screen drawn again
// after a change of size. The evaluation leaves run.limits behind: the next
// sample's automatic ascent starts from its max_ceiling.
void show_sample(Simulation& simulation);

// Draws the whole screen again for the window's current size: the frame, the
// panels, the plot from its recorded depths, and what the prompt row shows
// while a leg runs. Prompts draw themselves again.
void repaint_whole_screen(Simulation& simulation);

// The same, for the prompts: context is the Simulation.
void repaint_simulation(void* context);
