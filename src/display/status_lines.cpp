#include "display/status_lines.h"

#include <curses.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/screen_map.h"
#include "display/terminal.h"
#include "model/ascent.h"
#include "model/limits.h"
#include "model/whole_numbers.h"

namespace {
constexpr int MINUTES_PER_HOUR = 60;
}  // namespace

char* format_duration(char (&text)[DURATION_TEXT_SIZE], double minutes)
{
    const double whole = std::trunc(minutes);
    if (std::isnan(whole) || whole >= NO_LIMIT) {
        std::snprintf(text, sizeof text, "INF");
        return text;
    }
    const int t = saturate_to_int(whole);
    if (t > MINUTES_PER_HOUR)
        std::snprintf(text, sizeof text, "%d h %d m", t / MINUTES_PER_HOUR, t % MINUTES_PER_HOUR);
    else
        std::snprintf(text, sizeof text, "%d min", t);
    return text;
}

namespace {

void draw_dive_line(const RunState& run, int n)
{
    char line[LINE_BUFFER_SIZE];
    char bottom_time[DURATION_TEXT_SIZE];
    std::snprintf(line, sizeof line, "Dive: %d  Depth: %.1f %s  BT: %s", run.dive_number,
                  static_cast<double>(run.depth_ft) * run.units.factor, run.units.name,
                  format_duration(bottom_time, run.bottom_time));
    put_text(status_row(n), STATUS_COLUMN, line);
}

void draw_limit_line(const RunState& run, int n, int16_t limit)
{
    char line[LINE_BUFFER_SIZE];
    char ndl[DURATION_TEXT_SIZE];
    char interval[DURATION_TEXT_SIZE];
    std::snprintf(line, sizeof line, "NDL: %s  Sfc Int: %s", format_duration(ndl, limit),
                  format_duration(interval, run.surface_interval));
    put_text(limit_row(n), STATUS_COLUMN, line);
}

void draw_ceiling_line(const RunState& run, const CompartmentTable& table, int n)
{
    char line[LINE_BUFFER_SIZE];
    char to_surface[DURATION_TEXT_SIZE];
    attron(A_REVERSE);
    std::snprintf(line, sizeof line, "Ceiling: %.1f %s", run.limits.max_ceiling * static_cast<double>(run.units.factor),
                  run.units.name);
    const int length = static_cast<int>(std::strlen(line));
    put_text(limit_row(n), STATUS_COLUMN, line);
    const double minutes = time_to_surface(table, run.limits.max_ceiling, run.sample_period);
    std::snprintf(line, sizeof line, " Time to surface: %s", format_duration(to_surface, minutes));
    put_text(limit_row(n), STATUS_COLUMN + length, line);
    attroff(A_REVERSE);
}

}  // namespace

void draw_status(RunState& run, const CompartmentTable& table)
{
    const int n = table.compartment_count;
    clear_from(status_row(n), STATUS_COLUMN);
    const int16_t limit = evaluate_limits(table, run.inspired_n2, run.limits);
    draw_dive_line(run, n);
    clear_from(limit_row(n), STATUS_COLUMN);
    if (limit >= 0)
        draw_limit_line(run, n, limit);
    else
        draw_ceiling_line(run, table, n);
}
