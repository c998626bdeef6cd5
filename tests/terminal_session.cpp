/*
 * Runs a program on a pseudo-terminal and mirrors its output in a libvterm screen that callers can
 * query. Construction forks and executes the child first, then builds the emulator; there is no
 * background thread, so output is read only while a call such as a wait, type() or pump() is
 * running. Those calls use exchange(), which feeds the child's output to libvterm and sends queued
 * bytes the other way, typed input and libvterm's replies sharing one queue. The closing of the
 * child's side and the reaping of the child are tracked separately, because either can come first.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Upper bound on what one exchange() reads, so a child that never stops
// writing cannot keep a wait from looking at its deadline or its condition.
constexpr std::size_t kMaxReadPerExchangeBytes = 64 * 1024;
// Upper bound on the drain after the child's exit: a pty holds far less, and
// a grandchild still writing must not keep wait_exit() busy.
constexpr std::size_t kMaxDrainAfterExitBytes = 1024 * 1024;
// Longest wait for the last output of a child that has exited.
constexpr int kDrainAfterExitMs = 2000;
// How often wait_exit() looks for the child's exit while output is quiet.
constexpr int kExitPollIntervalMs = 10;

// Returns 0 only once the deadline has passed, which is why callers can treat 0 as "timed out".
// With 0.3 ms left the result is 1, not 0.
int milliseconds_until(Clock::time_point deadline)
{
    const auto remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero())
        return 0;
    // Round up so a wait never ends a fraction of a millisecond early.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count());
}

// A negative timeout counts as zero, giving a deadline that has already been reached when it is
// next looked at.
Clock::time_point deadline_after(int timeout_ms)
{
    return Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
}

// Cuts at the first '=', so "A=b=c" gives "A". An entry without '=' is returned whole, because
// substr() accepts npos as a length.
std::string variable_name(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The child's environment: ours without LINES and COLUMNS (so ncurses asks the
// pty for its size), TERM set for the emulated terminal, then the options.
std::vector<std::string> compose_environment(const SessionOptions& options)
{
    // Names from both option lists are dropped from the inherited entries, so a variable that is
    // set replaces ours instead of appearing beside it.
    std::vector<std::string> overridden = options.unset_environment;
    for (const auto& [name, value] : options.set_environment)
        overridden.push_back(name);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = variable_name(*entry);
        if (name == "LINES" || name == "COLUMNS" || name == "TERM" || contains(overridden, name))
            continue;
        environment.emplace_back(*entry);
    }
    // The default applies only when neither list names TERM; unsetting it therefore leaves the
    // child with no TERM at all.
    if (!contains(overridden, "TERM"))
        environment.push_back(std::string("TERM=") + kSessionTerminalType);
    // A name in both lists stays unset. LINES and COLUMNS can be set here, since the filter above
    // removes only the inherited ones.
    for (const auto& [name, value] : options.set_environment) {
        if (!contains(options.unset_environment, name))
            environment.push_back(name + "=" + value);
    }
    return environment;
}

// execve() wants NULL-terminated arrays of char*; these point into `strings`,
// which must outlive them.
std::vector<char*> as_c_array(std::vector<std::string>& strings)
{
    // The pointers refer to each string's own buffer, so the strings must not be changed or the
    // vector grown before execve() has used them.
    std::vector<char*> pointers;
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads the current flags first and adds one bit to each set, because F_SETFL and F_SETFD replace
// the whole set.
void set_descriptor_flags(int fd)
{
    const int status_flags = fcntl(fd, F_GETFL);
    const int descriptor_flags = fcntl(fd, F_GETFD);
    if (status_flags < 0 || descriptor_flags < 0 || fcntl(fd, F_SETFL, status_flags | O_NONBLOCK) < 0
        || fcntl(fd, F_SETFD, descriptor_flags | FD_CLOEXEC) < 0)
        throw std::system_error(errno, std::generic_category(), "cannot configure the pty master");
}

// Runs in the forked child, so it sticks to async-signal-safe calls.
[[noreturn]] void exec_child(const char* program, char* const* argv, char* const* envp, const char* working_directory,
                             int error_fd)
{
    // Ignored signals and the blocked mask survive execve(). Without this reset, a child started
    // while we ignore SIGINT would ignore it too, and send_signal(SIGINT) would not end it.
    struct sigaction default_action { };
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        sigaction(signal_number, &default_action, nullptr);  // fails harmlessly for KILL/STOP
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigprocmask(SIG_SETMASK, &no_signals, nullptr);

    // A failed chdir() skips execve(), so the program never runs in the wrong directory, and its
    // errno takes the same way back as that of a failed execve().
    if (working_directory == nullptr || chdir(working_directory) == 0)
        execve(program, argv, envp);

    // Reached only on failure, as a successful execve() does not return. The errno is saved before
    // write() can change it.
    const int error_number = errno;
    ssize_t ignored = write(error_fd, &error_number, sizeof error_number);
    (void)ignored;
    // Unlike exit(), _exit() runs no atexit handlers and flushes no stdio buffers, both of which
    // are copies of the parent's.
    _exit(127);
}

// The leading byte tells the length and each further byte carries six bits. U+00E9 becomes C3 A9
// (0xC0 | 3, 0x80 | 0x29), and U+250C becomes E2 94 8C.
void append_utf8(std::string& text, std::uint32_t code_point)
{
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// Counts the bytes that are not of the form 10xxxxxx, as those only continue a character: "café"
// has five bytes but gives 4.
int count_code_points(const std::string& utf8)
{
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(),
                                          [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// libvterm marks the right half of a double-width character this way.
constexpr std::uint32_t kWideCharacterContinuation = static_cast<std::uint32_t>(-1);

// Does no range check of its own; text_at() and attributes_at() call require_cell() first.
VTermScreenCell cell_at(const VTermScreen* screen, int row, int column)
{
    VTermScreenCell cell {};
    VTermPos position {};
    position.row = row;
    position.col = column;
    vterm_screen_get_cell(screen, position, &cell);
    return cell;
}

// Adds nothing for the right half of a wide character, a space for an empty cell, and otherwise
// the base character with its combining marks. The text of n columns can therefore have more or
// fewer than n code points.
void append_cell_text(std::string& text, const VTermScreenCell& cell)
{
    if (cell.chars[0] == kWideCharacterContinuation)
        return;
    if (cell.chars[0] == 0) {
        text += ' ';
        return;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        append_utf8(text, cell.chars[i]);
}

}  // namespace

// libvterm takes plain function pointers, so these are static and get the session back through
// `user`. Being nested gives them access to its private members.
struct TerminalSession::Callbacks {
    // Answers the terminal sends back (cursor position reports, device
    // attributes) go to the child like typed input.
    static void reply(const char* bytes, std::size_t length, void* user)
    {
        // Only queues the bytes: this runs inside vterm_input_write(), in the middle of
        // read_available(), and exchange() writes the queue out afterwards.
        static_cast<TerminalSession*>(user)->pending_input_.append(bytes, length);
    }

    static int set_property(VTermProp property, VTermValue* value, void* user)
    {
        if (property == VTERM_PROP_ALTSCREEN)
            static_cast<TerminalSession*>(user)->alternate_screen_active_ = value->boolean != 0;
        return 1;  // accepted: libvterm then records the mode and clears the alternate screen
    }
};

// If start_child() throws, the destructor does not run, so start_child() has to release the child
// and the descriptors itself. Output written before create_terminal() waits in the pty until the
// first read.
TerminalSession::TerminalSession(const SessionOptions& options)
    : rows_(options.rows)
    , columns_(options.columns)
{
    if (rows_ <= 0 || columns_ <= 0)
        throw std::invalid_argument("terminal size must be positive");
    start_child(options);
    create_terminal();
}

TerminalSession::~TerminalSession()
{
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows ends soon and leaves
    // no zombie. A child already reaped is skipped, as its pid may belong to another process by
    // now.
    if (!child_reaped_) {
        kill(child_pid_, SIGKILL);
        try_reap(0);
    }
    if (master_fd_ >= 0)
        close(master_fd_);
    // The screen belongs to the terminal and goes with it, so screen_ is not freed separately.
    vterm_free(terminal_);
}

void TerminalSession::start_child(const SessionOptions& options)
{
    // All strings and arrays are built before the fork, because allocating memory in the child is
    // not async-signal-safe. The program path also serves as argv[0].
    std::vector<std::string> argv_strings {options.program};
    argv_strings.insert(argv_strings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = compose_environment(options);
    const std::vector<char*> argv = as_c_array(argv_strings);
    const std::vector<char*> envp = as_c_array(environment);
    const char* working_directory = options.working_directory.empty() ? nullptr : options.working_directory.c_str();

    // The child reports a failed exec through this pipe; it closes unread on success.
    int exec_error_pipe[2];
    // O_CLOEXEC closes the child's write end at the moment execve() succeeds, and the parent sees
    // that as end of file.
    if (pipe2(exec_error_pipe, O_CLOEXEC) < 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");

    // Passing the size to forkpty() means it is in place before the program starts, so even its
    // first size query gets the right answer.
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    child_pid_ = forkpty(&master_fd_, nullptr, nullptr, &size);
    if (child_pid_ < 0) {
        // The close() calls may overwrite errno, so it is kept for the exception.
        const int error_number = errno;
        close(exec_error_pipe[0]);
        close(exec_error_pipe[1]);
        throw std::system_error(error_number, std::generic_category(), "forkpty");
    }
    if (child_pid_ == 0) {
        close(exec_error_pipe[0]);
        exec_child(options.program.c_str(), argv.data(), envp.data(), working_directory, exec_error_pipe[1]);
    }

    // The parent's own write end has to go first, or the read below would never see end of file
    // and would wait forever.
    close(exec_error_pipe[1]);
    int exec_error = 0;
    ssize_t received;
    // Blocks until the exec is decided: 0 bytes mean the program is running, a full int is the
    // errno of the failure. The constructor thus never returns before the program has been
    // started.
    do {
        received = read(exec_error_pipe[0], &exec_error, sizeof exec_error);
    } while (received < 0 && errno == EINTR);
    close(exec_error_pipe[0]);

    if (received > 0) {
        // The child calls _exit() right after reporting, so this blocking wait is short.
        try_reap(0);
        close(master_fd_);
        throw std::system_error(exec_error, std::generic_category(), "cannot execute " + options.program);
    }
    // Non-blocking so a full pty never stalls us; close-on-exec so children of
    // later sessions do not hold this master open and defeat hang_up().
    try {
        set_descriptor_flags(master_fd_);
    } catch (...) {
        kill(child_pid_, SIGKILL);
        try_reap(0);
        close(master_fd_);
        throw;
    }
}

void TerminalSession::create_terminal()
{
    terminal_ = vterm_new(rows_, columns_);
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, &Callbacks::reply, this);

    // Static because libvterm keeps the pointer and does not copy the table. One table serves all
    // sessions, since the session itself is passed separately as `this`.
    static const VTermScreenCallbacks screen_callbacks = [] {
        VTermScreenCallbacks callbacks {};
        callbacks.settermprop = &Callbacks::set_property;
        return callbacks;
    }();
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    // Gives the screen a second buffer, so the primary contents come back when the child leaves
    // the alternate screen. The reset that follows puts the buffers into a defined state before
    // any output is fed in.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

// Waits up to timeout_ms for output from the child (or room for queued input),
// then moves whatever can be moved in both directions. Returns true if any
// output was read.
bool TerminalSession::exchange(int timeout_ms)
{
    // There is nothing left to poll, so this sleeps for the full time to keep the callers' loops
    // from spinning until their deadline.
    if (master_fd_ < 0 || output_closed_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeout_ms, 0)));
        return false;
    }
    pollfd descriptor {};
    descriptor.fd = master_fd_;
    // Room for writing is asked for only while input is queued; an idle pty is nearly always
    // writable, and poll() would return at once again and again.
    descriptor.events = static_cast<short>(POLLIN | (pending_input_.empty() ? 0 : POLLOUT));
    const int ready = poll(&descriptor, 1, std::max(timeout_ms, 0));
    // An interrupted poll() counts as no output. The callers work out their remaining time afresh
    // on each turn, so the deadline still holds.
    if (ready < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "poll");
    if (ready <= 0)
        return false;

    // Reading comes first: it makes room for a child blocked on output, and replies that libvterm
    // queues meanwhile go out in the same call.
    const std::size_t bytes_read = read_available(kMaxReadPerExchangeBytes);
    write_pending_input();
    return bytes_read > 0;
}

// Reads until the pty is empty, the limit is reached or the child side is closed. It relies on the
// master being non-blocking; otherwise the last read would hang instead of giving EAGAIN.
std::size_t TerminalSession::read_available(std::size_t limit_bytes)
{
    std::array<char, 16384> buffer;
    std::size_t total_bytes = 0;
    while (!output_closed_ && total_bytes < limit_bytes) {
        // Capping each read at what is left of the limit keeps the total from ever passing it.
        const ssize_t count = read(master_fd_, buffer.data(), std::min(buffer.size(), limit_bytes - total_bytes));
        if (count > 0) {
            vterm_input_write(terminal_, buffer.data(), static_cast<std::size_t>(count));
            total_bytes += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // EIO (or end of file): every holder of the child side has closed it.
        output_closed_ = true;
        pending_input_.clear();
    }
    bytes_received_ += total_bytes;
    return total_bytes;
}

// The pty may take only part of the queue. The accepted bytes are cut from the front and the rest
// keeps its order for the next call.
void TerminalSession::write_pending_input()
{
    while (!pending_input_.empty() && master_fd_ >= 0 && !output_closed_) {
        const ssize_t count = write(master_fd_, pending_input_.data(), pending_input_.size());
        if (count > 0) {
            pending_input_.erase(0, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // full for now (EAGAIN), or the child side is gone and the next read says so
        }
    }
}

// The condition is tested before the deadline on every turn, so output from the last read still
// counts. With a timeout of 0 it is tested once, against what has already been read.
bool TerminalSession::wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    const auto deadline = deadline_after(timeout_ms);
    while (!condition()) {
        const int remaining_ms = milliseconds_until(deadline);
        if (remaining_ms == 0)
            return false;
        exchange(remaining_ms);
    }
    return true;
}

// Rows are searched one by one, so text that wraps onto the next row is not found. An empty text
// matches at once.
bool TerminalSession::wait_for_text(const std::string& text, int timeout_ms)
{
    return wait_until(
        [&] {
            for (int row = 0; row < rows_; ++row)
                if (row_text(row).find(text) != std::string::npos)
                    return true;
            return false;
        },
        timeout_ms);
}

bool TerminalSession::wait_for_text_at(int row, int column, const std::string& text, int timeout_ms)
{
    // The range is checked before waiting, so a bad position throws at once instead of running
    // into the timeout. Fifteen characters from column 4 need cells 4 to 18.
    const int length = count_code_points(text);
    require_cell(row, column);
    if (length > 0)
        require_cell(row, column + length - 1);
    return wait_until([&] { return text_at(row, column, length) == text; }, timeout_ms);
}

void TerminalSession::type(const std::string& bytes, int write_timeout_ms)
{
    if (master_fd_ < 0 || output_closed_)
        throw std::runtime_error("cannot type: the terminal is closed");
    // Goes behind bytes already queued, so the child gets everything in order. Delivered here
    // means written to the pty, not yet read by the child.
    pending_input_ += bytes;
    write_pending_input();
    const auto deadline = deadline_after(write_timeout_ms);
    while (!pending_input_.empty()) {
        const int remaining_ms = milliseconds_until(deadline);
        if (remaining_ms == 0 || output_closed_)
            throw std::runtime_error("the child did not accept the typed input");
        exchange(remaining_ms);
    }
}

// Each arrival of output restarts the quiet period, while the limit stays fixed. The quiet period
// is looked at first, so it wins if both have run out.
bool TerminalSession::pump(int quiet_ms, int limit_ms)
{
    const auto limit = deadline_after(limit_ms);
    auto quiet_from = deadline_after(quiet_ms);
    while (true) {
        const int quiet_remaining_ms = milliseconds_until(quiet_from);
        if (quiet_remaining_ms == 0)
            return true;
        const int limit_remaining_ms = milliseconds_until(limit);
        if (limit_remaining_ms == 0)
            return false;
        if (exchange(std::min(quiet_remaining_ms, limit_remaining_ms)))
            quiet_from = deadline_after(quiet_ms);
    }
}

// Pass WNOHANG to look without waiting, or 0 to block until the child ends. False means that no
// status was collected, so the child still counts as running.
bool TerminalSession::try_reap(int wait_options)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(child_pid_, &status, wait_options);
    } while (result < 0 && errno == EINTR);
    if (result != child_pid_)
        return false;
    child_reaped_ = true;
    // Follows the shell's convention: death by SIGTERM (15) gives 143.
    if (WIFEXITED(status))
        exit_status_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit_status_ = 128 + WTERMSIG(status);
    return true;
}

int TerminalSession::wait_exit(int timeout_ms)
{
    const auto deadline = deadline_after(timeout_ms);
    while (!child_reaped_) {
        // Looked at before the deadline, so a timeout of 0 still notices a child that has already
        // ended.
        if (try_reap(WNOHANG))
            break;
        const int remaining_ms = milliseconds_until(deadline);
        if (remaining_ms == 0)
            return -1;
        // The short interval is needed because the child's exit need not wake poll(), for example
        // when a grandchild keeps the pty open.
        exchange(std::min(remaining_ms, kExitPollIntervalMs));
    }
    // Whatever the child wrote just before exiting may still be on its way
    // through the pty: read until the child side reports closed (EIO), within
    // a byte and a time limit.
    const auto drain_deadline = deadline_after(kDrainAfterExitMs);
    std::size_t drained_bytes = 0;
    while (master_fd_ >= 0 && !output_closed_ && drained_bytes < kMaxDrainAfterExitBytes
           && milliseconds_until(drain_deadline) > 0) {
        pollfd descriptor {};
        descriptor.fd = master_fd_;
        descriptor.events = POLLIN;
        // The result is not needed: the non-blocking read that follows finds out by itself whether
        // there is data, nothing yet, or a closed child side.
        poll(&descriptor, 1, std::min(milliseconds_until(drain_deadline), kExitPollIntervalMs));
        drained_bytes += read_available(kMaxDrainAfterExitBytes - drained_bytes);
    }
    return exit_status_;
}

// After reaping, the kernel may give the pid to another process, which must not get the signal.
void TerminalSession::send_signal(int signal_number)
{
    if (!child_reaped_)
        kill(child_pid_, signal_number);
}

void TerminalSession::hang_up()
{
    if (master_fd_ < 0)
        return;
    close(master_fd_);
    // Marks the master as closed for all other methods, so they neither use the descriptor nor
    // close it again. The emulator is left alone.
    master_fd_ = -1;
    pending_input_.clear();
}

// With the master closed the call is skipped and `modes` keeps what the caller had in it.
bool TerminalSession::terminal_modes(termios& modes) const
{
    // On the master side the modes read are those of the child's side.
    return master_fd_ >= 0 && tcgetattr(master_fd_, &modes) == 0;
}

void TerminalSession::resize(int rows, int columns)
{
    if (rows <= 0 || columns <= 0)
        throw std::invalid_argument("terminal size must be positive");
    // rows_ and columns_ must change together with the libvterm size, since require_cell() checks
    // against them. After a hang-up only the emulated screen is resized.
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(terminal_, rows, columns);
    if (master_fd_ < 0)
        return;
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel sends SIGWINCH when the size changes. What the child redraws is read by a later
    // call, when the screen already has its new size.
    if (ioctl(master_fd_, TIOCSWINSZ, &size) != 0)
        throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
}

void TerminalSession::require_cell(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        throw std::out_of_range("cell (" + std::to_string(row) + ", " + std::to_string(column) + ") is outside the "
                                + std::to_string(rows_) + "x" + std::to_string(columns_) + " screen");
}

std::string TerminalSession::text_at(int row, int column, int length) const
{
    // A length of zero or less gives an empty string for any position, even one off the screen.
    // Otherwise checking the first and last cell covers the whole run, which never wraps to the
    // next row.
    if (length <= 0)
        return {};
    require_cell(row, column);
    require_cell(row, column + length - 1);
    std::string text;
    for (int offset = 0; offset < length; ++offset)
        append_cell_text(text, cell_at(screen_, row, column + offset));
    return text;
}

std::string TerminalSession::row_text(int row) const
{
    return text_at(row, 0, columns_);
}

CellAttributes TerminalSession::attributes_at(int row, int column) const
{
    require_cell(row, column);
    const VTermScreenCell cell = cell_at(screen_, row, column);
    CellAttributes attributes;
    attributes.reverse = cell.attrs.reverse != 0;
    // libvterm stores an underline style here, not a flag, so every style other than off counts as
    // underlined.
    attributes.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
    attributes.bold = cell.attrs.bold != 0;
    return attributes;
}

std::string TerminalSession::screen_dump() const
{
    std::string dump;
    for (int row = 0; row < rows_; ++row) {
        if (row > 0)
            dump += '\n';
        dump += row_text(row);
    }
    return dump;
}

// The position comes from libvterm's state layer, not from the screen's cells, and counts from 0
// as the cell methods do.
int TerminalSession::cursor_row() const
{
    VTermPos position {};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return position.row;
}

int TerminalSession::cursor_column() const
{
    VTermPos position {};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return position.col;
}
