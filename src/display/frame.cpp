#include "display/frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/bar_graphs.h"
#include "display/ndl_column.h"
#include "display/pace_row.h"
#include "display/screen_map.h"
#include "display/settings_row.h"
#include "display/status_lines.h"
#include "display/terminal.h"

namespace {

void draw_depth_labels(const ScreenGeometry& screen, int compartment_count)
{
    char text[LINE_BUFFER_SIZE];
    for (int row = axis_top_row(compartment_count); row < screen.screen_lines; ++row) {
        const int row_index = row - axis_top_row(compartment_count);
        std::snprintf(text, sizeof text, "%5.1f|", row_index * static_cast<double>(screen.depth_step));
        put_text(row, DEPTH_LABEL_COLUMN, text);
    }
}

}  // namespace

void draw_frame(const RunState& run, const CompartmentTable& table, const BarHeaders& headers)
{
    const int n = table.compartment_count;
    const HeaderText& percent_header = table.bubble_allowance ? bubble_header_100 : percent_header_100;
    put_text(HEADER_ROW, BAR_COLUMN, run.graph_mode == 0 ? percent_header.text : headers.pressure_header_10);
    put_text(limit_row(n), 0, "NDL  Depth");
    put_text(prompt_row(n), 0, "----------");
    draw_depth_labels(run, n);
}

void redraw_screen(const RunState& run, const CompartmentTable& table, const BarHeaders& headers,
                   const SampleView& view)
{
    draw_settings_row(run.deco, table.compartment_count, view, run.units.name, run.pace_rate > 0.0f);
    draw_status(run, table.compartment_count, view);
    draw_ndl_column(table.compartment_count, view);
    if (run.graph_mode == 0)
        draw_percent_bars(run, table, view.leading_compartment);
    else
        draw_pressure_bars(run, table, headers, view.leading_compartment);
    if (run.pace_rate > 0.0f)
        draw_pace(table.compartment_count, run.pace_rate, run.pace_paused != 0);
}
