#include "display/profile_plot.h"

#include <cmath>

#include "common/whole_numbers.h"
#include "display/screen_map.h"
#include "display/terminal.h"

int mark_column(int sample, int samples_per_column)
{
    return sample / samples_per_column + BAR_COLUMN;
}

int mark_row_offset(float depth_ft, float factor, float depth_step)
{
    const double steps = static_cast<double>(depth_ft) * factor / depth_step;
    return saturate_to_int(std::ceil(steps));
}

namespace {

bool has_axis_rows(const RunState& run, int compartment_count)
{
    return run.screen_lines > axis_top_row(compartment_count);
}

// Draws the mark of depth_ft for sample s: '*' on its axis row, 'v' on the
// last row when it lies deeper than the axis reaches; nothing on a screen
// without axis rows. A mark that would fall above the top of the screen is
// not drawn (put_text writes nothing off the screen).
void draw_mark(const RunState& run, int compartment_count, int samples_per_column, float depth_ft, int sample)
{
    if (!has_axis_rows(run, compartment_count))
        return;
    const int column = mark_column(sample, samples_per_column);
    const int offset = mark_row_offset(depth_ft, run.units.factor, run.depth_step);
    const int top = axis_top_row(compartment_count);
    if (offset >= run.screen_lines - top) {
        put_text(run.screen_lines - 1, column, "v");
        return;
    }
    put_text(top + offset, column, "*");
}

void compress_time_axis(const RunState& run, int compartment_count, ProfilePlot& plot)
{
    for (int row = axis_top_row(compartment_count); row < run.screen_lines; ++row)
        clear_from(row, BAR_COLUMN);
    plot.samples_per_column = static_cast<int16_t>(plot.samples_per_column * 2);
    for (int sample = 1; sample < run.sample_count; sample += plot.samples_per_column)
        draw_mark(run, compartment_count, plot.samples_per_column, plot.history.depth_ft[sample], sample);
}

// The sample at which the time axis last compressed to samples_per_column;
// 0 before the first compression. A compression from S to 2S samples per
// column comes at the first sample whose column would pass PLOT_COLUMNS.
int latest_compression_sample(int samples_per_column)
{
    if (samples_per_column < 2)
        return 0;
    return (PLOT_COLUMNS + 1) * (samples_per_column / 2);
}

}  // namespace

void replot_profile(const RunState& run, const CompartmentTable& table, const ProfilePlot& plot)
{
    const int n = table.compartment_count;
    const int per_column = plot.samples_per_column;
    const int compressed_at = latest_compression_sample(per_column);
    const int last_recorded = run.sample_count < DEPTH_HISTORY_SIZE ? run.sample_count : DEPTH_HISTORY_SIZE - 1;
    for (int sample = 1; sample <= last_recorded; ++sample)
        if (sample >= compressed_at || (sample - 1) % per_column == 0)
            draw_mark(run, n, per_column, plot.history.depth_ft[sample], sample);
}

void plot_profile(const RunState& run, const CompartmentTable& table, ProfilePlot& plot)
{
    const int n = table.compartment_count;
    if (run.sample_count >= DEPTH_HISTORY_SIZE)
        return;
    if (run.sample_count / plot.samples_per_column > PLOT_COLUMNS)
        compress_time_axis(run, n, plot);
    draw_mark(run, n, plot.samples_per_column, run.depth_ft, run.sample_count);
    plot.history.depth_ft[run.sample_count] = run.depth_ft;
}
