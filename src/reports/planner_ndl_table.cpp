#include "reports/planner_ndl_table.h"

#include "model/planner.h"
#include "records/log_file.h"
#include "reports/planner_table.h"

PlannerNdlTable::PlannerNdlTable(FILE* out, bool csv, const RunState& run, int depth_decimals)
    : run_(run)
    , depth_decimals_(depth_decimals)
{
    format_cell(depth_title_, "Depth (%s)", run.units.name);
    columns_[0] = {depth_title_, 10};
    columns_[1] = {"NDL (min)", 9};
    columns_[2] = {"ppO2 (atm)", 10};
    columns_[3] = {"Beyond MOD", 10, true};
    // With -x, the oxygen partial pressure at each depth and a mark where it
    // lies beyond the gas's limit.
    output_ = {out, csv, columns_, run.deco.gas_set ? COLUMN_COUNT : 2};
}

void PlannerNdlTable::header(const PlannerSettings& settings)
{
    if (!output_.csv) {
        std::fprintf(output_.file,
                     "Model: %s   No-decompression limits as divers' planners work them out, the descent counted",
                     run_.model_name);
        write_settings_fields(output_.file, run_.deco);
        std::fputc('\n', output_.file);
        write_planner_settings(output_.file, run_, settings);
        if (settings.vpm_b.on)
            std::fprintf(output_.file,
                         "Decompression: VPM-B +%d, each limit the stay before the first whose plan takes a stop\n",
                         settings.vpm_b.conservatism);
        std::fputc('\n', output_.file);
    }
    write_table_header(output_);
}

void PlannerNdlTable::add(const PlannerNdlRow& row)
{
    char depth[CELL_SIZE];
    char ndl[CELL_SIZE];
    char ppo2[CELL_SIZE];
    format_cell(depth, "%.*f", depth_decimals_, row.depth);
    if (row.ndl >= PLANNER_NO_LIMIT)
        format_cell(ndl, "INF");
    else
        format_cell(ndl, "%d", row.ndl);
    format_cell(ppo2, "%.2f", row.ppo2_atm);
    const char* cells[COLUMN_COUNT] = {depth, ndl, ppo2, row.beyond_limit ? "yes" : ""};
    write_table_row(output_, cells);
}
