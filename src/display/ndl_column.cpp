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

namespace {

// MOD_MARK in reverse video beside a row beyond the maximum operating depth,
// a blank beside the others.
void draw_operating_depth_mark(int row, bool beyond)
{
    const char text[2] = {beyond ? MOD_MARK : ' ', '\0'};
    put_styled_text(row, MOD_MARK_COLUMN, text, beyond ? TextStyle::reverse : TextStyle::normal);
}

}  // namespace

void draw_ndl_column(int compartment_count, const SampleView& view)
{
    const int top = axis_top_row(compartment_count);
    char text[NDL_TEXT_SIZE];
    for (int row = 0; row < view.axis_row_count; ++row) {
        put_text(top + row, NDL_COLUMN, ndl_text(text, view.ndl_by_row[row]));
        if (view.gas_shown)
            draw_operating_depth_mark(top + row, view.beyond_operating_depth_by_row[row]);
    }
}
