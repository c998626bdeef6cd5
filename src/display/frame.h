// The fixed frame of the screen, the bar-graph scale headers and the
// per-sample redraw of the panels.
#pragma once

#include "display/bar_headers.h"
#include "model/compartments.h"
#include "model/sample_view.h"
#include "state/run_state.h"

// Draws the texts that never change on the open screen, laid out on
// run.screen_lines. No refresh.
void draw_frame(const RunState& run, const CompartmentTable& table, const BarHeaders& headers);

// Draws the sample's view: the extension row (only with -x or -g), the status
// lines, the NDL column and the selected bar graph, in that order, then the
// pace of a paced run. Computes nothing. No refresh.
void redraw_screen(const RunState& run, const CompartmentTable& table, const BarHeaders& headers,
                   const SampleView& view);
