// Feeds arbitrary bytes to the profile reader: the unit line, the setting
// lines and then every record until the end or an unreadable one. Each record read must move on,
// so the replay always ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr)
        return 0;
    DepthUnits units;
    read_profile_units(file, units);
    if (std::strlen(units.name) > static_cast<size_t>(MAX_UNIT_NAME))
        std::abort();
    DecoSettings deco;
    ProfileSettingsError error;
    if (!read_profile_settings(file, deco, error)) {
        std::fclose(file);
        return 0;
    }
    if (deco.gas_set && !(deco.gas.oxygen_percent >= AIR_OXYGEN_PERCENT && deco.gas.oxygen_percent <= 100.0))
        std::abort();
    if (deco.gradient_set
        && !(deco.gradient.low_percent >= 1.0 && deco.gradient.low_percent <= deco.gradient.high_percent
             && deco.gradient.high_percent <= 100.0))
        std::abort();
    ProfileRecord record;
    int line = 0;
    size_t records = 0;
    while (read_profile_record(file, record, line) == ProfileRecordResult::record) {
        if (++records > size)
            std::abort();
    }
    std::fclose(file);
    return 0;
}
