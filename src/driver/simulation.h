// The single instances of the run's state, in one place.
#pragma once

#include "display/frame.h"
#include "display/profile_plot.h"
#include "model/compartments.h"
#include "model/sample_view.h"
#include "records/run_recording.h"
#include "state/run_state.h"

struct Simulation {
    RunState run;
    CompartmentTable compartments;
    SampleView view;  // what the latest sample shows
    ProfilePlot plot;
    BarHeaders headers;
    RunRecording recording;  // -O
};
