#include "records/log_file.h"

#include <cerrno>
#include <cmath>

#include "common/whole_numbers.h"
#include "records/written_lines.h"

namespace {

// Loading of compartment i as logged: percent of its allowance, truncated.
int logged_percent(const CompartmentTable& table, int i)
{
    return saturate_to_int(std::trunc(100.0 * m_value_fraction(table, static_cast<int16_t>(i))));
}

}  // namespace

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

int write_log_header(FILE* file, const RunState& run, const CompartmentTable& table)
{
    errno = 0;
    std::fprintf(file, "Model: %s   Sample period: %f min", run.model_name, static_cast<double>(run.sample_period));
    write_settings_fields(file, run.deco);
    std::fputs("\n\n", file);
    if (run.log_pressures == 0)
        std::fprintf(file, "Depth\t%% Allowed Nitrogen\n(%s)\t", run.units.name);
    else
        std::fprintf(file, "Depth\tCompartment pressures (%s sea water abs.)\n(%s)\t", run.units.name, run.units.name);
    for (int i = 0; i < table.compartment_count; ++i)
        std::fprintf(file, "c%02d   ", i + 1);
    std::fputc('\n', file);
    return flush_written(file);
}

int write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table)
{
    errno = 0;
    std::fprintf(file, "%.1f\t", static_cast<double>(run.depth_ft) * run.units.factor);
    for (int i = 0; i < table.compartment_count; ++i) {
        if (run.log_pressures == 0) {
            std::fprintf(file, "%-5d ", logged_percent(table, i));
        } else {
            std::fprintf(file, "%-5.1f ", static_cast<double>(table.n2_pressure[i]) * run.units.factor);
        }
    }
    std::fputc('\n', file);
    return flush_written(file);
}

int write_log_csv_header(FILE* file, const RunState& run, const CompartmentTable& table)
{
    errno = 0;
    std::fprintf(file, "Depth (%s)", run.units.name);
    for (int i = 0; i < table.compartment_count; ++i) {
        if (run.log_pressures == 0)
            std::fprintf(file, ",c%02d (%%)", i + 1);
        else
            std::fprintf(file, ",c%02d (%s sea water abs.)", i + 1, run.units.name);
    }
    std::fputc('\n', file);
    return flush_written(file);
}

int write_log_csv_sample(FILE* file, const RunState& run, const CompartmentTable& table)
{
    errno = 0;
    std::fprintf(file, "%.1f", static_cast<double>(run.depth_ft) * run.units.factor);
    for (int i = 0; i < table.compartment_count; ++i) {
        if (run.log_pressures == 0)
            std::fprintf(file, ",%d", logged_percent(table, i));
        else
            std::fprintf(file, ",%.1f", static_cast<double>(table.n2_pressure[i]) * run.units.factor);
    }
    std::fputc('\n', file);
    return flush_written(file);
}
