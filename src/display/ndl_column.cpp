#include "display/ndl_column.h"

#include <cstdio>

#include "display/screen_map.h"
#include "display/terminal.h"
#include "model/limits.h"

namespace {
// Limits of this many minutes or more do not fit three columns.
constexpr int16_t NDL_TOO_LONG_TO_SHOW = 1000;
}  // namespace

const char* ndl_text(char (&text)[NDL_TEXT_SIZE], int16_t ndl)
{
    if (ndl >= NO_LIMIT)
        std::snprintf(text, sizeof text, "INF");
    else if (ndl >= NDL_TOO_LONG_TO_SHOW)
        std::snprintf(text, sizeof text, "***");
    else if (ndl >= 1)
        std::snprintf(text, sizeof text, "%3d", ndl);
    else
        std::snprintf(text, sizeof text, "   ");
    return text;
}

float axis_row_depth_ft(int row_index, float depth_step, float factor)
{
    return static_cast<float>(row_index * static_cast<double>(depth_step) / factor);
}

void draw_ndl_column(RunState& run, const CompartmentTable& table)
{
    const int top = axis_top_row(table.compartment_count);
    char text[NDL_TEXT_SIZE];
    for (int row = top; row < run.screen_lines; ++row) {
        const float depth_ft = axis_row_depth_ft(row - top, run.depth_step, run.units.factor);
        const float pressure = static_cast<float>(inspired_pressure(depth_ft));
        int16_t ndl = evaluate_limits(table, pressure, run.limits);
        if (ndl < 0)
            ndl = 0;
        put_text(row, NDL_COLUMN, ndl_text(text, ndl));
    }
    evaluate_limits(table, run.inspired_n2, run.limits);
}
