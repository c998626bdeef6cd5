// Feeds arbitrary bytes to the model loader: it must finish, never read or
// write out of bounds, and accept only tables it can simulate.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/model_file.h"

namespace {
void check_loaded(const CompartmentTable& table, float sample_period)
{
    if (!(sample_period > 0.0f) || !std::isfinite(sample_period))
        std::abort();
    if (table.compartment_count < 0 || table.compartment_count > MAX_COMPARTMENTS)
        std::abort();
    for (int i = 0; i < table.compartment_count; ++i) {
        if (!(table.half_time[i] > 0.0f) || !std::isfinite(table.half_time[i]))
            std::abort();
        if (!(table.m_value[i] > SURFACE_N2) || !std::isfinite(table.m_value[i]))
            std::abort();
        if (!(table.m_value_slope[i] > 0.0f) || !std::isfinite(table.m_value_slope[i]))
            std::abort();
    }
}

void load_with_period(const uint8_t* data, size_t size, float option_period)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr)
        return;
    CompartmentTable table;
    float sample_period = option_period;
    ModelLoadError error;
    if (load_model(file, sample_period, table, error))
        check_loaded(table, sample_period);
    else if (error.line < 1 || error.message[0] == '\0')
        std::abort();
    std::fclose(file);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    load_with_period(data, size, 0.0f);
    load_with_period(data, size, 0.5f);
    return 0;
}
