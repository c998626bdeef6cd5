// The no-decompression limits of a ladder of depths worked out as divers'
// planners do (the descent counted in the bottom time, the ascent to the
// surface at the rate), with the settings in the header; plain aligned text,
// or CSV.
#pragma once

#include <cstdio>

#include "model/planner_settings.h"
#include "reports/table_output.h"
#include "state/run_state.h"

// One row of the table.
struct PlannerNdlRow {
    double depth = 0.0;     // display units
    int ndl = 0;            // whole minutes; PLANNER_NO_LIMIT: none
    double ppo2_atm = 0.0;  // of the gas at the depth
    bool beyond_limit = false;
};

class PlannerNdlTable {
public:
    // depth_decimals: decimals of the depth column.
    PlannerNdlTable(FILE* out, bool csv, const RunState& run, int depth_decimals);

    // The model line and the settings (plain text only), and the title row.
    void header(const PlannerSettings& settings);
    void add(const PlannerNdlRow& row);

private:
    static constexpr int COLUMN_COUNT = 4;

    const RunState& run_;
    int depth_decimals_;
    char depth_title_[CELL_SIZE];
    OutputColumn columns_[COLUMN_COUNT];
    TableOutput output_;
};
