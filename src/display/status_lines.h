// The two status lines below the compartment rows, and the text of a duration.
#pragma once

#include "driver/run_state.h"
#include "model/compartments.h"

// Capacity of a duration text, characters and terminator.
constexpr int DURATION_TEXT_SIZE = 16;

// Minutes as text: "INF" from 32000 minutes on (and for values that are not
// numbers), "%d h %d m" above 60 minutes, "%d min" otherwise; fractions of a
// minute are dropped. Writes into text and returns it.
char* format_duration(char (&text)[DURATION_TEXT_SIZE], double minutes);

// Status line 1: dive, depth and bottom time. Status line 2: NDL and surface
// interval, or, in reverse video, the ceiling and the time to surface.
// Evaluates the limits at the current inspired pressure.
void draw_status(RunState& run, const CompartmentTable& table);
