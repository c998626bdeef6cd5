// The run's global state: one record, one instance for the whole run. Every
// layer above the model may read it; what a lower layer must change is passed
// to it explicitly.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/compartments.h"
#include "model/deco_settings.h"
#include "model/limits.h"
#include "state/depth_units.h"

// Capacity of the model file name kept for the log header, characters.
constexpr int MAX_MODEL_NAME = 31;
// Default screen size before the screen is opened.
constexpr int16_t DEFAULT_SCREEN_LINES = 24;
constexpr int16_t DEFAULT_SCREEN_WIDTH = 80;

// The dive clocks: the samples run, the dive and its bottom time, the surface
// interval.
struct DiveClocks {
    int16_t sample_count = 0;       // samples simulated since start (stops at its maximum)
    int16_t dive_number = 1;
    float bottom_time = 0.0f;       // minutes at depth in the current dive
    float surface_interval = 0.0f;  // minutes at the surface since the last dive
};

// The screen's geometry: what the frame, the panels and the plot lay out on.
struct ScreenGeometry {
    int16_t screen_lines = DEFAULT_SCREEN_LINES;    // rows; the real count once the screen is open
    int16_t screen_columns = DEFAULT_SCREEN_WIDTH;  // columns of the open screen
    int16_t screen_width = DEFAULT_SCREEN_WIDTH;    // columns the bar graphs keep within
    float depth_step = 0.0f;                        // depth-axis spacing, display units
};

// The pace of a run on the screen.
struct PaceState {
    float pace_rate = 0.0f;        // -r: at most this many samples a second; 0: as fast as drawn
    int16_t pace_paused = 0;       // the space key holds the paced run
    int16_t keep_last_screen = 0;  // -w: the end of a replay waits for a key
};

// The files of the run, each with its name as given, for error reports.
struct RunFiles {
    FILE* profile_in = nullptr;  // -p
    const char* profile_in_name = "";
    FILE* profile_out = nullptr;  // -o
    const char* profile_out_name = "";
    FILE* log_file = nullptr;  // -l
    const char* log_name = "";
    FILE* recording_out = nullptr;  // -O: the run as simulated
    const char* recording_out_name = "";
};

// The whole record: the dive as the model sees it, and the parts above, each
// of which a panel or an output may take alone. The written names stay the
// names of the record (run.bottom_time, run.screen_lines, run.log_file).
struct RunState : DiveClocks, ScreenGeometry, PaceState, RunFiles {
    float depth_ft = 0.0f;                               // current depth, feet of sea water
    float sample_period = 0.0f;                          // minutes per sample; 0 until the model load settles it
    int16_t samples_left = 0;                            // samples still to run in the current leg
    float inspired_n2 = static_cast<float>(SURFACE_N2);  // fsw absolute
    int16_t autodecompress = 0;                          // the automatic ascent drives the depth
    int16_t graph_mode = 0;                              // bar graph: 0 percent of M-value, 1 pressures
    // GF99, the surface GF and the time to surface after 5 more minutes are
    // worked out and shown (--readouts, toggled by READOUTS_KEY).
    int16_t readouts_shown = 0;
    // The log ends every line with them (--readouts).
    int16_t readouts_logged = 0;
    int16_t log_pressures = 0;                           // the log shows pressures instead of percentages
    LimitState limits;                                   // max_ceiling and leading_compartment of the latest evaluation
    DecoSettings deco;                                   // gas and gradient factors (-x, -g, a profile's lines)
    DepthUnits units;
    // A replayed leg recorded with a depth-key move: after the update of its
    // last sample the depth becomes leg_end_depth_ft.
    int16_t leg_end_depth_set = 0;
    float leg_end_depth_ft = 0.0f;
    char model_name[MAX_MODEL_NAME + 1] = "";
};
