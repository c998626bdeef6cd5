// The column of no-decompression limits beside the depth axis: for every axis
// row, the NDL the diver would have at that row's depth with the compartments
// loaded as they are now.
#pragma once

#include <cstdint>

#include "driver/run_state.h"
#include "model/compartments.h"

// Capacity of an NDL text: three characters and the terminator, with room to spare.
constexpr int NDL_TEXT_SIZE = 10;

// The three-character text of an NDL: "INF" for no limit, "***" from 1000
// minutes, "%3d" from 1 to 999, three blanks for 0 and for any negative value
// (decompression required).
const char* ndl_text(char (&text)[NDL_TEXT_SIZE], int16_t ndl);

// Depth in feet of axis row row_index (0 at the surface).
float axis_row_depth_ft(int row_index, float depth_step, float factor);

// Draws the column, then evaluates the limits once more at the current
// inspired pressure so that the leading compartment describes the present
// depth.
void draw_ndl_column(RunState& run, const CompartmentTable& table);
