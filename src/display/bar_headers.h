// The scale headers of the bar graphs: the percent headers, fixed, and the
// pressure headers, built once the display unit is known.
#pragma once

#include "display/bar_scale.h"
#include "state/depth_units.h"

// Scale headers of the percent graph: ten cells of four columns, the '|' of
// cell k in column 9 + 4k of the screen.
inline constexpr HeaderText percent_header_100 = percent_scale_header(NORMAL_SCALE);
inline constexpr HeaderText percent_header_200 = percent_scale_header(COMPRESSED_SCALE);
// The same of the VPM-B bubble model, whose bars count against the tension
// the nuclei allow.
inline constexpr HeaderText bubble_header_100 = percent_scale_header(NORMAL_SCALE, "  % VPM-B allowed");
inline constexpr HeaderText bubble_header_200 = percent_scale_header(COMPRESSED_SCALE, "  % VPM-B allowed");

// Scale headers of the pressure graph, built once the display unit is known.
struct BarHeaders {
    char pressure_header_10[HEADER_SIZE] = "";  // cells of the normal scale's fsw in display units
    char pressure_header_20[HEADER_SIZE] = "";  // cells of the compressed scale's fsw in display units
};

// Builds both pressure headers from the unit: cell k reads k times the
// scale's fsw per cell times the factor, truncated toward zero.
void build_pressure_headers(const DepthUnits& units, BarHeaders& headers);
