#include "reports/ndl_table.h"

#include <cmath>

#include "common/printable_text.h"
#include "reports/table_output.h"
#include "model/breathing_gas.h"
#include "model/pressure_units.h"
#include "model/sample_view.h"
#include "records/log_file.h"

DepthLadder default_ladder(float factor)
{
    if (factor == static_cast<float>(METRES_PER_FOOT)) {
        const int rows
            = static_cast<int>((DEFAULT_LADDER_TO_M - DEFAULT_LADDER_FROM_M) / DEFAULT_LADDER_STEP_M) + 1;
        return {DEFAULT_LADDER_FROM_M, DEFAULT_LADDER_TO_M, DEFAULT_LADDER_STEP_M, rows};
    }
    const double step = DEFAULT_LADDER_STEP_FT * factor;
    const int rows = static_cast<int>((DEFAULT_LADDER_TO_FT - DEFAULT_LADDER_FROM_FT) / DEFAULT_LADDER_STEP_FT) + 1;
    return {DEFAULT_LADDER_FROM_FT * factor, DEFAULT_LADDER_TO_FT * factor, step, rows};
}

double ladder_depth(const DepthLadder& ladder, int row)
{
    return ladder.from + row * ladder.step;
}

void write_ndl_table(FILE* out, bool csv, const RunState& run, CompartmentTable& table, const DepthLadder& ladder)
{
    saturate_at_surface(table);
    char depth_title[CELL_SIZE];
    char unit_name[CELL_SIZE];
    format_cell(depth_title, "Depth (%s)", printable_text(run.units.name, unit_name, sizeof unit_name));
    // With -x, the oxygen partial pressure at each depth and a mark where it
    // lies beyond the gas's limit (the maximum operating depth).
    const bool gas_shown = run.deco.gas_set;
    const OutputColumn columns[] = {
        {depth_title, 10},       {"NDL (min)", 9},   {"Compartment", 11},
        {"Half-time (min)", 15}, {"ppO2 (atm)", 10}, {"Beyond MOD", 10, true},
    };
    const TableOutput output {out, csv, columns, gas_shown ? 6 : 4};
    if (!csv) {
        char model_name[CELL_SIZE];
        std::fprintf(out, "Model: %s   No-decompression limits of a diver saturated at the surface",
                     printable_text(run.model_name, model_name, sizeof model_name));
        write_settings_fields(out, run.deco);
        std::fputs("\n\n", out);
    }
    write_table_header(output);

    const int decimals
        = decimals_for(ladder.step) > decimals_for(ladder.from) ? decimals_for(ladder.step) : decimals_for(ladder.from);
    LimitState limits;
    for (int i = 0; i < ladder.row_count; ++i) {
        const double depth = ladder_depth(ladder, i);
        const float depth_ft = static_cast<float>(depth / run.units.factor);
        const NdlRow row = ndl_row(table, depth_ft, limits, run.deco);
        char depth_text[CELL_SIZE];
        char ndl_text[CELL_SIZE];
        char compartment[CELL_SIZE] = "";
        char half_time[CELL_SIZE] = "";
        char ppo2[CELL_SIZE] = "";
        format_cell(depth_text, "%.*f", decimals, depth);
        if (row.ndl >= NO_LIMIT)
            format_cell(ndl_text, "INF");
        else
            format_cell(ndl_text, "%d", row.ndl);
        if (row.governing >= 0) {
            format_cell(compartment, "%d", row.governing + 1);
            format_cell(half_time, "%g", static_cast<double>(table.half_time[row.governing]));
        } else if (!csv) {
            format_cell(compartment, "-");
            format_cell(half_time, "-");
        }
        format_cell(ppo2, "%.2f", oxygen_pressure_atm(run.deco.gas, depth_ft));
        const bool beyond = beyond_operating_depth(run.deco.gas, depth_ft);
        const char* cells[] = {depth_text, ndl_text, compartment, half_time, ppo2, beyond ? "yes" : ""};
        write_table_row(output, cells);
    }
}
