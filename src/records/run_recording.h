// The run recorded as it was simulated (-O): every sample's depth, with
// consecutive samples at one depth merged into a leg, each leg written as a
// profile record whose depth and minutes read back to exactly the depth and
// the samples that ran. A depth-key move after a sample's update closes the
// sample's leg and is written as a "k:" line after it. The leg still running
// is written when it ends, when the driver closes it (before a prompt), or,
// should a signal end the run, by write_open_leg_on_signal.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>

#include "model/breathing_gas.h"
#include "state/depth_units.h"

// Capacities of the texts of a depth, of minutes and of a written leg
// (record and "k:" line), characters and terminator.
constexpr int RECORDED_DEPTH_TEXT_SIZE = 64;
constexpr int RECORDED_MINUTES_TEXT_SIZE = 72;
constexpr int RECORDED_LEG_TEXT_SIZE = 2 * RECORDED_DEPTH_TEXT_SIZE + RECORDED_MINUTES_TEXT_SIZE + 8;

struct RunRecording {
    FILE* file = nullptr;
    int descriptor = -1;  // the file's, for a signal handler
    DepthUnits units;
    float sample_period = 0.0f;  // minutes
    int16_t leg_open = 0;        // samples have run that are not written yet
    float leg_depth_ft = 0.0f;
    int16_t leg_samples = 0;
    char leg_depth_text[RECORDED_DEPTH_TEXT_SIZE] = "";
    // The open leg's record as it stands, for a signal that ends the run:
    // open_leg_ready names the complete one of the two texts (1 or 2; 0: none).
    char open_leg_text[2][RECORDED_LEG_TEXT_SIZE] = {};
    volatile sig_atomic_t open_leg_ready = 0;
    BreathingGas gas;  // the gas of the samples recorded last
};

// Whether two depths are the same float, the sign of a zero included (the log
// tells -0.0 from 0.0).
bool same_depth(float a, float b);

// depth_ft as the shortest display-unit text whose reading (divided by the
// unit's factor) gives back exactly depth_ft; when no display-unit value
// does, the depth in feet followed by FEET_SUFFIX.
void format_recorded_depth(char (&text)[RECORDED_DEPTH_TEXT_SIZE], float depth_ft, const DepthUnits& units);

// The shortest decimal text (no exponent) of samples x sample_period minutes
// that reads back as exactly samples samples.
void format_recorded_minutes(char (&text)[RECORDED_MINUTES_TEXT_SIZE], int16_t samples, float sample_period);

// Most samples one record holds at sample_period: a leg, and minutes within
// the 16-bit range.
int16_t max_recorded_leg_samples(float sample_period);

// Writes the unit line "u:NAME:FACTOR", the factor with four decimals when
// they read back exactly, with nine significant digits otherwise, and makes
// the file the recording's. 0, or the errno of a failed write.
int start_recording(RunRecording& recording, FILE* file, const DepthUnits& units, float sample_period);

// One simulated sample: the depth its compartments were updated at, and the
// depth after the keys of its pass. 0, or the errno of a failed write.
int record_sample(RunRecording& recording, float sample_depth_ft, float end_depth_ft);

// Before a sample breathing gas: when it is not the gas recorded last, the
// open leg is written and then the gas line ("x:50") that switches to it.
// 0, or the errno of a failed write.
int record_gas(RunRecording& recording, const BreathingGas& gas);

// A stretch of a run under a planner's conventions as a record: "DEPTH
// MINUTES" for a stay, "r:DEPTH MINUTES" for a ramp (a leg's move at once:
// no minutes), the depth (display units) in the shortest text that reads back
// as its float, the minutes in the shortest decimal text that reads back as
// exactly them. Ends with the line end.
void format_recorded_stretch(char (&text)[RECORDED_LEG_TEXT_SIZE], double depth, double minutes, bool ramp);

// The "k:DEPTH" line of a move by a depth key under a planner's conventions,
// after the record of the stretch it ends: the depth (display units) in the
// shortest text that reads back as its float. Ends with the line end.
void format_recorded_depth_key(char (&text)[RECORDED_DEPTH_TEXT_SIZE + 4], double depth);

// Writes text (whole records) to the recording and passes it on; what a
// signal handler would have written is dropped. 0, or the errno of a failed
// write.
int write_recorded_text(RunRecording& recording, const char* text);

// Makes text what a signal that ends the run writes: the record still open.
void hold_recorded_text(RunRecording& recording, const char* text);

// Writes the leg still open, if there is one. 0, or the errno of a failed
// write.
int close_recorded_leg(RunRecording& recording);

// Writes the open leg's record with write(2) only: safe in a signal handler.
void write_open_leg_on_signal(const RunRecording& recording);
