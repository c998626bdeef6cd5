#include "records/log_file.h"

#include <cerrno>
#include <cstring>

#include "records/profile_file.h"
#include "records/written_lines.h"

void write_settings_fields(FILE* file, const DecoSettings& deco)
{
    if (deco.gas_set) {
        char name[GAS_NAME_SIZE];
        std::fprintf(file, "   Gas: %s   ppO2 limit: %g", gas_name(name, deco.gas), deco.gas.ppo2_limit_atm);
    }
    if (deco.gradient_set) {
        char factors[GRADIENT_TEXT_SIZE];
        std::fprintf(file, "   GF: %s", gradient_text(factors, deco.gradient));
    }
}

namespace {

void write_planner_field(FILE* file, const LogPlannerHeader& planner)
{
    if (planner.settings == nullptr)
        return;
    ConventionsText conventions;
    format_conventions(conventions, *planner.settings, "", ",");
    const std::size_t length = std::strlen(conventions.text);
    if (length > 0)
        conventions.text[length - 1] = '\0';
    std::fprintf(file, "   Planner: %s", conventions.text);
}

// "cyl1 (bar)" and on for each cylinder given, each after separator.
void write_cylinder_labels(FILE* file, const LogPlannerHeader& planner, const char* separator)
{
    if (!planner.cylinder_columns)
        return;
    const GasPlanSettings& gas = planner.settings->gas_plan;
    for (int c = 0; c < gas.cylinder_count && c < MAX_CYLINDERS; ++c)
        if (gas.cylinder[c].present)
            std::fprintf(file, "%scyl%d (bar)", separator, c + 1);
}

}  // namespace

int write_log_header(FILE* file, const RunState& run, const CompartmentTable& table, const LogPlannerHeader& planner)
{
    errno = 0;
    std::fprintf(file, "Model: %s   Sample period: %f min", run.model_name, static_cast<double>(run.sample_period));
    write_settings_fields(file, run.deco);
    write_planner_field(file, planner);
    std::fputs("\n\n", file);
    if (run.log_pressures == 0)
        std::fprintf(file, "Depth\t%% Allowed Nitrogen\n(%s)\t", run.units.name);
    else
        std::fprintf(file, "Depth\tCompartment pressures (%s sea water abs.)\n(%s)\t", run.units.name, run.units.name);
    for (int i = 0; i < table.compartment_count; ++i)
        std::fprintf(file, "c%02d   ", i + 1);
    for (int i = 0; planner.helium_columns && i < table.compartment_count; ++i)
        std::fprintf(file, "h%02d   ", i + 1);
    if (planner.settings != nullptr)
        std::fputs("gas", file);
    write_cylinder_labels(file, planner, " ");
    if (planner.readout_columns)
        std::fputs(" GF99 SurfGF TTS@+5 Delta+5", file);
    if (planner.bubble_columns)
        std::fprintf(file, " ceiling (%s) TTS (min)", run.units.name);
    std::fputc('\n', file);
    return flush_written(file);
}

LogLineForm log_line_form(const RunState& run, bool csv, const LogPlannerColumns& planner)
{
    LogLineForm form;
    form.planner = planner;
    form.csv = csv;
    form.pressures = run.log_pressures != 0;
    form.factor = run.units.factor;
    return form;
}

namespace {

// One line passed on to the file at once.
int write_line_through(FILE* file, const LogLineForm& form, const RunState& run, const CompartmentTable& table)
{
    char line[LOG_LINE_SIZE];
    const int length = format_log_line(line, form, run.depth_ft, table);
    errno = 0;
    std::fwrite(line, 1, static_cast<size_t>(length), file);
    return flush_written(file);
}

}  // namespace

int write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table, const LogPlannerColumns& planner)
{
    return write_line_through(file, log_line_form(run, false, planner), run, table);
}

int write_log_csv_header(FILE* file, const RunState& run, const CompartmentTable& table,
                         const LogPlannerHeader& planner)
{
    errno = 0;
    std::fprintf(file, "Depth (%s)", run.units.name);
    for (int i = 0; i < table.compartment_count; ++i) {
        if (run.log_pressures == 0)
            std::fprintf(file, ",c%02d (%%)", i + 1);
        else
            std::fprintf(file, ",c%02d (%s sea water abs.)", i + 1, run.units.name);
    }
    for (int i = 0; planner.helium_columns && i < table.compartment_count; ++i)
        std::fprintf(file, ",h%02d (%s sea water abs.)", i + 1, run.units.name);
    if (planner.settings != nullptr)
        std::fputs(",gas", file);
    write_cylinder_labels(file, planner, ",");
    if (planner.readout_columns)
        std::fputs(",GF99 (%),SurfGF (%),TTS@+5 (min),Delta+5 (min)", file);
    if (planner.bubble_columns)
        std::fprintf(file, ",ceiling (%s),TTS (min)", run.units.name);
    std::fputc('\n', file);
    return flush_written(file);
}

int write_log_csv_sample(FILE* file, const RunState& run, const CompartmentTable& table,
                         const LogPlannerColumns& planner)
{
    return write_line_through(file, log_line_form(run, true, planner), run, table);
}

int write_log_oxygen_line(FILE* file, bool csv, double cns_percent, double otu)
{
    errno = 0;
    std::fprintf(file, csv ? "Oxygen,CNS %.1f %%,OTU %.1f\n" : "Oxygen: CNS %.1f %%, OTU %.1f\n", cns_percent, otu);
    return flush_written(file);
}

int add_log_sample(LogBlock& block, const LogLineForm& form, float depth_ft, const CompartmentTable& table)
{
    return commit_log_line(block, format_log_line(log_block_line(block), form, depth_ft, table));
}
