#include "reports/table_output.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

constexpr char COLUMN_GAP[] = "  ";
constexpr int MIN_DECIMALS = 1;
constexpr int MAX_DECIMALS = 4;
// A multiple of a step shown with d decimals is exact when step x 10^d lies
// this close to a whole number.
constexpr double WHOLE_TOLERANCE = 1e-6;

int column_width(const OutputColumn& column)
{
    const int title_width = static_cast<int>(std::strlen(column.title));
    return column.width > title_width ? column.width : title_width;
}

bool needs_quotes(const char* cell)
{
    const std::size_t length = std::strlen(cell);
    if (length == 0)
        return false;
    return std::strpbrk(cell, ",\"\r\n") != nullptr || cell[0] == ' ' || cell[length - 1] == ' ';
}

void write_csv_cell(FILE* file, const char* cell)
{
    if (!needs_quotes(cell)) {
        std::fputs(cell, file);
        return;
    }
    std::fputc('"', file);
    for (const char* c = cell; *c != '\0'; ++c) {
        if (*c == '"')
            std::fputc('"', file);
        std::fputc(*c, file);
    }
    std::fputc('"', file);
}

// Appends one cell of aligned text to line at used, never past its end.
void append_text_cell(char* line, std::size_t size, std::size_t& used, const OutputColumn& column, const char* cell,
                      bool first)
{
    const int width = column_width(column);
    const int written = std::snprintf(line + used, size - used, column.left_aligned ? "%s%-*s" : "%s%*s",
                                      first ? "" : COLUMN_GAP, width, cell);
    if (written > 0)
        used = std::min(size - 1, used + static_cast<std::size_t>(written));
}

}  // namespace

void write_table_row(const TableOutput& output, const char* const* cells)
{
    const int count = output.column_count < MAX_OUTPUT_COLUMNS ? output.column_count : MAX_OUTPUT_COLUMNS;
    if (output.csv) {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                std::fputc(',', output.file);
            write_csv_cell(output.file, cells[i]);
        }
        std::fputc('\n', output.file);
        return;
    }
    // Plain text: the cells padded to their columns, without blanks at the
    // end of the line.
    char line[MAX_OUTPUT_COLUMNS * (CELL_SIZE + sizeof COLUMN_GAP)];
    std::size_t used = 0;
    line[0] = '\0';
    for (int i = 0; i < count; ++i)
        append_text_cell(line, sizeof line, used, output.columns[i], cells[i], i == 0);
    while (used > 0 && line[used - 1] == ' ')
        line[--used] = '\0';
    std::fprintf(output.file, "%s\n", line);
}

void write_table_header(const TableOutput& output)
{
    const char* titles[MAX_OUTPUT_COLUMNS];
    for (int i = 0; i < output.column_count && i < MAX_OUTPUT_COLUMNS; ++i)
        titles[i] = output.columns[i].title;
    write_table_row(output, titles);
}

void format_cell(char (&cell)[CELL_SIZE], const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(cell, sizeof cell, format, arguments);
    va_end(arguments);
}

int decimals_for(double step)
{
    double scaled = std::fabs(step) * std::pow(10.0, MIN_DECIMALS);
    for (int decimals = MIN_DECIMALS; decimals < MAX_DECIMALS; ++decimals) {
        if (std::fabs(scaled - std::round(scaled)) <= WHOLE_TOLERANCE * (scaled > 1.0 ? scaled : 1.0))
            return decimals;
        scaled *= 10.0;
    }
    return MAX_DECIMALS;
}
