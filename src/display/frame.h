// The fixed frame of the screen, the bar-graph scale headers and the
// per-sample redraw of the panels.
#pragma once

#include "driver/run_state.h"
#include "model/compartments.h"

// Capacity of a pressure-graph header, characters and terminator.
constexpr int HEADER_SIZE = 80;

// Scale headers of the percent graph: ten cells of four columns, the '|' of
// cell k in column 9 + 4k of the screen.
constexpr char percent_header_100[] = " 10| 20| 30| 40| 50| 60| 70| 80| 90|100|  % Allowed N2";
constexpr char percent_header_200[] = " 20| 40| 60| 80|100|120|140|160|180|200|  % Allowed N2";

// Scale headers of the pressure graph, built once the display unit is known.
struct BarHeaders {
    char pressure_header_10[HEADER_SIZE] = "";  // cells of 10 x k fsw in display units
    char pressure_header_20[HEADER_SIZE] = "";  // cells of 20 x k fsw in display units
};

// Builds both pressure headers from the unit: cell k reads 10 x k (20 x k)
// times the factor, truncated toward zero.
void build_pressure_headers(const DepthUnits& units, BarHeaders& headers);

// Opens the screen, stores its row count in run.screen_lines and draws the
// texts that never change. No refresh.
void draw_frame(RunState& run, const CompartmentTable& table, const BarHeaders& headers);

// Draws the status lines, the NDL column and the selected bar graph, in that
// order. No refresh.
void redraw_screen(RunState& run, const CompartmentTable& table, const BarHeaders& headers);
