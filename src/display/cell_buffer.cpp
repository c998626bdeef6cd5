#include "display/cell_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Cells compared at once where a row has not changed (most of every row):
// one comparison of their bytes in place of one a cell.
constexpr int SKIPPED_CELLS = 8;

constexpr unsigned FIRST_PLAIN = ' ';
constexpr unsigned LAST_PLAIN = '~';
constexpr unsigned PLAIN_SPAN = LAST_PLAIN - FIRST_PLAIN;

void mark_drawn(CellBuffer& buffer, int row, int first, int last)
{
    if (first < buffer.first_drawn[row])
        buffer.first_drawn[row] = first;
    if (last > buffer.last_drawn[row])
        buffer.last_drawn[row] = last;
    buffer.pending = true;
}

void mark_nothing_drawn(CellBuffer& buffer)
{
    for (int row = 0; row < MAX_BUFFERED_ROWS; ++row) {
        buffer.first_drawn[row] = MAX_BUFFERED_COLUMNS;
        buffer.last_drawn[row] = -1;
    }
    buffer.pending = false;
}

// Hands over row's cells first..last: each run that differs from what curses
// holds, or all of them when that is not known.
void hand_over_row(CellBuffer& buffer, int row, int first, int last, CellWriter write, void* context)
{
    const ScreenCell* drawn = buffer.drawn[row];
    ScreenCell* handed = buffer.handed[row];
    if (!buffer.handed_known) {
        write(context, row, first, drawn + first, last - first + 1);
        for (int column = first; column <= last; ++column)
            handed[column] = drawn[column];
        return;
    }
    int column = first;
    while (column <= last) {
        if (column + SKIPPED_CELLS <= last + 1
            && std::memcmp(drawn + column, handed + column, sizeof(ScreenCell) * SKIPPED_CELLS) == 0) {
            column += SKIPPED_CELLS;
            continue;
        }
        if (drawn[column] == handed[column]) {
            ++column;
            continue;
        }
        const int start = column;
        while (column <= last && drawn[column] != handed[column]) {
            handed[column] = drawn[column];
            ++column;
        }
        write(context, row, start, drawn + start, column - start);
    }
}

}  // namespace

bool fits_cell_buffer(int row_count, int column_count)
{
    return row_count > 0 && column_count > 0 && row_count <= MAX_BUFFERED_ROWS && column_count <= MAX_BUFFERED_COLUMNS;
}

void reset_cells(CellBuffer& buffer, int row_count, int column_count, ScreenCell blank, CursorPlace cursor)
{
    buffer.row_count = row_count;
    buffer.column_count = column_count;
    for (int row = 0; row < row_count; ++row) {
        for (int column = 0; column < column_count; ++column) {
            buffer.drawn[row][column] = blank;
            buffer.handed[row][column] = blank;
        }
    }
    buffer.handed_known = true;
    buffer.cursor = cursor;
    mark_nothing_drawn(buffer);
}

void resize_cells(CellBuffer& buffer, int row_count, int column_count)
{
    buffer.row_count = row_count;
    buffer.column_count = column_count;
    buffer.handed_known = false;
}

bool put_cells(CellBuffer& buffer, int row, int column, const char* text, ScreenCell attributes)
{
    // The caller puts text only where the buffer has cells (row and column
    // on the screen), so the row from column on is within drawn.
    ScreenCell* cells = buffer.drawn[row] + column;
    const int room = buffer.column_count - column;
    int length = 0;
    // One comparison a character finds both the text's end and a character
    // that is not plain: the terminating zero is below the plain range too.
    for (; length < room; ++length) {
        const unsigned character = static_cast<unsigned char>(text[length]);
        if (character - FIRST_PLAIN > PLAIN_SPAN)
            break;
        cells[length] = character | attributes;
    }
    if (length > 0)
        mark_drawn(buffer, row, column, column + length - 1);
    else
        buffer.pending = true;
    if (length < room && text[length] != '\0')
        return false;
    const int end = column + length;
    if (end < buffer.column_count)
        buffer.cursor = {row, end};
    else if (row + 1 < buffer.row_count)
        buffer.cursor = {row + 1, 0};
    else
        buffer.cursor = {row, buffer.column_count - 1};
    return true;
}

void clear_cells(CellBuffer& buffer, int row, int column, ScreenCell blank)
{
    std::fill(buffer.drawn[row] + column, buffer.drawn[row] + buffer.column_count, blank);
    mark_drawn(buffer, row, column, buffer.column_count - 1);
    buffer.cursor = {row, column};
}

bool hand_over_cells(CellBuffer& buffer, CellWriter write, void* context)
{
    if (!buffer.pending)
        return false;
    for (int row = 0; row < buffer.row_count; ++row) {
        if (buffer.first_drawn[row] > buffer.last_drawn[row])
            continue;
        hand_over_row(buffer, row, buffer.first_drawn[row], buffer.last_drawn[row], write, context);
        buffer.first_drawn[row] = MAX_BUFFERED_COLUMNS;
        buffer.last_drawn[row] = -1;
    }
    buffer.pending = false;
    return true;
}
