// The curses screen: opening it in the input modes the program needs, texts
// that never run past the last column, the key poll, and a way out that always
// gives the terminal back. The only unit that talks to curses: the rest of the
// program sees the terminal through these calls.
#pragma once

// What poll_key reports besides a character code (other function keys come
// through as curses codes, which no key handling acts on).
constexpr int NO_KEY = -1;             // no key was waiting
constexpr int ARROW_UP_KEY = 0x10000;  // beyond every curses key code
constexpr int ARROW_DOWN_KEY = 0x10001;

// How a text is shown.
enum class TextStyle {
    normal,
    reverse,            // reverse video
    underline_reverse,  // underlined and reverse video together: the bars
};

// Opens the screen on the terminal's real size (LINES and COLUMNS in the
// environment are the program's own settings, not the screen's), with key
// presses seen without Enter, no echo outside the prompts, keypad and
// nodelay on.
void open_screen();

// Gives the terminal back if the screen is open; safe to call more than once.
void close_screen();

// Closes the screen, writes out every open stream and ends the program.
[[noreturn]] void exit_program(int status);

// Closes the screen, writes the formatted message to standard error and ends
// the program with status 1.
[[noreturn]] void exit_with_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Rows and columns of the opened screen, as curses sees them now. The panels
// lay out on the size the driver keeps in RunState; the text calls below clip
// to the screen as it is, so that nothing is ever written off it.
int screen_rows();
int screen_columns();

// Writes text at row, column, cut at the last column of the screen so that it
// never wraps onto the next row. Nothing is written off the screen.
void put_text(int row, int column, const char* text);

// The same in the given style; the style is off again afterwards.
void put_styled_text(int row, int column, const char* text, TextStyle style);

// Moves to row, column and clears to the end of the row (when on the screen).
void clear_from(int row, int column);

// Reads a typed reply of at most capacity - 1 characters at the cursor, and no
// more than fit before the end of the row, with echo on and waiting for Enter; nodelay is off only while it waits.
// False when the terminal's input has gone (end of file or a read error).
bool read_reply(char* reply, int capacity);

// Key reads return at once from now on (the prompts wait only while they read).
void poll_keys_without_waiting();

// One key press if one is waiting, else NO_KEY; the arrow keys as
// ARROW_UP_KEY and ARROW_DOWN_KEY.
int poll_key();

// Sends what changed on the screen to the terminal.
void refresh_screen();
