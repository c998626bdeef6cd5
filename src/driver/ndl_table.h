// The no-decompression limit of a diver saturated at the surface for a ladder
// of depths, with the compartment that governs each: the figures the NDL
// column shows at those depths at the start of a run.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/compartments.h"
#include "model/deco_settings.h"
#include "model/limits.h"
#include "state/run_state.h"

// Most rows a table takes.
constexpr int MAX_LADDER_ROWS = 10000;
// The ladder without FROM:TO:STEP, feet: 10 to 190 in steps of 10.
constexpr double DEFAULT_LADDER_FROM_FT = 10.0;
constexpr double DEFAULT_LADDER_TO_FT = 190.0;
constexpr double DEFAULT_LADDER_STEP_FT = 10.0;
// Capacity of the text of a ladder error.
constexpr int LADDER_ERROR_SIZE = 160;

// Depths from `from` to `to` in steps of `step`, display units.
struct DepthLadder {
    double from;
    double to;
    double step;
    int row_count;  // from + (row_count - 1) x step is the last depth, at most `to`
};

// The default ladder in the display unit of factor (display units per foot).
DepthLadder default_ladder(float factor);

// Reads "FROM:TO:STEP" in display units: 0 <= FROM <= TO <= max_depth,
// STEP > 0, and at most MAX_LADDER_ROWS depths. Returns false with error
// filled otherwise.
bool parse_depth_ladder(const char* text, double max_depth, DepthLadder& ladder, char (&error)[LADDER_ERROR_SIZE]);

// Depth of a ladder's row, display units.
double ladder_depth(const DepthLadder& ladder, int row);

// One row of the table.
struct NdlRow {
    int16_t ndl;             // whole minutes; NO_LIMIT: none; 0 where decompression would be required
    int16_t governing = -1;  // compartment index, -1 when none governs (no limit)
};

// The NDL at depth_ft feet for the compartments as they are, evaluated as the
// NDL column evaluates a row (the gas and gradient factors of settings).
NdlRow ndl_row(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings);

// Writes the table for the compartments of table saturated at the surface:
// plain aligned text, or CSV.
void write_ndl_table(FILE* out, bool csv, const RunState& run, CompartmentTable& table, const DepthLadder& ladder);
