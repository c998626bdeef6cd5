// Drives a program inside a pseudo-terminal and keeps an emulated screen of
// what it draws, so tests can look at cells, attributes and the cursor the way
// a user at a terminal would.
//
// The child runs with TERM=xterm (unless the options say otherwise) and the
// screen is emulated by libvterm. Every wait keeps draining the child's output,
// so a child that writes a lot never blocks on a full pty.

#ifndef DECOSIM_TESTS_TERMINAL_SESSION_H
#define DECOSIM_TESTS_TERMINAL_SESSION_H

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

struct CellAttributes {
    bool reverse = false;
    bool underline = false;
    bool bold = false;
};

struct SessionOptions {
    std::string program;                                               // path of the executable (no PATH search)
    std::vector<std::string> arguments;                                // argv[1..]
    std::vector<std::pair<std::string, std::string>> set_environment;  // set in the child
    std::vector<std::string> unset_environment;                        // removed in the child (e.g. "LINES")
    int rows = 25;
    int columns = 80;
    std::string working_directory;  // empty: inherit
};

// Terminal type given to the child unless SessionOptions sets or unsets TERM.
inline constexpr const char* kSessionTerminalType = "xterm";

class TerminalSession {
public:
    // Starts the program on a new pty of the requested size. The child inherits
    // this process's environment minus LINES and COLUMNS, with TERM set to
    // kSessionTerminalType; set_environment and unset_environment are applied on
    // top. Throws std::system_error if the pty cannot be created or the program
    // cannot be executed, std::invalid_argument for a non-positive size.
    explicit TerminalSession(const SessionOptions& options);
    // Kills the child with SIGKILL if it has not been reaped yet and closes the pty.
    ~TerminalSession();

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Waits until `text` appears on a single row of the screen.
    bool wait_for_text(const std::string& text, int timeout_ms = 5000);
    // Waits until the cells starting at (row, column) read `text` (one column per
    // UTF-8 code point). Rows and columns count from 0.
    bool wait_for_text_at(int row, int column, const std::string& text, int timeout_ms = 5000);
    // Waits until `condition` holds, reading output between checks.
    bool wait_until(const std::function<bool()>& condition, int timeout_ms = 5000);

    // Sends raw bytes to the child as keyboard input. Output is drained while
    // the pty is full; throws std::runtime_error if the bytes cannot be
    // delivered within write_timeout_ms or the child has closed the terminal.
    void type(const std::string& bytes, int write_timeout_ms = 5000);

    // Reads output until none has arrived for quiet_ms. Gives up after limit_ms
    // of continuous output and then returns false.
    bool pump(int quiet_ms, int limit_ms = 10000);

    // Screen contents as UTF-8; blank cells read as ' ', nothing is trimmed.
    // Throw std::out_of_range for cells outside the screen.
    std::string row_text(int row) const;
    std::string text_at(int row, int column, int length) const;
    CellAttributes attributes_at(int row, int column) const;
    std::string screen_dump() const;  // all rows joined with '\n'

    int cursor_row() const;
    int cursor_column() const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool alternate_screen_active() const { return alternate_screen_active_; }
    // The modes of the terminal's line discipline as the child has set them
    // (echo, canonical input, signal keys...). False once the terminal is
    // closed (hang_up).
    bool terminal_modes(termios& modes) const;
    std::size_t bytes_received() const { return bytes_received_; }

    // Sends a signal to the child; does nothing once the child has been reaped.
    void send_signal(int signal_number);
    // Closes the master side: the child gets SIGHUP and EIO on its terminal.
    // The screen keeps what had been read so far.
    void hang_up();
    // Changes the size of the terminal, as a user resizing the window would:
    // the emulated screen takes the new size and the child gets SIGWINCH.
    void resize(int rows, int columns);
    // Waits for the child to end and returns its exit status, 128 + signal number
    // if a signal killed it, or -1 on timeout. Output is drained meanwhile and
    // after the exit. Once reaped, later calls return the same status at once.
    int wait_exit(int timeout_ms = 5000);

private:
    struct Callbacks;  // libvterm callbacks, defined with the implementation

    void start_child(const SessionOptions& options);
    void create_terminal();
    bool exchange(int timeout_ms);
    std::size_t read_available(std::size_t limit_bytes);
    void write_pending_input();
    bool try_reap(int wait_options);
    void require_cell(int row, int column) const;

    int rows_;
    int columns_;
    pid_t child_pid_ = -1;
    bool child_reaped_ = false;
    int exit_status_ = -1;
    int master_fd_ = -1;
    bool output_closed_ = false;  // the child side of the pty is gone (EIO)
    std::string pending_input_;   // typed bytes and terminal replies not yet written
    std::size_t bytes_received_ = 0;
    bool alternate_screen_active_ = false;
    VTerm* terminal_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

#endif  // DECOSIM_TESTS_TERMINAL_SESSION_H
