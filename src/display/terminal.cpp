#include "display/terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/cell_buffer.h"

namespace {

// What read_key reports besides keys: the window has changed size, the input
// has gone.
constexpr int REPAINT_KEY = KEY_RESIZE;
constexpr int INPUT_CLOSED_KEY = -2;  // below every key and ERR

bool screen_open = false;

// The texts drawn since curses last took them (see cell_buffer.h), while the
// screen fits the buffer and every text drawn is plain; otherwise (drawing
// directly) each text goes through curses as it is drawn.
CellBuffer drawn_cells;
bool drawing_directly = true;
// What the signal handlers read: whether there is a screen to give back, and
// whether the screen must be drawn again after a suspension.
volatile std::sig_atomic_t screen_open_for_signals = 0;
volatile std::sig_atomic_t repaint_requested = 0;
bool input_gone = false;

// Keys read while a paced sample was held, kept for the polls of the samples
// that follow: a ring of held_count keys from held_first.
int held_keys[MAX_HELD_KEYS];
int held_first = 0;
int held_count = 0;

// The terminal's modes before the screen opened (again after a suspension),
// and the program's modes when it was suspended.
termios shell_modes;
termios program_modes;

// Control sequences written by the signal handlers, taken from terminfo while
// the screen opens, so that the handlers only copy bytes.
constexpr std::size_t CONTROL_TEXT_SIZE = 256;
struct ControlText {
    char bytes[CONTROL_TEXT_SIZE];
    std::size_t length;
};
// Leaving: attributes off, cursor to the last row, cursor visible, keypad
// transmit off, normal screen. The last row changes with the window, so the
// text is rebuilt into the spare of two copies and the handlers read the one
// the index names.
ControlText leave_texts[2];
volatile std::sig_atomic_t leave_index = 0;
// Coming back: the alternate screen and keypad transmit again.
ControlText enter_text;

// How long a prompt waits for a key before it looks for a hang-up or a
// repaint request, milliseconds.
constexpr int PROMPT_WAKE_MS = 100;
// Keys that end, erase or clear a reply besides the terminal's own erase and
// kill characters.
constexpr int KEY_CONTROL_H = 8;
constexpr int KEY_CONTROL_U = 21;
constexpr int KEY_DELETE = 127;
constexpr int FIRST_PRINTABLE = ' ';
constexpr int LAST_PRINTABLE = '~';

bool on_screen(int row, int column)
{
    return row >= 0 && row < LINES && column >= 0 && column < COLS;
}

// The curses attributes a text of style is drawn with.
attr_t attributes_of(TextStyle style)
{
    return style == TextStyle::normal ? A_NORMAL : style == TextStyle::reverse ? A_REVERSE : (A_UNDERLINE | A_REVERSE);
}

// Writes count cells at row and column into stdscr as they are: what
// addnstr would have made of their characters with their attributes on.
void write_cells(void*, int row, int column, const ScreenCell* cells, int count)
{
    chtype text[MAX_BUFFERED_COLUMNS];
    for (int i = 0; i < count; ++i)
        text[i] = static_cast<chtype>(cells[i]);
    mvaddchnstr(row, column, text, count);
}

// Hands the cells drawn since the last time to curses, and puts its cursor
// where the texts left it: before anything of curses's reads the screen
// (a refresh, the refresh of a key read, the end).
void hand_over_drawn_cells()
{
    if (drawing_directly)
        return;
    if (hand_over_cells(drawn_cells, write_cells, nullptr))
        move(drawn_cells.cursor.row, drawn_cells.cursor.column);
}

// Starts the cells afresh from what curses holds after an erase: every cell
// its background, the cursor where it stands. A screen too large for them, or
// a background that is not a plain blank, is drawn directly.
void start_drawn_cells()
{
    const chtype blank = getbkgd(stdscr);
    drawing_directly = !fits_cell_buffer(LINES, COLS) || blank != static_cast<chtype>(' ');
    if (drawing_directly)
        return;
    int row = 0;
    int column = 0;
    getyx(stdscr, row, column);
    reset_cells(drawn_cells, LINES, COLS, static_cast<ScreenCell>(blank), {row, column});
}

// From now on the run draws directly: what was drawn is handed over first.
void draw_directly_from_now()
{
    hand_over_drawn_cells();
    drawing_directly = true;
}

// Whether the next text can be drawn into the cells: the screen's size is
// still the one they were started at (after a change every cell drawn is
// handed over, while it fits). Otherwise what was drawn is handed over and
// the rest of the run draws directly.
bool draws_into_cells()
{
    if (drawing_directly)
        return false;
    if (LINES != drawn_cells.row_count || COLS != drawn_cells.column_count) {
        hand_over_drawn_cells();
        if (fits_cell_buffer(LINES, COLS))
            resize_cells(drawn_cells, LINES, COLS);
        else
            drawing_directly = true;
    }
    return !drawing_directly;
}

bool is_capability(const char* text)
{
    return text != nullptr && text != reinterpret_cast<const char*>(-1);
}

void append_capability(ControlText& text, const char* capability)
{
    if (!is_capability(capability))
        return;
    const std::size_t length = std::strlen(capability);
    if (text.length + length > sizeof text.bytes)
        return;
    std::memcpy(text.bytes + text.length, capability, length);
    text.length += length;
}

void build_leave_text(int last_row)
{
    const int spare = leave_index == 0 ? 1 : 0;
    ControlText& text = leave_texts[spare];
    text.length = 0;
    append_capability(text, tigetstr("sgr0"));
    const char* address = tigetstr("cup");
    if (is_capability(address))
        append_capability(text, tiparm(address, last_row, 0));
    append_capability(text, tigetstr("cnorm"));
    append_capability(text, tigetstr("rmkx"));
    append_capability(text, tigetstr("rmcup"));
    leave_index = spare;
}

void build_enter_text()
{
    enter_text.length = 0;
    append_capability(enter_text, tigetstr("smcup"));
    append_capability(enter_text, tigetstr("smkx"));
}

// write() until every byte is out; for the signal handlers.
void write_all(const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Whether the terminal's input has gone, after a read that brought no key: a
// hang-up shows at once; input that stays readable while two reads in a row
// bring nothing is at its end.
int readable_without_key = 0;
bool input_has_gone()
{
    pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    if (poll(&input, 1, 0) < 0)
        return false;
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return true;
    if ((input.revents & POLLIN) == 0) {
        readable_without_key = 0;
        return false;
    }
    return ++readable_without_key >= 2;
}

// The next key (REPAINT_KEY for a change of the window's size) or
// INPUT_CLOSED_KEY; ERR when nothing came within the window's delay.
int read_key()
{
    hand_over_drawn_cells();
    const int key = getch();
    if (key != ERR) {
        readable_without_key = 0;
        return key;
    }
    if (!input_has_gone())
        return ERR;
    input_gone = true;
    return INPUT_CLOSED_KEY;
}

// A key from read_key as poll_key gives it; a change of the window's size is
// kept for take_repaint_request.
int key_code(int key)
{
    switch (key) {
    case ERR:
    case INPUT_CLOSED_KEY:
        return NO_KEY;
    case REPAINT_KEY:
        repaint_requested = 1;
        return NO_KEY;
    case KEY_UP:
        return ARROW_UP_KEY;
    case KEY_DOWN:
        return ARROW_DOWN_KEY;
    default:
        return key;
    }
}

// Waits for a key with nodelay off, waking up regularly for hang-ups and
// repaint requests.
int wait_for_key()
{
    timeout(PROMPT_WAKE_MS);
    int key;
    do {
        key = take_repaint_request() ? REPAINT_KEY : read_key();
    } while (key == ERR);
    nodelay(stdscr, TRUE);
    return key;
}

bool is_enter(int key)
{
    return key == '\n' || key == '\r' || key == KEY_ENTER;
}

bool is_erase(int key)
{
    return key == KEY_BACKSPACE || key == KEY_LEFT || key == KEY_DELETE || key == KEY_CONTROL_H || key == erasechar();
}

bool is_kill(int key)
{
    return key == KEY_CONTROL_U || key == killchar();
}

// The longest reply at column: up to the last column but one (the cursor
// stands after the reply), never fewer than MIN_REPLY_CHARACTERS.
int reply_limit(int column, int capacity)
{
    const int room = COLS - column - 1;
    const int limit = room < MIN_REPLY_CHARACTERS ? MIN_REPLY_CHARACTERS : room;
    return limit < capacity - 1 ? limit : capacity - 1;
}

void show_reply(int row, int column, const char* reply, int length)
{
    clear_from(row, column);
    put_text(row, column, reply);
    const int cursor_column = column + length < COLS ? column + length : COLS - 1;
    hand_over_drawn_cells();
    if (on_screen(row, cursor_column))
        move(row, cursor_column);
    refresh();
}

}  // namespace

bool terminal_can_show_screen(char* reason, std::size_t capacity)
{
    if (isatty(STDOUT_FILENO) == 0) {
        std::snprintf(reason, capacity,
                      "decosim: standard output is not a terminal (for plans without a screen use --plan or --batch)");
        return false;
    }
    if (isatty(STDIN_FILENO) == 0) {
        std::snprintf(reason, capacity, "decosim: standard input is not a terminal");
        return false;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || type[0] == '\0') {
        std::snprintf(reason, capacity, "decosim: needs a terminal with cursor addressing (TERM is not set)");
        return false;
    }
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        if (error == 1)
            std::snprintf(reason, capacity, "decosim: needs a terminal with cursor addressing (TERM=%s)", type);
        else
            std::snprintf(reason, capacity, "decosim: unknown terminal type (TERM=%s)", type);
        return false;
    }
    const bool addressable = is_capability(tigetstr("cup"));
    del_curterm(cur_term);
    if (!addressable) {
        std::snprintf(reason, capacity, "decosim: needs a terminal with cursor addressing (TERM=%s)", type);
        return false;
    }
    return true;
}

void open_screen()
{
    // LINES and COLUMNS in the environment would override the terminal's
    // size in curses; the program has read them as its own settings already.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    tcgetattr(STDOUT_FILENO, &shell_modes);
    initscr();
    screen_open = true;
    cbreak();
    noecho();
    // Finish every refresh even when keys are waiting: the poll reads them
    // one per sample, and the screen must show each sample meanwhile.
    typeahead(-1);
    nodelay(stdscr, TRUE);
    keypad(stdscr, TRUE);
    start_drawn_cells();
    build_leave_text(LINES - 1);
    build_enter_text();
    screen_open_for_signals = 1;
}

void close_screen()
{
    if (!screen_open)
        return;
    screen_open = false;
    hand_over_drawn_cells();
    drawing_directly = true;
    endwin();
    screen_open_for_signals = 0;
}

int end_program(const ProgramEnd& end)
{
    close_screen();
    if (end.message[0] != '\0')
        std::fputs(end.message, stderr);
    return end.exit_status;
}

bool terminal_size(int& row_count, int& column_count)
{
    struct winsize size { };
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    row_count = size.ws_row;
    column_count = size.ws_col;
    return true;
}

void leave_screen_from_signal()
{
    if (screen_open_for_signals == 0)
        return;
    tcgetattr(STDOUT_FILENO, &program_modes);
    // Output stopped with Ctrl-S would hold the way out until Ctrl-Q: turning
    // the start/stop keys off starts it again (and TCOON what tcflow stopped).
    termios restart = program_modes;
    restart.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDOUT_FILENO, TCSANOW, &restart);
    tcflow(STDOUT_FILENO, TCOON);
    tcsetattr(STDOUT_FILENO, TCSANOW, &shell_modes);
    const ControlText& text = leave_texts[leave_index];
    write_all(text.bytes, text.length);
}

void resume_screen_from_signal()
{
    if (screen_open_for_signals == 0)
        return;
    // Modes set in the shell while the program was suspended are the ones to
    // give back at the end.
    tcgetattr(STDOUT_FILENO, &shell_modes);
    tcsetattr(STDOUT_FILENO, TCSANOW, &program_modes);
    write_all(enter_text.bytes, enter_text.length);
    repaint_requested = 1;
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
    put_styled_text(row, column, text, TextStyle::normal);
}

void put_styled_text(int row, int column, const char* text, TextStyle style)
{
    if (!on_screen(row, column))
        return;
    const attr_t attributes = attributes_of(style);
    if (draws_into_cells()) {
        if (put_cells(drawn_cells, row, column, text, static_cast<ScreenCell>(attributes)))
            return;
        // A text that is not plain: curses draws it, and every text after it.
        draw_directly_from_now();
    }
    attron(attributes);
    mvaddnstr(row, column, text, COLS - column);
    attroff(attributes);
}

void clear_from(int row, int column)
{
    if (!on_screen(row, column))
        return;
    if (draws_into_cells()) {
        clear_cells(drawn_cells, row, column, static_cast<ScreenCell>(getbkgd(stdscr)));
        return;
    }
    move(row, column);
    clrtoeol();
}

void begin_repaint()
{
    hand_over_drawn_cells();
    erase();
    clearok(curscr, TRUE);
    start_drawn_cells();
    build_leave_text(LINES - 1);
}

bool take_repaint_request()
{
    if (repaint_requested == 0)
        return false;
    repaint_requested = 0;
    return true;
}

bool input_closed()
{
    return input_gone;
}

void poll_keys_without_waiting()
{
    nodelay(stdscr, TRUE);
}

int poll_key()
{
    if (held_count > 0) {
        const int key = held_keys[held_first];
        held_first = (held_first + 1) % MAX_HELD_KEYS;
        --held_count;
        return key;
    }
    return key_code(read_key());
}

int wait_for_key_press(int milliseconds)
{
    nodelay(stdscr, TRUE);
    int key = read_key();
    if (key == ERR) {
        pollfd input {};
        input.fd = STDIN_FILENO;
        input.events = POLLIN;
        if (poll(&input, 1, milliseconds < 0 ? -1 : milliseconds) <= 0)
            return NO_KEY;
        key = read_key();
    }
    return key == INPUT_CLOSED_KEY ? INPUT_CLOSED : key_code(key);
}

void hold_key_for_poll(int key)
{
    if (held_count == MAX_HELD_KEYS)
        return;
    held_keys[(held_first + held_count) % MAX_HELD_KEYS] = key;
    ++held_count;
}

bool keys_held_for_poll()
{
    return held_count > 0;
}

void refresh_screen()
{
    hand_over_drawn_cells();
    refresh();
}

ReplyResult read_reply(int row, int column, char* reply, int capacity)
{
    held_count = 0;
    int length = static_cast<int>(std::strlen(reply));
    for (;;) {
        show_reply(row, column, reply, length);
        const int key = wait_for_key();
        if (key == REPAINT_KEY)
            return ReplyResult::repaint;
        if (key == INPUT_CLOSED_KEY)
            return ReplyResult::input_closed;
        if (is_enter(key))
            return ReplyResult::entered;
        if (is_erase(key)) {
            if (length > 0)
                reply[--length] = '\0';
        } else if (is_kill(key)) {
            length = 0;
            reply[0] = '\0';
        } else if (key >= FIRST_PRINTABLE && key <= LAST_PRINTABLE && length < reply_limit(column, capacity)) {
            reply[length++] = static_cast<char>(key);
            reply[length] = '\0';
        }
    }
}

ReplyResult wait_after_notice()
{
    hand_over_drawn_cells();
    refresh();
    const int key = wait_for_key();
    if (key == REPAINT_KEY)
        return ReplyResult::repaint;
    if (key == INPUT_CLOSED_KEY)
        return ReplyResult::input_closed;
    if (!is_enter(key))
        ungetch(key);
    return ReplyResult::entered;
}
