// The fixed frame of the screen, the bar-graph scale headers and the
// per-sample redraw of the panels.
#pragma once

#include "display/bar_scale.h"
#include "model/compartments.h"
#include "model/sample_view.h"
#include "state/run_state.h"

// Scale headers of the percent graph: ten cells of four columns, the '|' of
// cell k in column 9 + 4k of the screen.
inline constexpr HeaderText percent_header_100 = percent_scale_header(NORMAL_SCALE);
inline constexpr HeaderText percent_header_200 = percent_scale_header(COMPRESSED_SCALE);

// Scale headers of the pressure graph, built once the display unit is known.
struct BarHeaders {
    char pressure_header_10[HEADER_SIZE] = "";  // cells of the normal scale's fsw in display units
    char pressure_header_20[HEADER_SIZE] = "";  // cells of the compressed scale's fsw in display units
};

// Builds both pressure headers from the unit: cell k reads k times the
// scale's fsw per cell times the factor, truncated toward zero.
void build_pressure_headers(const DepthUnits& units, BarHeaders& headers);

// Draws the texts that never change on the open screen, laid out on
// run.screen_lines. No refresh.
void draw_frame(const RunState& run, const CompartmentTable& table, const BarHeaders& headers);

// Draws the sample's view: the extension row (only with -x or -g), the status
// lines, the NDL column and the selected bar graph, in that order, then the
// pace of a paced run. Computes nothing. No refresh.
void redraw_screen(const RunState& run, const CompartmentTable& table, const BarHeaders& headers,
                   const SampleView& view);
