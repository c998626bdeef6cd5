#include "reports/plan_table.h"

#include "common/printable_text.h"
#include "records/log_file.h"

namespace {

double run_time(long samples, float sample_period)
{
    return static_cast<double>(samples) * sample_period;
}

constexpr int CSV_READOUT_DECIMALS = 3;

}  // namespace

PlanTable::PlanTable(const PlanOutput& output, const RunState& run, PlanWarnings& warnings, bool readouts)
    : run_(run)
    , minute_decimals_(decimals_for(run.sample_period))
    , warnings_(warnings)
    , readouts_(readouts)
    , dive_number_(output.dive_number)
    , lead_(output.csv && output.dive_number > 0)
{
    const bool csv = output.csv;
    const int dive_number = output.dive_number;
    char unit_name[CELL_SIZE];
    std::snprintf(depth_title_, sizeof depth_title_, "Depth (%s)",
                  printable_text(run.units.name, unit_name, sizeof unit_name));
    format_cell(dive_text_, "%d", dive_number);
    int count = 0;
    if (lead_)
        columns_[count++] = {"Dive", 4};
    columns_[count++] = {"Segment", 7, true};
    columns_[count++] = {depth_title_, 10};
    columns_[count++] = {"Minutes", 9};
    columns_[count++] = {"Samples", 8};
    columns_[count++] = {"Run time (min)", 14};
    if (readouts) {
        columns_[count++] = {"GF99 (%)", 8};
        columns_[count++] = {"SurfGF (%)", 10};
    }
    if (!csv)
        columns_[count++] = {"", 0, true};
    output_ = {output.out, csv, columns_, count};
}

void PlanTable::header()
{
    const bool later_dive = dive_number_ > 1;
    if (later_dive) {
        if (!output_.csv) {
            std::fputc('\n', output_.file);
            write_table_header(output_);
        }
        return;
    }
    if (!output_.csv) {
        char model_name[CELL_SIZE];
        char unit_name[CELL_SIZE];
        std::fprintf(output_.file, "Model: %s   Sample period: %g min   Depths in %s",
                     printable_text(run_.model_name, model_name, sizeof model_name),
                     static_cast<double>(run_.sample_period), printable_text(run_.units.name, unit_name, sizeof unit_name));
        write_settings_fields(output_.file, run_.deco);
        std::fputs("\n\n", output_.file);
    }
    write_table_header(output_);
}

void PlanTable::add(const PlanRow& row)
{
    oxygen_peak_.take(run_.deco.gas, row.depth_ft);
    write(row.kind == PlanRowKind::leg ? "leg" : "stop", row.depth_ft, row.samples, row.run_time_min, row.readouts);
    if (row.passed_ceiling > 0.0)
        warn_of_passed_ceiling(row);
}

void PlanTable::warn_of_passed_ceiling(const PlanRow& row)
{
    if (first_broken_leg_ == 0)
        first_broken_leg_ = row.leg;
    char unit_name[CELL_SIZE];
    const int before = warnings_.count;
    const WarningDepths depths {printable_text(run_.units.name, unit_name, sizeof unit_name), 1};
    add_ceiling_warning(warnings_, row.leg, static_cast<double>(row.depth_ft) * run_.units.factor,
                        row.passed_ceiling, depths);
    if (!output_.csv && warnings_.count > before)
        std::fprintf(output_.file, "Warning: %s\n", warnings_.warning[warnings_.count - 1].text);
}

void PlanTable::summary(const PlanEnd& end)
{
    if (output_.csv)
        csv_summary(end);
    else
        text_summary(end);
}

void PlanTable::write(const char* segment, float depth_ft, long samples, double run_time_min, const Readouts& readouts)
{
    char depth[CELL_SIZE];
    char minutes[CELL_SIZE];
    char sample_count[CELL_SIZE];
    char run_time_text[CELL_SIZE];
    format_cell(depth, "%.1f", static_cast<double>(depth_ft) * run_.units.factor);
    format_cell(minutes, "%.*f", minute_decimals_, run_time(samples, run_.sample_period));
    format_cell(sample_count, "%ld", samples);
    format_cell(run_time_text, "%.*f", minute_decimals_, run_time_min);
    char oxygen_mark[CELL_SIZE] = "";
    if (beyond_operating_depth(run_.deco.gas, depth_ft))
        format_cell(oxygen_mark, "ppO2 %.2f > %.2f", oxygen_pressure_atm(run_.deco.gas, depth_ft),
                    run_.deco.gas.ppo2_limit_atm);
    const char* cells[TEXT_COLUMN_COUNT] = {segment, depth, minutes, sample_count, run_time_text};
    int count = COLUMN_COUNT;
    char gf99[CELL_SIZE];
    char surface_gf[CELL_SIZE];
    if (readouts_) {
        const int decimals = output_.csv ? CSV_READOUT_DECIMALS : 0;
        format_cell(gf99, "%.*f", decimals, readouts.gf99_percent);
        format_cell(surface_gf, "%.*f", decimals, readouts.surface_gf_percent);
        cells[count++] = gf99;
        cells[count++] = surface_gf;
    }
    cells[count] = oxygen_mark;
    write_cells(cells);
}

void PlanTable::write_cells(const char* const* cells)
{
    const char* row[TEXT_COLUMN_COUNT + 1] = {dive_text_};
    const int lead = lead_ ? 1 : 0;
    for (int c = 0; c < TEXT_COLUMN_COUNT; ++c)
        row[lead + c] = cells[c];
    write_table_row(output_, row);
}

void PlanTable::interval(long samples)
{
    char minutes[CELL_SIZE];
    char sample_count[CELL_SIZE];
    format_cell(minutes, "%.*f", minute_decimals_, run_time(samples, run_.sample_period));
    format_cell(sample_count, "%ld", samples);
    const char* cells[TEXT_COLUMN_COUNT] = {"interval", "0.0", minutes, sample_count, "", "", "", ""};
    write_cells(cells);
}

// The summary row of CSV: the ascent (or the ascent that ended at a stop that
// never clears), or the NDL where none was needed.
void PlanTable::csv_summary(const PlanEnd& end)
{
    if (end.decompression) {
        write(end.stop_never_clears ? "never-clears" : "ascent", end.depth_ft, end.ascent_samples, end.run_time_min,
              end.readouts);
        return;
    }
    char depth[CELL_SIZE];
    char ndl[CELL_SIZE];
    char run_time_text[CELL_SIZE];
    format_cell(depth, "%.1f", static_cast<double>(end.depth_ft) * run_.units.factor);
    if (end.limit.kind == LimitKind::unlimited)
        format_cell(ndl, "INF");
    else
        format_cell(ndl, "%d", end.limit.result());
    format_cell(run_time_text, "%.*f", minute_decimals_, end.run_time_min);
    char gf99[CELL_SIZE];
    char surface_gf[CELL_SIZE];
    format_cell(gf99, "%.*f", CSV_READOUT_DECIMALS, end.readouts.gf99_percent);
    format_cell(surface_gf, "%.*f", CSV_READOUT_DECIMALS, end.readouts.surface_gf_percent);
    const char* cells[TEXT_COLUMN_COUNT] = {"ndl", depth, ndl, "", run_time_text, gf99, surface_gf, ""};
    write_cells(cells);
}

void PlanTable::text_summary(const PlanEnd& end)
{
    FILE* out = output_.file;
    const RunState& run = run_;
    const int decimals = minute_decimals_;
    const double depth = static_cast<double>(end.depth_ft) * run.units.factor;
    if (!end.decompression) {
        if (first_broken_leg_ > 0)
            std::fprintf(out, "\nDecompression omitted: leg %d broke the ceiling.", first_broken_leg_);
        else
            std::fputs("\nNo decompression needed.", out);
        if (end.limit.kind == LimitKind::unlimited)
            std::fprintf(out, " NDL remaining at %.1f %s: no limit.\n", depth, run.units.name);
        else
            std::fprintf(out, " NDL remaining at %.1f %s: %d min.\n", depth, run.units.name, end.limit.result());
        return;
    }
    std::fprintf(out, "\nAscent: %.*f min (%ld sample%s) in %d stop%s.\n", decimals,
                 run_time(end.ascent_samples, run.sample_period), end.ascent_samples,
                 end.ascent_samples == 1 ? "" : "s", end.stop_count, end.stop_count == 1 ? "" : "s");
    if (end.stop_never_clears)
        std::fprintf(out, "End: at %.1f %s, run time %.*f min: the stop at %.1f %s never clears.\n", depth,
                     run.units.name, decimals, end.run_time_min, depth, run.units.name);
    else
        std::fprintf(out, "End: at %.1f %s, run time %.*f min, no ceiling left.\n", depth, run.units.name, decimals,
                     end.run_time_min);
}
