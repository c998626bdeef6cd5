// The plot of the whole run's depth profile: one mark per sample from
// BAR_COLUMN, depth running down the depth axis. When a sample would land
// beyond PLOT_LAST_COLUMN the time axis compresses: twice as many samples per
// column, and a thinned profile redrawn from the recorded depths.
#pragma once

#include <cstdint>

#include "display/screen_map.h"
#include "model/compartments.h"
#include "state/run_state.h"

// Entries of the depth record; samples are numbered from 1, so samples 1 to
// DEPTH_HISTORY_SIZE - 1 are recorded and plotted, later ones are not.
constexpr int DEPTH_HISTORY_SIZE = 8192;
// A compression comes when the current sample's column would pass the plot's
// last column, this many columns from BAR_COLUMN.
constexpr int PLOT_COLUMNS = PLOT_LAST_COLUMN - BAR_COLUMN;

// The depth in feet of every sample plotted, entry k for sample k.
struct DepthHistory {
    float depth_ft[DEPTH_HISTORY_SIZE] = {};
};

// The plot's own state for the whole run: what it has recorded and its time
// scale. Never reset.
struct ProfilePlot {
    DepthHistory history;
    int16_t samples_per_column = 1;  // samples sharing one column; doubles at each compression
};

// Screen column of sample s.
int mark_column(int sample, int samples_per_column);

// Rows below axis_top_row of the mark of a depth: the smallest axis row
// whose label is at least the depth.
int mark_row_offset(float depth_ft, float factor, float depth_step);

// Draws the whole plot again from the recorded depths, as the samples so far
// have left it: the thinned profile of the latest compression, then every
// sample since. For a repaint of the whole screen, on a cleared plot area.
void replot_profile(const RunState& run, const CompartmentTable& table, const ProfilePlot& plot);

// Adds the current sample (run.sample_count at run.depth_ft) to the plot,
// compressing first when needed, and records its depth. The time axis
// compresses and the depth is recorded also while the screen has no axis
// rows, so that the plot can be drawn again in full when the window grows.
void plot_profile(const RunState& run, const CompartmentTable& table, ProfilePlot& plot);
