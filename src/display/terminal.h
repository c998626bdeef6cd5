// The curses screen: opening it in the input modes the program needs, texts
// that never run past the last column, the key poll and the line editing of
// the prompts, and a way out that always gives the terminal back, from a
// signal handler too. The only unit that talks to curses: the rest of the
// program sees the terminal through these calls.
#pragma once

#include <cstddef>

#include "common/program_end.h"
#include "state/run_keys.h"

// poll_key reports a character code, or one of the codes of state/run_keys.h
// (other function keys come through as curses codes, which no key handling
// acts on).

// Characters a reply can always hold, however narrow the window: enough for
// any depth the simulator takes, with a sign and one decimal.
constexpr int MIN_REPLY_CHARACTERS = 8;

// How a text is shown.
enum class TextStyle {
    normal,
    reverse,            // reverse video
    underline_reverse,  // underlined and reverse video together: the bars
};

// Checks, before the screen opens, that the screen can be shown at all:
// standard output and standard input are terminals, and the terminal type
// (TERM) is known and can address the cursor. Otherwise false, with the reason
// as a one-line message (no new line) in reason.
bool terminal_can_show_screen(char* reason, std::size_t capacity);

// Opens the screen on the terminal's real size (LINES and COLUMNS in the
// environment are the program's own settings, not the screen's), with key
// presses seen without Enter, no echo, keypad and nodelay on. The terminal's
// modes as they were before are kept for the way out.
void open_screen();

// Gives the terminal back if the screen is open; safe to call more than once.
void close_screen();

// The way out at the top of the program: gives the terminal back if the
// screen is open, writes end's message to standard error, and returns the
// exit status.
int end_program(const ProgramEnd& end);

// The terminal's size as the system reports it, before the screen opens;
// false when it cannot tell.
bool terminal_size(int& row_count, int& column_count);

// For signal handlers, async-signal-safe: gives the terminal back as it was
// before the screen opened (modes, normal screen, visible cursor, output
// started again if it was stopped) when the screen is open; nothing otherwise.
void leave_screen_from_signal();
// For signal handlers, async-signal-safe: takes the terminal again after
// leave_screen_from_signal, when the program goes on after a suspension, and
// asks for a repaint of the whole screen (take_repaint_request).
void resume_screen_from_signal();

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

// Starts a repaint of the whole screen at its current size: every cell is
// cleared, and the next refresh draws every cell again whatever the terminal
// is thought to show.
void begin_repaint();

// True once after the window has changed size or the program has come back
// from a suspension: the whole screen must be drawn again.
bool take_repaint_request();

// Whether a key poll or a prompt has found the terminal's input gone
// (hang-up, end of file): no key can come any more.
bool input_closed();

enum class ReplyResult {
    entered,       // Enter ended the reply
    repaint,       // the screen must be drawn again; the reply typed so far is kept
    input_closed,  // the terminal's input has gone
};

// Lets the user type a reply at row, column and waits for Enter. What reply
// holds already is shown and can be added to or erased; the reply holds at
// most capacity - 1 characters, and no more than fit before the end of the
// row while the window is wide enough for MIN_REPLY_CHARACTERS. The echo
// never runs past the end of the row. Key reads wait only while it waits.
// Signal keys (Ctrl-C, Ctrl-\, Ctrl-Z) act as anywhere else. Keys held for
// the poll belonged to the leg that ended and are dropped.
ReplyResult read_reply(int row, int column, char* reply, int capacity);

// Waits for a key after a notice: Enter only takes the notice away, any other
// key is kept for the reply that follows. entered once a key has come.
ReplyResult wait_after_notice();

// Key reads return at once from now on (the prompts wait only while they read).
void poll_keys_without_waiting();

// One key press if one is waiting, else NO_KEY; the arrow keys as
// ARROW_UP_KEY and ARROW_DOWN_KEY. A change of the window's size and the end
// of the terminal's input are kept for take_repaint_request and input_closed.
// Keys held for the poll come first, in the order they were held.
int poll_key();

// wait_for_key_press without a time limit.
constexpr int WAIT_WITHOUT_LIMIT = -1;

// Waits up to milliseconds for one key press, sleeping meanwhile (no CPU is
// used while no key comes); the keys as poll_key gives them. NO_KEY when none
// came in time, or when a signal or a change of the window's size ended the
// wait early (the change is kept for take_repaint_request); INPUT_CLOSED when
// the terminal's input has gone. Keys held for the poll are not read here.
int wait_for_key_press(int milliseconds);

// Capacity of the keys held for the poll.
constexpr int MAX_HELD_KEYS = 64;

// Holds key for a later poll_key, after those held before it. A key beyond
// MAX_HELD_KEYS is dropped.
void hold_key_for_poll(int key);

// Whether keys are held for the poll.
bool keys_held_for_poll();

// Sends what changed on the screen to the terminal.
void refresh_screen();
