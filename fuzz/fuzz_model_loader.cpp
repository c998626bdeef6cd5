// Feeds arbitrary bytes to the model loader, from memory and through a pipe:
// it must finish, never read or write out of bounds, accept only tables it can
// simulate, and load a pipe exactly as it loads the same bytes from a file.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/model_file.h"
#include "pipe_input.h"

namespace {
// Inputs up to this size also go through a pipe, whose buffer takes them
// whole.
constexpr size_t MAX_PIPED_SIZE = 65536;

struct Load {
    bool loaded = false;
    float sample_period = 0.0f;
    CompartmentTable table;
    ModelLoadError error;
};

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

Load load_from(FILE* file, float option_period)
{
    Load result;
    result.sample_period = option_period;
    result.loaded = load_model(file, result.sample_period, result.table, result.error);
    std::fclose(file);
    if (result.loaded)
        check_loaded(result.table, result.sample_period);
    else if (result.error.line < 1 || result.error.message[0] == '\0')
        std::abort();
    return result;
}

bool same_load(const Load& a, const Load& b)
{
    if (a.loaded != b.loaded || a.sample_period != b.sample_period || a.error.line != b.error.line
        || std::strcmp(a.error.message, b.error.message) != 0 || a.table.compartment_count != b.table.compartment_count)
        return false;
    for (int i = 0; i < a.table.compartment_count; ++i)
        if (a.table.half_time[i] != b.table.half_time[i] || a.table.m_value[i] != b.table.m_value[i])
            return false;
    return true;
}

void load_with_period(const uint8_t* data, size_t size, float option_period)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr)
        return;
    const Load from_memory = load_from(file, option_period);
    if (size > MAX_PIPED_SIZE)
        return;
    FILE* piped = pipe_holding(data, size);
    if (piped == nullptr)
        return;
    if (!same_load(from_memory, load_from(piped, option_period)))
        std::abort();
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
