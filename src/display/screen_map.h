// Where everything stands on the screen. Rows and columns count from 0, row
// first; n is the number of compartments loaded.
//
//   row 0                      bar-graph scale header from BAR_COLUMN
//   rows 1..n                  compartment number, trend mark, bar
//   row n+1 (extension_row)    empty by default; with -x or -g the gas, the
//                              gradient factors and the ppO2 warning from
//                              STATUS_COLUMN to SETTINGS_LAST_COLUMN
//                              with -r the pace from PACE_COLUMN;
//                              with --cylinder the cylinder breathed from
//                              CYLINDER_COLUMN
//   row n+2, n+3               status lines from STATUS_COLUMN ("NDL  Depth" at 0 on n+3)
//   row n+4 (prompt_row)       "----------", then prompts from STATUS_COLUMN
//   rows n+5 (axis_top_row)..  NDL column, with -x a mark in MOD_MARK_COLUMN
//                              beyond the gas's maximum operating depth,
//                              depth label, profile plot
#pragma once

// Shared capacity of a formatted screen text or a typed reply: 127 characters
// and the terminator.
constexpr int LINE_BUFFER_SIZE = 128;

constexpr int HEADER_ROW = 0;
constexpr int COMPARTMENT_NUMBER_COLUMN = 7;
constexpr int TREND_COLUMN = 9;
constexpr int BAR_COLUMN = 10;         // first column of the header, the bars and the plot
constexpr int STATUS_COLUMN = 15;      // status lines and prompts
constexpr int NDL_COLUMN = 0;          // three characters
constexpr int MOD_MARK_COLUMN = 3;     // with -x: '!' beyond the maximum operating depth
constexpr int DEPTH_LABEL_COLUMN = 4;  // "%5.1f|", the '|' in column 9
constexpr int PLOT_LAST_COLUMN = 70;
// Fields of the extension row drawn with -x and -g: the gas, the gradient
// factors and the ppO2 warning, each from its column to the next field.
constexpr int GAS_COLUMN = STATUS_COLUMN;
constexpr int GRADIENT_COLUMN = 26;
constexpr int PPO2_WARNING_COLUMN = 39;
constexpr int SETTINGS_LAST_COLUMN = 49;
constexpr int PACE_COLUMN = 50;  // with -r: the pace, to the end of the row
// With --cylinder: the pressure left in the cylinder breathed, before the gas
// (a blank between).
constexpr int CYLINDER_COLUMN = 0;

inline int compartment_row(int compartment_index)
{
    return compartment_index + 1;
}
inline int extension_row(int compartment_count)
{
    return compartment_count + 1;
}
inline int status_row(int compartment_count)
{
    return compartment_count + 2;
}
inline int limit_row(int compartment_count)
{
    return compartment_count + 3;
}
inline int prompt_row(int compartment_count)
{
    return compartment_count + 4;
}
inline int axis_top_row(int compartment_count)
{
    return compartment_count + 5;
}
// Rows of the depth axis on a screen of screen_lines rows; 0 when there are none.
inline int axis_row_count(int screen_lines, int compartment_count)
{
    const int rows = screen_lines - axis_top_row(compartment_count);
    return rows > 0 ? rows : 0;
}
// The rows the depth-axis step is chosen for, on a screen of screen_lines
// rows: screen_lines - n - ROWS_ABOVE_AXIS, the rows below the header row, the
// compartments, the empty row, the two status lines and the prompt row. It is
// the depth axis's own rule and counts one row more than axis_row_count.
constexpr int ROWS_ABOVE_AXIS = 4;
inline int axis_step_rows(int screen_lines, int compartment_count)
{
    return screen_lines - compartment_count - ROWS_ABOVE_AXIS;
}
