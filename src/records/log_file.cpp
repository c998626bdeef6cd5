#include "records/log_file.h"

#include <cmath>

#include "common/whole_numbers.h"

void write_log_header(FILE* file, const RunState& run, const CompartmentTable& table)
{
    std::fprintf(file, "Model: %s   Sample period: %f min\n\n", run.model_name, static_cast<double>(run.sample_period));
    if (run.log_pressures == 0)
        std::fprintf(file, "Depth\t%% Allowed Nitrogen\n(%s)\t", run.units.name);
    else
        std::fprintf(file, "Depth\tCompartment pressures (%s sea water abs.)\n(%s)\t", run.units.name, run.units.name);
    for (int i = 0; i < table.compartment_count; ++i)
        std::fprintf(file, "c%02d   ", i + 1);
    std::fputc('\n', file);
    std::fflush(file);
}

void write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table)
{
    std::fprintf(file, "%.1f\t", static_cast<double>(run.depth_ft) * run.units.factor);
    for (int i = 0; i < table.compartment_count; ++i) {
        if (run.log_pressures == 0) {
            const double percent = std::trunc(100.0 * m_value_fraction(table, static_cast<int16_t>(i)));
            std::fprintf(file, "%-5d ", saturate_to_int(percent));
        } else {
            std::fprintf(file, "%-5.1f ", static_cast<double>(table.n2_pressure[i]) * run.units.factor);
        }
    }
    std::fputc('\n', file);
    std::fflush(file);
}
