// Results of the headless modes as rows of cells: plain text aligned in
// columns under a title row, or CSV with a header row.
#pragma once

#include <cstdio>

// Capacity of one cell's text, and of a row's columns.
constexpr int CELL_SIZE = 512;
constexpr int MAX_OUTPUT_COLUMNS = 32;

struct OutputColumn {
    const char* title;
    int width;                  // characters of plain text (the title's length when that is longer)
    bool left_aligned = false;  // text columns; numbers are right-aligned
};

// Where one plan of a day is written: the stream, the form (plain aligned
// text or CSV), and the number of its dive (0: the only dive of the day).
struct PlanOutput {
    FILE* out = nullptr;
    bool csv = false;
    int dive_number = 0;
};

struct TableOutput {
    FILE* file;
    bool csv;  // CSV instead of aligned text
    const OutputColumn* columns;
    int column_count;
};

// The title row (the CSV header row).
void write_table_header(const TableOutput& output);

// One row of column_count (at most MAX_OUTPUT_COLUMNS) cells. CSV quotes a cell that holds a comma, a
// double quote, a line end or a blank at either end, doubling its quotes.
void write_table_row(const TableOutput& output, const char* const* cells);

// Writes format into cell.
void format_cell(char (&cell)[CELL_SIZE], const char* format, ...) __attribute__((format(printf, 2, 3)));

// Decimals needed to show whole multiples of step exactly (to a millionth),
// between 1 and 4: 1 for 1 or 0.5, 2 for 0.25 or 0.01.
int decimals_for(double step);
