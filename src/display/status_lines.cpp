#include "display/status_lines.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "model/limits.h"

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

void build_status_texts(const RunState& run, const SampleView& view, StatusTexts& texts)
{
    char bottom_time[DURATION_TEXT_SIZE];
    const int depth_start = std::snprintf(texts.dive_line, sizeof texts.dive_line, "Dive: %d  ", run.dive_number);
    const std::size_t used = std::strlen(texts.dive_line);
    const int depth_length
        = std::snprintf(texts.dive_line + used, sizeof texts.dive_line - used, "Depth: %.1f %s",
                        static_cast<double>(run.depth_ft) * run.units.factor, run.units.name);
    const std::size_t depth_end = std::strlen(texts.dive_line);
    std::snprintf(texts.dive_line + depth_end, sizeof texts.dive_line - depth_end, "  BT: %s",
                  format_duration(bottom_time, run.bottom_time));
    texts.depth_above_ceiling = view.above_ceiling;
    texts.depth_start = depth_start;
    texts.depth_length = depth_length;
    if (view.dose_shown) {
        const std::size_t length = std::strlen(texts.dive_line);
        std::snprintf(texts.dive_line + length, sizeof texts.dive_line - length, "  CNS %.0f%% OTU %.0f",
                      view.cns_percent, view.otu);
    }
    texts.decompression = view.limit.decompression();
    texts.gradients[0] = texts.readouts[0] = '\0';
    if (view.readouts_shown) {
        char later[DURATION_TEXT_SIZE];
        std::snprintf(texts.gradients, sizeof texts.gradients, "  GF99 %.0f SGF %.0f", view.readouts.gf99_percent,
                      view.readouts.surface_gf_percent);
        std::snprintf(texts.readouts, sizeof texts.readouts, " @+5 %s",
                      format_duration(later, view.shown_time_to_surface_plus5));
    }
    if (!texts.decompression) {
        char ndl[DURATION_TEXT_SIZE];
        char interval[DURATION_TEXT_SIZE];
        std::snprintf(texts.limit_line, sizeof texts.limit_line, "NDL: %s  Sfc Int: %s",
                      format_duration(ndl, view.limit.ndl_minutes()), format_duration(interval, run.surface_interval));
        texts.time_to_surface[0] = '\0';
        return;
    }
    char to_surface[DURATION_TEXT_SIZE];
    std::snprintf(texts.limit_line, sizeof texts.limit_line, "Ceiling: %.1f %s", view.ceiling, run.units.name);
    std::snprintf(texts.time_to_surface, sizeof texts.time_to_surface, " Time to surface: %s",
                  format_duration(to_surface, view.shown_time_to_surface));
}

void draw_status(const RunState& run, int compartment_count, const SampleView& view)
{
    StatusTexts texts;
    build_status_texts(run, view, texts);
    const int n = compartment_count;
    clear_from(status_row(n), STATUS_COLUMN);
    put_text(status_row(n), STATUS_COLUMN, texts.dive_line);
    if (texts.gradients[0] != '\0')
        put_text(status_row(n), STATUS_COLUMN + static_cast<int>(std::strlen(texts.dive_line)), texts.gradients);
    if (texts.depth_above_ceiling) {
        char depth[LINE_BUFFER_SIZE];
        std::snprintf(depth, sizeof depth, "%.*s", texts.depth_length, texts.dive_line + texts.depth_start);
        put_styled_text(status_row(n), STATUS_COLUMN + texts.depth_start, depth, TextStyle::reverse);
    }
    clear_from(limit_row(n), STATUS_COLUMN);
    const int length = static_cast<int>(std::strlen(texts.limit_line));
    if (!texts.decompression) {
        put_text(limit_row(n), STATUS_COLUMN, texts.limit_line);
        if (texts.readouts[0] != '\0')
            put_text(limit_row(n), STATUS_COLUMN + length, texts.readouts);
        return;
    }
    put_styled_text(limit_row(n), STATUS_COLUMN, texts.limit_line, TextStyle::reverse);
    put_styled_text(limit_row(n), STATUS_COLUMN + length, texts.time_to_surface, TextStyle::reverse);
    if (texts.readouts[0] != '\0')
        put_text(limit_row(n), STATUS_COLUMN + length + static_cast<int>(std::strlen(texts.time_to_surface)),
                 texts.readouts);
}
