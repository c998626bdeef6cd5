#include "reports/gas_table.h"

#include <cstdarg>

#include "model/gas_plan.h"

namespace {

// Steps of what is shown: litres, cubic feet, bar, psi.
constexpr double LITRE_STEP = 1.0;
constexpr double CUBIC_FOOT_STEP = 0.1;
constexpr double BAR_STEP = 0.1;
constexpr double PSI_STEP = 1.0;

constexpr int CYLINDER_COLUMN_COUNT = 9;

bool imperial(const GasPlanSettings& gas)
{
    return gas.units == GasUnits::imperial;
}

// A quantity of gas shown in the plan's system, rounded up.
void format_gas_used(char (&cell)[CELL_SIZE], const GasPlanSettings& gas, double litres)
{
    if (imperial(gas))
        format_cell(cell, "%.1f", rounded_up(litres / LITRES_PER_CUBIC_FOOT, CUBIC_FOOT_STEP));
    else
        format_cell(cell, "%.0f", rounded_up(litres, LITRE_STEP));
}

// A pressure shown in the plan's system, rounded up or down.
void format_pressure(char (&cell)[CELL_SIZE], const GasPlanSettings& gas, double bar, bool up)
{
    if (imperial(gas)) {
        const double psi = bar * PSI_PER_BAR;
        format_cell(cell, "%.0f", up ? rounded_up(psi, PSI_STEP) : rounded_down(psi, PSI_STEP));
    } else {
        format_cell(cell, "%.1f", up ? rounded_up(bar, BAR_STEP) : rounded_down(bar, BAR_STEP));
    }
}

// The pressure a cylinder was given at: bar to 0.1, psi whole.
void format_start(char (&cell)[CELL_SIZE], const GasPlanSettings& gas, double bar)
{
    if (imperial(gas))
        format_cell(cell, "%.0f", bar * PSI_PER_BAR);
    else
        format_cell(cell, "%.1f", bar);
}

const char* pressure_unit(const GasPlanSettings& gas)
{
    return imperial(gas) ? "psi" : "bar";
}

void add_cylinder_warning(PlanWarnings& warnings, int cylinder, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void add_cylinder_warning(PlanWarnings& warnings, int cylinder, const char* format, ...)
{
    if (warnings.count == MAX_PLAN_WARNINGS)
        return;
    PlanWarning& warning = warnings.warning[warnings.count++];
    warning.place = WarningPlace::after_cylinder;
    warning.segment = cylinder;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(warning.text, sizeof warning.text, format, arguments);
    va_end(arguments);
}

void add_warnings_of(const PlannerSettings& settings, const CylinderUse& use, int c, PlanWarnings& warnings)
{
    const GasPlanSettings& gas = settings.gas_plan;
    const char* unit = pressure_unit(gas);
    char name[GAS_NAME_SIZE];
    gas_name(name, plan_gas(settings, c));
    char used[CELL_SIZE];
    char held[CELL_SIZE];
    char left[CELL_SIZE];
    char legs_end[CELL_SIZE];
    char min_gas[CELL_SIZE];
    char turn[CELL_SIZE];
    format_gas_used(used, gas, use.used_l);
    format_gas_used(held, gas, use.start_l);
    format_pressure(left, gas, use.left_bar, false);
    format_pressure(legs_end, gas, use.legs_end_bar, false);
    format_pressure(min_gas, gas, use.min_gas_bar, true);
    format_pressure(turn, gas, use.turn_bar, true);
    const char* volume_unit = imperial(gas) ? "cuft" : "l";
    if (use.emptied)
        add_cylinder_warning(warnings, c, "cylinder %d (%s) is emptied: the plan breathes %s %s of the %s %s it holds",
                             c + 1, name, used, volume_unit, held, volume_unit);
    if (use.below_min_gas && !use.emptied)
        add_cylinder_warning(warnings, c, "cylinder %d (%s): %s %s left, below its minimum gas of %s %s", c + 1, name,
                             left, unit, min_gas, unit);
    if (use.below_turn)
        add_cylinder_warning(warnings, c,
                             "cylinder %d (%s): %s %s at the end of the last leg, below its turn pressure of %s %s",
                             c + 1, name, legs_end, unit, turn, unit);
    if (use.below_floor && !use.emptied) {
        char floor[CELL_SIZE];
        format_pressure(floor, gas, END_PRESSURE_FLOOR_BAR, false);
        add_cylinder_warning(warnings, c, "cylinder %d (%s): %s %s left at the end, below %s %s", c + 1, name, left,
                             unit, floor, unit);
    }
}

// The row of cylinder c and what the plan leaves in it.
void write_cylinder_row(const TableOutput& output, const PlannerSettings& settings, int c, const CylinderUse& use)
{
    const GasPlanSettings& gas = settings.gas_plan;
    const Cylinder& cylinder = gas.cylinder[c];
    char number[CELL_SIZE];
    char name[GAS_NAME_SIZE];
    char gas_cell[CELL_SIZE];
    char volume[CELL_SIZE];
    char start[CELL_SIZE];
    char used_l[CELL_SIZE];
    char used_bar[CELL_SIZE];
    char left[CELL_SIZE];
    char min_gas[CELL_SIZE];
    char turn[CELL_SIZE];
    format_cell(number, "%d", c + 1);
    format_cell(gas_cell, "%s", gas_name(name, plan_gas(settings, c)));
    // Imperial cylinders by the rated volume they are named by.
    const double shown_volume = imperial(gas) ? cylinder.rated_cuft : cylinder.volume_l;
    format_cell(volume, "%.*f", decimals_for(shown_volume), shown_volume);
    format_start(start, gas, cylinder.start_bar);
    format_gas_used(used_l, gas, use.used_l);
    format_pressure(used_bar, gas, use.used_bar, true);
    format_pressure(left, gas, use.left_bar, false);
    format_pressure(min_gas, gas, use.min_gas_bar, true);
    turn[0] = '\0';
    if (use.has_turn)
        format_pressure(turn, gas, use.turn_bar, true);
    const char* cells[CYLINDER_COLUMN_COUNT] = {number, gas_cell, volume, start, used_l, used_bar, left, min_gas, turn};
    write_table_row(output, cells);
}

// The warnings of cylinder c, one line each (plain text).
void write_cylinder_warnings(FILE* out, const PlanWarnings& warnings, int c)
{
    for (int w = 0; w < warnings.count; ++w) {
        const PlanWarning& warning = warnings.warning[w];
        if (warning.place == WarningPlace::after_cylinder && warning.segment == c)
            std::fprintf(out, "Warning: %s\n", warning.text);
    }
}

}  // namespace

const char* gas_used_title(const GasPlanSettings& gas)
{
    return imperial(gas) ? "Gas used (cuft)" : "Gas used (l)";
}

void format_segment_gas(char (&cell)[CELL_SIZE], const PlannerSettings& settings, const PlanSegment& segment,
                        double legs_end_min)
{
    const GasPlanSettings& gas = settings.gas_plan;
    cell[0] = '\0';
    if (segment.gas < 0 || segment.gas >= MAX_CYLINDERS || !gas.cylinder[segment.gas].present)
        return;
    format_gas_used(cell, gas, planned_segment_gas_l(settings, gas, segment, legs_end_min));
}

void add_cylinder_warnings(const PlannerSettings& settings, const DivePlan& plan, double legs_end_min,
                           PlanWarnings& warnings)
{
    GasPlan result;
    plan_gas_use(settings, settings.gas_plan, plan, legs_end_min, result);
    for (int c = 0; c < MAX_CYLINDERS; ++c)
        if (settings.gas_plan.cylinder[c].present)
            add_warnings_of(settings, result.cylinder[c], c, warnings);
}

void write_cylinder_line(FILE* out, const PlannerSettings& settings, const DivePlan& plan, double legs_end_min)
{
    const GasPlanSettings& gas = settings.gas_plan;
    GasPlan result;
    plan_gas_use(settings, gas, plan, legs_end_min, result);
    const char* separator = "  Gas: ";
    for (int c = 0; c < MAX_CYLINDERS; ++c) {
        if (!gas.cylinder[c].present)
            continue;
        char name[GAS_NAME_SIZE];
        char used[CELL_SIZE];
        char left[CELL_SIZE];
        format_gas_used(used, gas, result.cylinder[c].used_l);
        format_pressure(left, gas, result.cylinder[c].left_bar, false);
        std::fprintf(out, "%s%d %s %s %s, %s %s left", separator, c + 1, gas_name(name, plan_gas(settings, c)), used,
                     imperial(gas) ? "cuft" : "l", left, imperial(gas) ? "psi" : "bar");
        separator = "; ";
    }
    std::fputc('\n', out);
}

void write_cylinder_table(FILE* out, bool csv, const PlannerSettings& settings, const DivePlan& plan,
                          double legs_end_min, const PlanWarnings& warnings)
{
    const GasPlanSettings& gas = settings.gas_plan;
    const bool feet = imperial(gas);
    const OutputColumn columns[CYLINDER_COLUMN_COUNT] = {
        {"Cylinder", 8, true},
        {"Gas", 9, true},
        {feet ? "Volume (cuft)" : "Volume (l)", 10},
        {feet ? "Start (psi)" : "Start (bar)", 11},
        {feet ? "Used (cuft)" : "Used (l)", 8},
        {feet ? "Used (psi)" : "Used (bar)", 10},
        {feet ? "Left (psi)" : "Left (bar)", 10},
        {feet ? "Minimum gas (psi)" : "Minimum gas (bar)", 17},
        {feet ? "Turn (psi)" : "Turn (bar)", 10},
    };
    const TableOutput output {out, csv, columns, CYLINDER_COLUMN_COUNT};
    GasPlan result;
    plan_gas_use(settings, gas, plan, legs_end_min, result);
    std::fputc('\n', out);
    write_table_header(output);
    for (int c = 0; c < MAX_CYLINDERS; ++c) {
        if (!gas.cylinder[c].present)
            continue;
        write_cylinder_row(output, settings, c, result.cylinder[c]);
        if (!csv)
            write_cylinder_warnings(out, warnings, c);
    }
}
