// The state a run of samples works on, with or without a screen: the run's
// record, the compartments, what the latest sample shows, and the recording
// of the run (-O).
#pragma once

#include "model/compartments.h"
#include "model/sample_view.h"
#include "records/run_recording.h"
#include "state/run_state.h"

struct DiveState {
    RunState run;
    CompartmentTable compartments;
    SampleView view;         // what the latest sample shows, as far as its outputs worked it out
    RunRecording recording;  // -O
};
