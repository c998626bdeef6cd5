#include "display/terminal.h"

#include <curses.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool screen_open = false;

bool on_screen(int row, int column)
{
    return row >= 0 && row < LINES && column >= 0 && column < COLS;
}
}  // namespace

void open_screen()
{
    // LINES and COLUMNS in the environment would override the terminal's
    // size in curses; the program has read them as its own settings already.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    initscr();
    screen_open = true;
    cbreak();
    noecho();
    // Finish every refresh even when keys are waiting: the poll reads them
    // one per sample, and the screen must show each sample meanwhile.
    typeahead(-1);
    nodelay(stdscr, TRUE);
    keypad(stdscr, TRUE);
}

void close_screen()
{
    if (!screen_open)
        return;
    screen_open = false;
    endwin();
}

void exit_program(int status)
{
    close_screen();
    std::exit(status);
}

void exit_with_error(const char* format, ...)
{
    close_screen();
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::exit(1);
}

int screen_rows()
{
    return LINES;
}

int screen_columns()
{
    return COLS;
}

void put_text(int row, int column, const char* text)
{
    if (!on_screen(row, column))
        return;
    mvaddnstr(row, column, text, COLS - column);
}

void put_styled_text(int row, int column, const char* text, TextStyle style)
{
    const attr_t attributes = style == TextStyle::normal ? A_NORMAL
        : style == TextStyle::reverse                    ? A_REVERSE
                                                         : (A_UNDERLINE | A_REVERSE);
    attron(attributes);
    put_text(row, column, text);
    attroff(attributes);
}

void clear_from(int row, int column)
{
    if (!on_screen(row, column))
        return;
    move(row, column);
    clrtoeol();
}

bool read_reply(char* reply, int capacity)
{
    nodelay(stdscr, FALSE);
    echo();
    refresh();
    // Read no further than the end of the row, so that the echo never wraps
    // onto the rows below.
    const int room = getmaxx(stdscr) - getcurx(stdscr) - 1;
    const int limit = room < 1 ? 1 : (room < capacity - 1 ? room : capacity - 1);
    // A resized window interrupts the read with what was typed so far: go on
    // reading after it until Enter.
    int result = getnstr(reply, limit);
    while (result == KEY_RESIZE) {
        const int length = static_cast<int>(std::strlen(reply));
        if (length >= limit)
            break;
        result = getnstr(reply + length, limit - length);
    }
    noecho();
    nodelay(stdscr, TRUE);
    if (result == ERR) {
        reply[0] = '\0';
        return false;
    }
    return true;
}

void poll_keys_without_waiting()
{
    nodelay(stdscr, TRUE);
}

int poll_key()
{
    const int key = getch();
    switch (key) {
    case ERR:
        return NO_KEY;
    case KEY_UP:
        return ARROW_UP_KEY;
    case KEY_DOWN:
        return ARROW_DOWN_KEY;
    default:
        return key;
    }
}

void refresh_screen()
{
    refresh();
}
