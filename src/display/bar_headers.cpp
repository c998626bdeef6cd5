#include "display/bar_headers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/screen_map.h"

namespace {

// Appends formatted text to a header, never past its capacity.
void append_text(char (&header)[HEADER_SIZE], const char* text)
{
    const std::size_t used = std::strlen(header);
    std::snprintf(header + used, sizeof header - used, "%s", text);
}

void append_cell(char (&header)[HEADER_SIZE], BarScale scale, int cell, float factor)
{
    char text[LINE_BUFFER_SIZE];
    const double value = static_cast<double>(scale.units_per_cell * cell) * factor;
    std::snprintf(text, sizeof text, "%3d|", saturate_to_int(std::trunc(value)));
    append_text(header, text);
}

}  // namespace

void build_pressure_headers(const DepthUnits& units, BarHeaders& headers)
{
    for (int cell = 1; cell <= HEADER_CELLS; ++cell) {
        append_cell(headers.pressure_header_10, NORMAL_SCALE, cell, units.factor);
        append_cell(headers.pressure_header_20, COMPRESSED_SCALE, cell, units.factor);
    }
    char text[LINE_BUFFER_SIZE];
    std::snprintf(text, sizeof text, "  %s sea water abs.", units.name);
    append_text(headers.pressure_header_10, text);
    append_text(headers.pressure_header_20, text);
}
