// The single instances of the run's state, in one place: the state the
// sample engine works on, and what the screen keeps besides.
#pragma once

#include "display/frame.h"
#include "display/profile_plot.h"
#include "engine/dive_state.h"

struct Simulation : DiveState {
    ProfilePlot plot;
    BarHeaders headers;
};
