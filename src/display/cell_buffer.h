// The screen as the panels have drawn it, kept as cells between one handing
// to curses and the next, so that curses is handed only the cells that have
// changed since it last took them.
//
// Each sample redraws every panel: most of its texts are the ones the sample
// before drew, and a bar row is cleared and drawn again whole for the one
// figure that changed. Drawn through curses one character at a time, that
// costs more than the simulation; drawn here it is a copy into an array, and
// the handing over writes into curses only the cells that differ from what it
// holds. What curses holds when it refreshes, cell for cell, and where its
// cursor stands are the same as if every text had been drawn through it, so
// the terminal gets the same bytes.
//
// This unit knows nothing of curses: the cells are curses's cells (a
// character and its attributes) as the caller makes them, and the handing
// over calls back with each run of cells to write.
#pragma once

#include <cstdint>

// A character and its attributes, as the caller's screen library keeps them.
using ScreenCell = uint32_t;

// Largest screen kept as cells; a larger one is drawn through curses
// directly.
constexpr int MAX_BUFFERED_ROWS = 128;
constexpr int MAX_BUFFERED_COLUMNS = 256;

struct CursorPlace {
    int row = 0;
    int column = 0;
};

struct CellBuffer {
    int row_count = 0;  // the screen's size, which the texts are cut to
    int column_count = 0;
    ScreenCell drawn[MAX_BUFFERED_ROWS][MAX_BUFFERED_COLUMNS];   // as the panels drew them
    ScreenCell handed[MAX_BUFFERED_ROWS][MAX_BUFFERED_COLUMNS];  // as curses holds them
    // Whether handed is what curses holds (not after the screen's size
    // changed under it): when not, every cell drawn is handed over.
    bool handed_known = false;
    // The columns drawn in each row since the last handing over: from
    // first_drawn to last_drawn, none when first_drawn > last_drawn.
    int first_drawn[MAX_BUFFERED_ROWS];
    int last_drawn[MAX_BUFFERED_ROWS];
    // Something was drawn since the last handing over (an empty text too:
    // it moves the cursor).
    bool pending = false;
    // Where curses's cursor stands once what was drawn is handed over.
    CursorPlace cursor;
};

// Whether a screen of row_count x column_count can be kept as cells.
bool fits_cell_buffer(int row_count, int column_count);

// A screen of row_count x column_count (fitting the buffer) holding blank in
// every cell, curses's cursor at cursor, nothing drawn since.
void reset_cells(CellBuffer& buffer, int row_count, int column_count, ScreenCell blank, CursorPlace cursor);

// The screen's size changed under what curses holds: the texts are cut to
// the new size, and every cell drawn from now on is handed over.
void resize_cells(CellBuffer& buffer, int row_count, int column_count);

// Draws text at row and column, on the screen, each character with
// attributes, cut at the end of the row; the cursor stands after it, as
// curses leaves it: past the row's last column it wraps to the next row's
// first, and on the last row stays in its last column. Only plain text
// (printable ASCII) is drawn in cells, a character a cell: at a character
// that is not, put_cells stops, having drawn the ones before it as curses
// draws them, and returns false for the caller to draw the whole text
// through curses.
bool put_cells(CellBuffer& buffer, int row, int column, const char* text, ScreenCell attributes);

// Clears row from column (on the screen) to its end with blank; the cursor
// stands at column.
void clear_cells(CellBuffer& buffer, int row, int column, ScreenCell blank);

// Writes count cells at row and column into the screen library.
using CellWriter = void (*)(void* context, int row, int column, const ScreenCell* cells, int count);

// Hands over what was drawn since the last time: each run of cells drawn
// that differs from what curses holds (every cell drawn when that is not
// known) through write. Returns whether anything was drawn, in which case
// the caller moves curses's cursor to buffer.cursor.
bool hand_over_cells(CellBuffer& buffer, CellWriter write, void* context);
