// The no-decompression limit of a diver saturated at the surface for a ladder
// of depths, with the compartment that governs each: the figures the NDL
// column shows at those depths at the start of a run.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/compartments.h"
#include "model/deco_settings.h"
#include "model/limits.h"
#include "model/sample_view.h"
#include "state/run_state.h"

// Most rows a table takes.
constexpr int MAX_LADDER_ROWS = 10000;
// The ladder without FROM:TO:STEP, feet: 10 to 190 in steps of 10.
constexpr double DEFAULT_LADDER_FROM_FT = 10.0;
constexpr double DEFAULT_LADDER_TO_FT = 190.0;
constexpr double DEFAULT_LADDER_STEP_FT = 10.0;

// Finest step a ladder takes, display units: the depths are shown with at
// most four decimals, so a finer step would show one depth twice.
constexpr double MIN_LADDER_STEP = 0.0001;

// Depths from `from` to `to` in steps of `step`, display units.
struct DepthLadder {
    double from;
    double to;
    double step;
    int row_count;  // from + (row_count - 1) x step is the last depth, at most `to`
};

// The ladder without FROM:TO:STEP in metres (a factor of 0.3048 display units
// per foot): 3 to 57 in steps of 3.
constexpr double DEFAULT_LADDER_FROM_M = 3.0;
constexpr double DEFAULT_LADDER_TO_M = 57.0;
constexpr double DEFAULT_LADDER_STEP_M = 3.0;

// The default ladder in the display unit of factor (display units per foot):
// the metres ladder for metres, otherwise the feet ladder in the unit.
DepthLadder default_ladder(float factor);

// Depth of a ladder's row, display units.
double ladder_depth(const DepthLadder& ladder, int row);

// Writes the table for the compartments of table saturated at the surface:
// plain aligned text, or CSV.
void write_ndl_table(FILE* out, bool csv, const RunState& run, CompartmentTable& table, const DepthLadder& ladder);
