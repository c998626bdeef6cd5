#include "display/status_lines.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/number_texts.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "model/limits.h"

namespace {
constexpr int MINUTES_PER_HOUR = 60;
constexpr int WHOLE = 0;   // decimals of "%.0f"
constexpr int TENTHS = 1;  // decimals of "%.1f"

// The status texts are built without printf (every sample formats a dozen
// numbers here), byte for byte what the printf formats in the comments give:
// piece by piece into a buffer of capacity bytes, as successive snprintf
// calls at its end build it, each piece cut to the room left, the text
// always terminated. used is the length of the text so far.
struct LineText {
    char* text;
    std::size_t capacity;
    std::size_t used;
};

LineText start_line(char* text, std::size_t capacity)
{
    text[0] = '\0';
    return {text, capacity, 0};
}

// Appends piece, as much of it as fits; returns the piece's whole length,
// as snprintf returns the length of the text it would have written.
int append_text(LineText& line, const char* piece)
{
    const std::size_t length = std::strlen(piece);
    const std::size_t room = line.capacity - 1 - line.used;
    const std::size_t copied = length < room ? length : room;
    std::memcpy(line.text + line.used, piece, copied);
    line.used += copied;
    line.text[line.used] = '\0';
    return static_cast<int>(length);
}

// "%d" of value.
int append_int(LineText& line, int value)
{
    char number[NUMBER_TEXT_SIZE];
    format_int(number, value);
    return append_text(line, number);
}

// "%.0f" or "%.1f" of value (decimals WHOLE or TENTHS).
int append_fixed(LineText& line, double value, int decimals)
{
    char number[NUMBER_TEXT_SIZE];
    format_fixed(number, value, decimals);
    return append_text(line, number);
}

// The line's text from "NDL: " on, with an NDL.
void build_ndl_line(const RunState& run, const SampleView& view, StatusTexts& texts)
{
    char ndl[DURATION_TEXT_SIZE];
    char interval[DURATION_TEXT_SIZE];
    LineText line = start_line(texts.limit_line, sizeof texts.limit_line);
    append_text(line, "NDL: ");
    append_text(line, format_duration(ndl, view.limit.ndl_minutes()));
    append_text(line, "  Sfc Int: ");
    append_text(line, format_duration(interval, run.surface_interval));
    texts.time_to_surface[0] = '\0';
}

// The ceiling and the time to surface, under decompression.
void build_ceiling_line(const RunState& run, const SampleView& view, StatusTexts& texts)
{
    char to_surface[DURATION_TEXT_SIZE];
    LineText line = start_line(texts.limit_line, sizeof texts.limit_line);
    append_text(line, "Ceiling: ");
    append_fixed(line, view.ceiling, TENTHS);
    append_text(line, " ");
    append_text(line, run.units.name);
    LineText time = start_line(texts.time_to_surface, sizeof texts.time_to_surface);
    append_text(time, " Time to surface: ");
    append_text(time, format_duration(to_surface, view.shown_time_to_surface));
}

// The readouts of the gradient factors and of the time to surface five
// minutes on, when the view shows them.
void build_readouts(const SampleView& view, StatusTexts& texts)
{
    texts.gradients[0] = texts.readouts[0] = '\0';
    if (!view.readouts_shown)
        return;
    char later[DURATION_TEXT_SIZE];
    LineText gradients = start_line(texts.gradients, sizeof texts.gradients);
    append_text(gradients, "  GF99 ");
    append_fixed(gradients, view.readouts.gf99_percent, WHOLE);
    append_text(gradients, " SGF ");
    append_fixed(gradients, view.readouts.surface_gf_percent, WHOLE);
    LineText readouts = start_line(texts.readouts, sizeof texts.readouts);
    append_text(readouts, " @+5 ");
    append_text(readouts, format_duration(later, view.shown_time_to_surface_plus5));
}

}  // namespace

char* format_duration(char (&text)[DURATION_TEXT_SIZE], double minutes)
{
    LineText line = start_line(text, sizeof text);
    const double whole = std::trunc(minutes);
    if (std::isnan(whole) || whole >= NO_LIMIT) {
        append_text(line, "INF");
        return text;
    }
    const int t = saturate_to_int(whole);
    if (t > MINUTES_PER_HOUR) {  // "%d h %d m"
        append_int(line, t / MINUTES_PER_HOUR);
        append_text(line, " h ");
        append_int(line, t % MINUTES_PER_HOUR);
        append_text(line, " m");
    } else {  // "%d min"
        append_int(line, t);
        append_text(line, " min");
    }
    return text;
}

void build_status_texts(const RunState& run, const SampleView& view, StatusTexts& texts)
{
    char bottom_time[DURATION_TEXT_SIZE];
    LineText line = start_line(texts.dive_line, sizeof texts.dive_line);
    // "Dive: %d  Depth: %.1f %s  BT: %s", then "  CNS %.0f%% OTU %.0f"
    // One piece after another (the operands of a sum may be worked out in
    // any order).
    append_text(line, "Dive: ");
    append_int(line, run.dive_number);
    append_text(line, "  ");
    texts.depth_start = static_cast<int>(line.used);
    int depth_length = append_text(line, "Depth: ");
    depth_length += append_fixed(line, static_cast<double>(run.depth_ft) * run.units.factor, TENTHS);
    depth_length += append_text(line, " ");
    depth_length += append_text(line, run.units.name);
    texts.depth_length = depth_length;
    append_text(line, "  BT: ");
    append_text(line, format_duration(bottom_time, run.bottom_time));
    texts.depth_above_ceiling = view.above_ceiling;
    if (view.dose_shown) {
        append_text(line, "  CNS ");
        append_fixed(line, view.cns_percent, WHOLE);
        append_text(line, "% OTU ");
        append_fixed(line, view.otu, WHOLE);
    }
    texts.decompression = view.limit.decompression();
    build_readouts(view, texts);
    if (!texts.decompression)
        build_ndl_line(run, view, texts);
    else
        build_ceiling_line(run, view, texts);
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
