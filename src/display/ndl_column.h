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

// Mark beside the NDL of a row deeper than the gas's maximum operating depth,
// in reverse video; with -x the other rows get a blank there.
constexpr char MOD_MARK = '!';

// Draws the view's NDL of every axis row and, with -x, its mark in
// MOD_MARK_COLUMN.
void draw_ndl_column(int compartment_count, const SampleView& view);
