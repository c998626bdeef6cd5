#include "driver/ndl_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/table_output.h"
#include "model/breathing_gas.h"
#include "model/sample_view.h"
#include "records/log_file.h"

namespace {

constexpr char RANGE_SEPARATOR = ':';
// A quotient this close below a whole number counts as that number when the
// rows of a ladder are counted (0.1 steps from 10 to 11 are 11 rows).
constexpr double ROW_COUNT_TOLERANCE = 1e-9;

// Reads the next number of "FROM:TO:STEP" up to the separator or the end;
// moves text past it.
bool read_field(const char*& text, bool last, double& value)
{
    if (*text == ' ' || *text == '\t' || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value) || errno == ERANGE)
        return false;
    if (last ? *end != '\0' : *end != RANGE_SEPARATOR)
        return false;
    text = last ? end : end + 1;
    return true;
}

bool ladder_error(char (&error)[LADDER_ERROR_SIZE], const char* text, const char* what)
{
    std::snprintf(error, sizeof error, "\"%.60s\" %s", text, what);
    return false;
}

}  // namespace

DepthLadder default_ladder(float factor)
{
    const double step = DEFAULT_LADDER_STEP_FT * factor;
    const int rows = static_cast<int>((DEFAULT_LADDER_TO_FT - DEFAULT_LADDER_FROM_FT) / DEFAULT_LADDER_STEP_FT) + 1;
    return {DEFAULT_LADDER_FROM_FT * factor, DEFAULT_LADDER_TO_FT * factor, step, rows};
}

bool parse_depth_ladder(const char* text, double max_depth, DepthLadder& ladder, char (&error)[LADDER_ERROR_SIZE])
{
    const char* rest = text;
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;
    if (!read_field(rest, false, from) || !read_field(rest, false, to) || !read_field(rest, true, step))
        return ladder_error(error, text, "is not FROM:TO:STEP (three numbers)");
    if (from < 0.0 || to > max_depth)
        return ladder_error(error, text, "reaches outside 0 to the deepest depth taken");
    if (from > to)
        return ladder_error(error, text, "is empty: FROM is deeper than TO");
    if (!(step > 0.0))
        return ladder_error(error, text, "has a STEP that is not positive");
    const double rows = std::floor((to - from) / step + ROW_COUNT_TOLERANCE) + 1.0;
    if (!(rows <= MAX_LADDER_ROWS)) {
        std::snprintf(error, sizeof error, "\"%.60s\" gives more than %d depths", text, MAX_LADDER_ROWS);
        return false;
    }
    ladder = {from, to, step, static_cast<int>(rows)};
    return true;
}

double ladder_depth(const DepthLadder& ladder, int row)
{
    return ladder.from + row * ladder.step;
}

NdlRow ndl_row(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings)
{
    const int16_t limit = limit_at_depth(table, depth_ft, limits, settings);
    NdlRow row {limit < 0 ? static_cast<int16_t>(0) : limit};
    if (limit != NO_LIMIT)
        row.governing = limits.leading_compartment;
    return row;
}

void write_ndl_table(FILE* out, bool csv, const RunState& run, CompartmentTable& table, const DepthLadder& ladder)
{
    saturate_at_surface(table);
    char depth_title[CELL_SIZE];
    format_cell(depth_title, "Depth (%s)", run.units.name);
    // With -x, the oxygen partial pressure at each depth and a mark where it
    // lies beyond the gas's limit (the maximum operating depth).
    const bool gas_shown = run.deco.gas_set;
    const OutputColumn columns[] = {
        {depth_title, 10},       {"NDL (min)", 9},   {"Compartment", 11},
        {"Half-time (min)", 15}, {"ppO2 (atm)", 10}, {"Beyond MOD", 10, true},
    };
    const TableOutput output {out, csv, columns, gas_shown ? 6 : 4};
    if (!csv) {
        std::fprintf(out, "Model: %s   No-decompression limits of a diver saturated at the surface", run.model_name);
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
