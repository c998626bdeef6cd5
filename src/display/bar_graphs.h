// One horizontal bar per compartment at the top of the screen: the percent
// graph (loading as a share of the allowed nitrogen, and the pressure as text)
// and the pressure graph (nitrogen pressure, the part beyond the M-value
// marked). Both switch to a compressed scale, half as many characters per
// unit, while some compartment passes the graph's threshold.
#pragma once

#include "display/bar_scale.h"
#include "display/bar_headers.h"
#include "display/screen_map.h"
#include "model/compartments.h"
#include "state/run_state.h"

// The lengths of one bar row, in characters from BAR_COLUMN.
struct BarRow {
    int length;        // L: characters of the whole bar
    int blank_length;  // B: blank below it, '*' from it on
    int cut_index;     // C: a longer bar shows C characters, then '>'
};

// The loading of compartment i in tenths of a percent, rounded down.
double percent_tenths(const CompartmentTable& table, int i);

// Percent graph row for V tenths of a percent and a value text of
// value_text_length characters, within width columns.
BarRow percent_bar_row(double tenths, BarScale scale, int value_text_length, int width);

// Pressure graph row for a compartment's pressure and M-value (fsw absolute).
BarRow pressure_bar_row(float n2_pressure, float m_value, BarScale scale, int width);

// Number of characters the row draws: the whole bar, or C characters and the
// '>' when it is cut; none when C is negative.
int bar_cells_drawn(const BarRow& row);

// Character j of the bar: ' ' below B, '*' from B on, '>' at the cut.
char bar_cell(const BarRow& row, int j);

// Characters start to start + count - 1 of the bar (bar_cell of each) into
// text, terminated: a run of blanks, a run of '*', the cut's '>'.
void bar_cells_text(const BarRow& row, int start, int count, char* text);

// '>' while the compartment takes up nitrogen, '<' while it gives it off, ' '
// when the pressures differ by less than 1/1000 fsw.
char trend_mark(float inspired_n2, float n2_pressure);

// The width the bars keep within: screen_width, but never wider than the
// screen's screen_columns.
int bar_width(int screen_width, int screen_columns);

// Draw the graph, the number of leading_compartment in reverse video.
void draw_percent_bars(const RunState& run, const CompartmentTable& table, int leading_compartment);
void draw_pressure_bars(const RunState& run, const CompartmentTable& table, const BarHeaders& headers,
                        int leading_compartment);
