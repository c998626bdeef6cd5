// The single instances of the run's state, in one place.
#pragma once

#include "display/frame.h"
#include "display/profile_plot.h"
#include "driver/run_state.h"
#include "model/compartments.h"

struct Simulation {
    RunState run;
    CompartmentTable compartments;
    DepthHistory history;
    BarHeaders headers;
};
