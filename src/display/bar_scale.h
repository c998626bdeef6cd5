// The scales of the bar graphs, from one definition: the bar region's first
// FULL_SCALE_CHARS characters stand for full scale, and the header above it
// divides them into HEADER_CELLS cells of CHARS_PER_HEADER_CELL characters,
// cell k reading k times the scale's units per cell. The normal scale is 10 %
// (or 10 fsw) per cell, so full scale is 100 % (100 fsw); the compressed scale
// doubles that.
#pragma once

constexpr int HEADER_CELLS = 10;
constexpr int CHARS_PER_HEADER_CELL = 4;
constexpr int FULL_SCALE_CHARS = HEADER_CELLS * CHARS_PER_HEADER_CELL;
// The percent graph's quantity is the loading in tenths of a percent.
constexpr int TENTHS_PER_PERCENT = 10;
// The percent graph's bars are blank up to this loading, percent.
constexpr int FULL_LOADING_PERCENT = 100;

struct BarScale {
    int units_per_cell;  // percent of the allowance, or fsw absolute, per header cell
};

constexpr BarScale NORMAL_SCALE {10};
constexpr BarScale COMPRESSED_SCALE {20};

// Full scale: percent, or fsw absolute.
constexpr int full_scale(BarScale scale)
{
    return scale.units_per_cell * HEADER_CELLS;
}

// Bar characters per fsw of the pressure graph (0.4 normal, 0.2 compressed).
constexpr double chars_per_fsw(BarScale scale)
{
    return static_cast<double>(FULL_SCALE_CHARS) / full_scale(scale);
}

// Bar characters per tenth of a percent of the percent graph (0.04 normal,
// 0.02 compressed).
constexpr double chars_per_percent_tenth(BarScale scale)
{
    return static_cast<double>(FULL_SCALE_CHARS) / (full_scale(scale) * TENTHS_PER_PERCENT);
}

// Characters of the percent graph's blank part, which ends at full loading
// (40 normal, 20 compressed).
constexpr int full_loading_chars(BarScale scale)
{
    return FULL_SCALE_CHARS * FULL_LOADING_PERCENT / full_scale(scale);
}

// Capacity of a scale header, characters and terminator.
constexpr int HEADER_SIZE = 80;

// A scale header's text.
struct HeaderText {
    char text[HEADER_SIZE];
};

// The percent graph's header: the cells, each "%3d|" of k times the units per
// cell, then the title, "  % Allowed N2".
constexpr HeaderText percent_scale_header(BarScale scale, const char* title_text = "  % Allowed N2")
{
    HeaderText header {};
    int at = 0;
    for (int cell = 1; cell <= HEADER_CELLS; ++cell) {
        const int value = scale.units_per_cell * cell;
        header.text[at++] = value >= 100 ? static_cast<char>('0' + value / 100 % 10) : ' ';
        header.text[at++] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
        header.text[at++] = static_cast<char>('0' + value % 10);
        header.text[at++] = '|';
    }
    for (const char* title = title_text; *title != '\0'; ++title)
        header.text[at++] = *title;
    return header;
}
