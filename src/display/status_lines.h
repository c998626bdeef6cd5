// The two status lines below the compartment rows, and the text of a duration.
#pragma once

#include "display/screen_map.h"
#include "model/sample_view.h"
#include "state/run_state.h"

// Capacity of a duration text, characters and terminator.
constexpr int DURATION_TEXT_SIZE = 16;

// Minutes as text: "INF" from 32000 minutes on (and for values that are not
// numbers), "%d h %d m" above 60 minutes, "%d min" otherwise; fractions of a
// minute are dropped. Writes into text and returns it.
char* format_duration(char (&text)[DURATION_TEXT_SIZE], double minutes);

// The texts of the two status lines.
struct StatusTexts {
    char dive_line[LINE_BUFFER_SIZE];        // dive, depth and bottom time
    char limit_line[LINE_BUFFER_SIZE];       // NDL and surface interval, or the ceiling
    char time_to_surface[LINE_BUFFER_SIZE];  // right after the ceiling; empty with an NDL
    // With the readouts shown, in normal video: "  GF99 45 SGF 120" (percent)
    // at the end of the first line, " @+5 18 min" after the second; empty
    // otherwise.
    char gradients[LINE_BUFFER_SIZE];
    char readouts[LINE_BUFFER_SIZE];
    bool decompression;                      // the second line is the ceiling and the time to surface, in reverse video
    // The diver above the ceiling of the moment: the depth
    // ("Depth: 2.0 m", depth_length characters from depth_start of
    // dive_line) in reverse video.
    bool depth_above_ceiling;
    int depth_start;
    int depth_length;
};

// Builds the texts from the run's clocks and the sample's view: an NDL of 0
// or more (a limit of exactly 0 included) gives the NDL line, only a negative
// limit the ceiling. The time to surface is the view's shown one; every
// duration is truncated.
void build_status_texts(const RunState& run, const SampleView& view, StatusTexts& texts);

// Status line 1: dive, depth and bottom time (the depth in reverse video
// while the view has the diver above the ceiling), and the oxygen dose when
// the view shows it. Status line 2: NDL and surface interval, or, in reverse
// video, the ceiling and the time to surface.
void draw_status(const RunState& run, int compartment_count, const SampleView& view);
