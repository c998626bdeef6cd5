// The state a run of samples works on, with or without a screen: the run's
// record, the compartments, what the latest sample shows, the recording of
// the run (-O), the ramp being replayed, and the run under a planner's
// conventions.
#pragma once

#include "common/owned_copy.h"
#include "engine/cylinder_use.h"
#include "engine/dive_kernel.h"
#include "engine/planner_dive.h"
#include "model/compartments.h"
#include "model/sample_view.h"
#include "records/run_recording.h"
#include "state/run_state.h"

// A replayed ramp record being run: each of its samples moves the diver a
// share of the way left to its depth.
struct RampLeg {
    bool running = false;  // the pending leg is a ramp
    float end_ft = 0.0f;   // the depth its last sample ends at, feet
};

// A replayed "x:" line: the gas the diver switches to once the leg before
// it ends.
struct GasSwitch {
    bool pending = false;
    BreathingGas gas;
    long offset = 0;  // of the line in the profile
};

// The piece of a run under a planner's conventions that the recording (-O)
// has open: the pieces of one stretch gone through so far.
struct RecordedPiece {
    bool open = false;
    DivePiece piece;       // from its first piece's start to its last's end
    double minutes = 0.0;  // the sum of the pieces' minutes
};

struct DiveState {
    // The decompression model the run stands on, chosen once at start-up.
    const DiveKernel* kernel = &classic_kernel();
    RunState run;
    CompartmentTable compartments;
    // What the latest sample shows, as far as view_scope asks: the engine
    // evaluates it after each sample's step, the outputs read it. axis: the
    // depths of the screen's NDL column (none without a screen).
    SampleView view;
    ViewScope view_scope = ViewScope::none;
    AxisRows axis;
    RunRecording recording;  // -O
    RampLeg ramp;            // the pending leg's ramp, when it is one
    // The planner kernel's own state, made by start_planner_kernel; a run
    // of the classic kernel has none.
    OwnedCopy<PlannerDive> planner;
    // The cylinders of a run under a planner's conventions with --cylinder,
    // made with the planner's state; none without.
    OwnedCopy<CylinderGauges> cylinders;
    GasSwitch gas_switch;    // the replayed profile's next gas
    RecordedPiece recorded;  // under a planner's conventions, for -O
};
