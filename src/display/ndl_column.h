// The column of no-decompression limits beside the depth axis: for every axis
// row, the NDL the diver would have at that row's depth with the compartments
// loaded as they are now.
#pragma once

#include <cstdint>

#include "model/sample_view.h"

// Capacity of an NDL text: three characters and the terminator, with room to spare.
constexpr int NDL_TEXT_SIZE = 10;

// The three-character text of an NDL: "INF" for no limit, "***" from 1000
// minutes, "%3d" from 1 to 999, three blanks for 0 and for any negative value
// (decompression required).
const char* ndl_text(char (&text)[NDL_TEXT_SIZE], int16_t ndl);

// Draws the view's NDL of every axis row.
void draw_ndl_column(int compartment_count, const SampleView& view);
