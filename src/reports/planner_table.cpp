#include "reports/planner_table.h"

#include <algorithm>

#include "model/gas_plan.h"
#include "records/log_file.h"
#include "reports/gas_table.h"
#include "reports/table_output.h"

namespace {

// Segment, depth, minutes and run time; then, when shown, the gas, in CSV
// the oxygen exposure at the end of the segment, and with cylinders the gas
// the segment breathes.
constexpr int COLUMN_COUNT = 4;
// The Dive column of a day, the gas, CNS and OTU columns, the gas used, and
// the two readouts.
constexpr int CSV_READOUT_DECIMALS = 3;
constexpr int MAX_COLUMN_COUNT = COLUMN_COUNT + 7;

// Decimals that show every minute and run time of the plan exactly (to a
// millionth), at least 1 and at most 4.
int minute_decimals(const DivePlan& plan)
{
    int decimals = 1;
    for (int s = 0; s < plan.segment_count; ++s)
        decimals
            = std::max({decimals, decimals_for(plan.segment[s].minutes), decimals_for(plan.segment[s].run_time_min)});
    return decimals;
}

void write_rate(FILE* out, const char* title, double rate, const char* unit)
{
    if (rate > 0.0)
        std::fprintf(out, "%s: %g %s/min", title, rate, unit);
    else
        std::fprintf(out, "%s: instant", title);
}

// How the plan ended, after its rows (plain text).
void write_text_end(FILE* out, const RunState& run, const DivePlan& plan, double legs_end_min, int depth_decimals,
                    int decimals)
{
    const char* unit = run.units.name;
    if (plan.outcome == PlanOutcome::stop_never_clears) {
        const double depth = plan.segment_count > 0 ? plan.segment[plan.segment_count - 1].depth : 0.0;
        std::fprintf(out, "\nEnd: at %.*f %s, run time %.*f min: the stop at %.*f %s never clears.\n", depth_decimals,
                     depth, unit, decimals, plan.run_time_min, depth_decimals, depth, unit);
        return;
    }
    if (plan.decompression)
        std::fprintf(out, "\nAscent: %.*f min in %d stop%s from %.*f %s.\n", decimals, plan.run_time_min - legs_end_min,
                     plan.stop_count, plan.stop_count == 1 ? "" : "s", depth_decimals, plan.first_stop, unit);
    else if (plan.breach_count > 0)
        std::fprintf(out, "\nDecompression omitted: leg %d broke the ceiling.\n", plan.breach[0].leg + 1);
    else
        std::fprintf(out, "\nNo decompression needed.\n");
    std::fprintf(out, "Run time: %.*f min to the surface.\n", decimals, plan.run_time_min);
}

// The oxygen exposure of the whole plan, after how it ended (plain text).
void write_text_exposure(FILE* out, const OxygenDose& dose)
{
    std::fprintf(out, "Oxygen: CNS %.1f %%, OTU %.1f, highest ppO2 %.2f atm.\n", dose.cns_percent, dose.otu,
                 dose.highest_ppo2_atm);
}

// The warnings of place (and, after a segment, of that segment), one line
// each (plain text).
void write_text_warnings(FILE* out, const PlanWarnings& warnings, WarningPlace place, int segment = 0)
{
    for (int w = 0; w < warnings.count; ++w) {
        const PlanWarning& warning = warnings.warning[w];
        if (warning.place == place && (place != WarningPlace::after_segment || warning.segment == segment))
            std::fprintf(out, "Warning: %s\n", warning.text);
    }
}

}  // namespace

const char* planner_segment_name(PlanSegmentKind kind)
{
    switch (kind) {
    case PlanSegmentKind::descent:
        return "descent";
    case PlanSegmentKind::bottom:
        return "bottom";
    case PlanSegmentKind::ascent:
        return "ascent";
    case PlanSegmentKind::safety_stop:
        return "safety";
    case PlanSegmentKind::gas_switch:
        return "switch";
    case PlanSegmentKind::stop:
        return "stop";
    case PlanSegmentKind::final_ascent:
        return "surface";
    }
    return "";
}

void write_planner_settings(FILE* out, const RunState& run, const PlannerSettings& settings)
{
    const char* unit = run.units.name;
    std::fprintf(out, "Surface: %g bar   ", settings.surface_pressure_bar);
    if (settings.water_density_kg_per_l > 0.0)
        std::fprintf(out, "Water: %.3f kg/l", settings.water_density_kg_per_l);
    else
        std::fputs("Water: 1 ft = 1 fsw", out);
    std::fprintf(out, "   Water vapour: %g bar\n", settings.water_vapour_bar);
    write_rate(out, "Ascent", settings.ascent_rate, unit);
    for (int k = 0; k < settings.ascent_band_count; ++k)
        std::fprintf(out, ", %g %s/min from %g %s", settings.ascent_band[k].rate, unit,
                     settings.ascent_band[k].from_depth, unit);
    write_rate(out, "   Descent", settings.descent_rate, unit);
    std::fprintf(out, "   Stops: every %g %s, the last at %g %s", settings.stop_step, unit, settings.last_stop, unit);
    if (settings.min_stop_min > 0.0)
        std::fprintf(out, ", at least %g min each", settings.min_stop_min);
    std::fputc('\n', out);
}

namespace {

// Baker's nitrogen half-times of VPM-B (the ZH-L16 set with compartment 1b),
// minutes.
constexpr double BAKER_N2_HALF_TIMES_MIN[] = {5.0,   8.0,   12.5,  18.5,  27.0,  38.3,  54.3,  77.0,
                                              109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0};

// The first compartment whose nitrogen half-time differs from Baker's, or -1.
int first_half_time_apart(const CompartmentTable& table)
{
    const int count = static_cast<int>(sizeof BAKER_N2_HALF_TIMES_MIN / sizeof BAKER_N2_HALF_TIMES_MIN[0]);
    for (int i = 0; i < count && i < table.compartment_count; ++i)
        if (table.half_time[i] != static_cast<float>(BAKER_N2_HALF_TIMES_MIN[i]))
            return i;
    return -1;
}

// The bubble model's line above the rows: its conservatism, the passes of
// the critical-volume algorithm and the first stop of the first pass; with
// readouts, the M-values they are worked out on; where the model's
// half-times differ from Baker's.
void write_bubble_model_line(FILE* out, const RunState& run, const CompartmentTable* table,
                             const PlannerSettings& settings, const DivePlan& plan)
{
    const int decimals = decimals_for(settings.stop_step);
    std::fprintf(out, "Decompression: VPM-B +%d, %d critical-volume pass%s, ", settings.vpm_b.conservatism,
                 plan.critical_volume_passes, plan.critical_volume_passes == 1 ? "" : "es");
    if (plan.first_pass_stop > 0.0)
        std::fprintf(out, "the first pass's first stop at %.*f %s\n", decimals, plan.first_pass_stop, run.units.name);
    else
        std::fputs("no stop in the first pass\n", out);
    if (settings.readouts)
        std::fprintf(out, "Readouts: GF99 and SurfGF on the M-values of %s (VPM-B has none)\n", run.model_name);
    const int apart = table != nullptr ? first_half_time_apart(*table) : -1;
    if (apart >= 0)
        std::fprintf(out, "Note: compartment %d of %s has a half-time of %g min, Baker's VPM-B %g min\n", apart + 1,
                     run.model_name, static_cast<double>(table->half_time[apart]), BAKER_N2_HALF_TIMES_MIN[apart]);
}

// Columns of a CSV row of the plan: the dive's number in a day, the four of
// every plan, the gas with its exposure when shown, the gas used with
// cylinders, the readouts.
int csv_column_count(const PlannerSettings& settings, const PlannerPlanNotes& notes)
{
    return (notes.dive_number > 0 ? 1 : 0) + COLUMN_COUNT + (notes.show_exposure ? 3 : 0)
           + (plans_gas(settings.gas_plan) ? 1 : 0) + (settings.readouts ? 2 : 0);
}

}  // namespace

void write_planner_plan(FILE* out, bool csv, const RunState& run, const PlannerSettings& settings, const DivePlan& plan,
                        const PlannerPlanNotes& notes, const PlanWarnings& warnings)
{
    char depth_title[CELL_SIZE];
    format_cell(depth_title, "Depth (%s)", run.units.name);
    const OutputColumn columns[MAX_COLUMN_COUNT] = {{"Segment", 7, true}, {depth_title, 10},  {"Minutes", 9},
                                                    {"Run time (min)", 14}, {"Gas", 9, true}, {"CNS (%)", 8},
                                                    {"OTU", 8}};
    // The gas of each segment in plain text when the plan switches gases; in
    // CSV with the exposure whenever it is shown.
    const bool gas_column = csv ? notes.show_exposure : settings.deco_gas_count > 0;
    // A day's CSV leads with the dive's number.
    const int lead = csv && notes.dive_number > 0 ? 1 : 0;
    const int base_count = lead + COLUMN_COUNT + (gas_column ? 1 : 0) + (csv && notes.show_exposure ? 2 : 0);
    const bool gas_figures = plans_gas(settings.gas_plan);
    OutputColumn shown_columns[MAX_COLUMN_COUNT];
    shown_columns[0] = {"Dive", 4};
    for (int c = lead; c < base_count; ++c)
        shown_columns[c] = columns[c - lead];
    shown_columns[base_count] = {gas_used_title(settings.gas_plan), 12};
    // GF99 and the surface GF last, with --readouts.
    const int readouts_column = base_count + (gas_figures ? 1 : 0);
    shown_columns[readouts_column] = {"GF99 (%)", 8};
    shown_columns[readouts_column + 1] = {"SurfGF (%)", 10};
    const int column_count = readouts_column + (settings.readouts ? 2 : 0);
    const TableOutput output {out, csv, shown_columns, column_count};
    const PlannerScale scale = planner_scale(settings);
    OxygenDose dose = notes.start_dose;
    const int decimals = minute_decimals(plan);
    char dive_number[CELL_SIZE];
    format_cell(dive_number, "%d", notes.dive_number);
    // Depths to the decimals of the stop grid.
    const int depth_decimals = decimals_for(settings.stop_step);
    const bool later_dive = notes.dive_number > 1;
    if (!csv) {
        if (!later_dive) {
            std::fprintf(out, "Model: %s   Depths in %s", run.model_name, run.units.name);
            write_settings_fields(out, run.deco);
            std::fputc('\n', out);
            write_planner_settings(out, run, settings);
        }
        if (settings.vpm_b.on)
            write_bubble_model_line(out, run, notes.compartments, settings, plan);
        write_text_warnings(out, warnings, WarningPlace::above_rows);
        std::fputc('\n', out);
    }
    if (!csv || !later_dive)
        write_table_header(output);
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        char depth[CELL_SIZE];
        char minutes[CELL_SIZE];
        char run_time[CELL_SIZE];
        format_cell(depth, "%.*f", depth_decimals, static_cast<double>(segment.depth));
        format_cell(minutes, "%.*f", decimals, segment.minutes);
        format_cell(run_time, "%.*f", decimals, segment.run_time_min);
        add_segment_exposure(settings, scale, segment, dose);
        char gas[CELL_SIZE];
        char name[GAS_NAME_SIZE];
        char cns[CELL_SIZE];
        char otu[CELL_SIZE];
        format_cell(gas, "%s", gas_name(name, plan_gas(settings, segment.gas)));
        format_cell(cns, "%.1f", dose.cns_percent);
        format_cell(otu, "%.1f", dose.otu);
        char gas_used[CELL_SIZE];
        format_segment_gas(gas_used, settings, segment, notes.legs_end_min);
        // Readouts in whole percent in plain text, to three decimals in CSV.
        char gf99[CELL_SIZE];
        char surface_gf[CELL_SIZE];
        const int readout_decimals = csv ? CSV_READOUT_DECIMALS : 0;
        format_cell(gf99, "%.*f", readout_decimals, segment.readouts.gf99_percent);
        format_cell(surface_gf, "%.*f", readout_decimals, segment.readouts.surface_gf_percent);
        const char* row[] = {planner_segment_name(segment.kind), depth, minutes, run_time, gas, cns, otu};
        const char* cells[MAX_COLUMN_COUNT] = {dive_number};
        for (int c = 0; c < COLUMN_COUNT + 3; ++c)
            cells[lead + c] = row[c];
        cells[base_count] = gas_used;
        cells[readouts_column] = gf99;
        cells[readouts_column + 1] = surface_gf;
        write_table_row(output, cells);
        if (!csv)
            write_text_warnings(out, warnings, WarningPlace::after_segment, s);
    }
    if (!csv) {
        write_text_end(out, run, plan, notes.legs_end_min, depth_decimals, decimals);
        if (notes.show_exposure)
            write_text_exposure(out, dose);
        write_text_warnings(out, warnings, WarningPlace::after_end);
    } else if (plan.outcome == PlanOutcome::stop_never_clears) {
        char depth[CELL_SIZE];
        char run_time[CELL_SIZE];
        format_cell(depth, "%.*f", depth_decimals,
                    plan.segment_count > 0 ? plan.segment[plan.segment_count - 1].depth : 0.0);
        format_cell(run_time, "%.*f", decimals, plan.run_time_min);
        const char* row[] = {"never-clears", depth, "", run_time};
        const char* cells[MAX_COLUMN_COUNT] = {dive_number, "", "", "", "", "", "", "", "", "", ""};
        for (int c = 0; c < COLUMN_COUNT; ++c)
            cells[lead + c] = row[c];
        write_table_row(output, cells);
    }
    if (gas_figures)
        write_cylinder_table(out, csv, settings, plan, notes.legs_end_min, warnings);
}

void write_planner_interval(FILE* out, bool csv, const RunState& run, const PlannerSettings& settings,
                            const DayInterval& interval)
{
    const int depth_decimals = decimals_for(settings.stop_step);
    const int minute_decimals = decimals_for(interval.minutes);
    if (csv) {
        std::fprintf(out, "%d,interval,%.*f,%.*f", interval.dive_number, depth_decimals, 0.0, minute_decimals,
                     interval.minutes);
        PlannerPlanNotes notes;
        notes.dive_number = interval.dive_number;
        notes.show_exposure = run.deco.gas_set || settings.deco_gas_count > 0;
        for (int c = 4; c < csv_column_count(settings, notes); ++c)
            std::fputc(',', out);
        std::fputc('\n', out);
        return;
    }
    write_interval_text(out, interval, depth_decimals, run.units.name, PLANNER_NO_LIMIT);
}

OxygenDose planner_plan_dose(const PlannerSettings& settings, const DivePlan& plan, const OxygenDose& start)
{
    const PlannerScale scale = planner_scale(settings);
    OxygenDose dose = start;
    for (int s = 0; s < plan.segment_count; ++s)
        add_segment_exposure(settings, scale, plan.segment[s], dose);
    return dose;
}
