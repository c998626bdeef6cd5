#include "test_support.h"

#include "engine/kernels.h"
#include "model/model_file.h"
#include "state/run_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

// ---- Files ----

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void write_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

FILE* pipe_holding(const std::string& contents)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    const ssize_t written = write(ends[1], contents.data(), contents.size());
    close(ends[1]);
    if (written != static_cast<ssize_t>(contents.size())) {
        close(ends[0]);
        return nullptr;
    }
    FILE* file = fdopen(ends[0], "r");
    if (file == nullptr)
        close(ends[0]);
    return file;
}

namespace {
struct GeneratedLines {
    uint64_t newlines;
    std::string tail;
    uint64_t position = 0;
};

ssize_t read_generated(void* cookie, char* buffer, size_t size)
{
    auto* lines = static_cast<GeneratedLines*>(cookie);
    const uint64_t total = lines->newlines + lines->tail.size();
    size_t count = 0;
    while (count < size && lines->position < total) {
        if (lines->position < lines->newlines) {
            const uint64_t run = std::min<uint64_t>(size - count, lines->newlines - lines->position);
            std::memset(buffer + count, '\n', run);
            count += run;
            lines->position += run;
        } else {
            buffer[count++] = lines->tail[lines->position++ - lines->newlines];
        }
    }
    return static_cast<ssize_t>(count);
}

int seek_generated(void* cookie, off64_t* offset, int whence)
{
    auto* lines = static_cast<GeneratedLines*>(cookie);
    const int64_t total = static_cast<int64_t>(lines->newlines + lines->tail.size());
    int64_t target = *offset;
    if (whence == SEEK_CUR)
        target += static_cast<int64_t>(lines->position);
    else if (whence == SEEK_END)
        target += total;
    if (target < 0)
        return -1;
    lines->position = static_cast<uint64_t>(target);
    *offset = target;
    return 0;
}

int close_generated(void* cookie)
{
    delete static_cast<GeneratedLines*>(cookie);
    return 0;
}
}  // namespace

FILE* generated_lines(uint64_t newlines, const std::string& tail)
{
    auto* lines = new GeneratedLines {newlines, tail};
    cookie_io_functions_t functions {};
    functions.read = read_generated;
    functions.seek = seek_generated;
    functions.close = close_generated;
    FILE* file = fopencookie(lines, "r", functions);
    if (file == nullptr)
        delete lines;
    return file;
}

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "decosim-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

const std::string& ScratchDirectory::path() const
{
    if (path_.empty())
        throw std::runtime_error("the scratch directory could not be made (mkdtemp failed)");
    return path_;
}

std::string ScratchDirectory::write(const std::string& name, const std::string& contents) const
{
    const std::string path = file(name);
    write_file(path, contents);
    return path;
}

std::string ScratchDirectory::read(const std::string& name) const
{
    return read_file(file(name)).value_or("<missing " + name + ">");
}

// ---- Programs without a terminal ----

CommandResult run_command(const std::vector<std::string>& words,
                          const std::vector<std::pair<std::string, std::string>>& set_environment,
                          const std::vector<std::string>& unset_environment)
{
    if (words.empty())
        throw std::invalid_argument("run_command: no program to run");
    std::vector<std::string> environment_words;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string word = *entry;
        const std::string name = word.substr(0, word.find('='));
        const bool unset
            = std::find(unset_environment.begin(), unset_environment.end(), name) != unset_environment.end();
        const bool replaced = std::any_of(set_environment.begin(), set_environment.end(),
                                          [&](const auto& setting) { return setting.first == name; });
        if (!unset && !replaced)
            environment_words.push_back(word);
    }
    for (const auto& setting : set_environment)
        environment_words.push_back(setting.first + "=" + setting.second);

    std::vector<std::string> argument_words = words;
    std::vector<char*> argv;
    for (std::string& word : argument_words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& word : environment_words)
        envp.push_back(word.data());
    envp.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawn_error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawn_error != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        throw std::runtime_error("posix_spawn of " + words[0] + " failed: " + std::strerror(spawn_error));
    }

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCommandTimeoutMs);
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.error_output};
    int open_streams = 2;
    bool timed_out = false;
    while (open_streams > 0) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    if (timed_out)
        kill(pid, SIGKILL);
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) { }
    if (timed_out)
        result.status = -1;
    else if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        result.status = 128 + WTERMSIG(wait_status);
    return result;
}

// ---- decosim on a terminal ----

SessionOptions decosim_options(std::vector<std::string> arguments, const std::string& working_directory)
{
    SessionOptions options;
    options.program = DECOSIM_BINARY;
    options.arguments = std::move(arguments);
    options.unset_environment = {"LINES", "COLUMNS", "WIDTH"};
    options.rows = 25;
    options.columns = 80;
    options.working_directory = working_directory;
    return options;
}

SessionOptions decosim_through_shell(const std::string& script, std::vector<std::string> arguments,
                                     const std::string& working_directory)
{
    SessionOptions options = decosim_options(std::move(arguments), working_directory);
    options.arguments.insert(options.arguments.begin(), {"-c", script, options.program});
    options.program = "/bin/sh";
    return options;
}

testing::AssertionResult terminal_usable_after_exit(TerminalSession& session)
{
    if (!session.wait_until([&] { return !session.alternate_screen_active(); }, kRunWaitMs))
        return testing::AssertionFailure() << "still on the alternate screen\n" << session.screen_dump();
    termios modes {};
    if (!session.terminal_modes(modes))
        return testing::AssertionFailure() << "the terminal's modes cannot be read";
    const tcflag_t local_modes = ECHO | ICANON | ISIG;
    if ((modes.c_lflag & local_modes) != local_modes || (modes.c_iflag & ICRNL) == 0)
        return testing::AssertionFailure()
            << "modes not given back: echo " << ((modes.c_lflag & ECHO) != 0) << ", canonical "
            << ((modes.c_lflag & ICANON) != 0) << ", signals " << ((modes.c_lflag & ISIG) != 0) << ", CR to NL "
            << ((modes.c_iflag & ICRNL) != 0);
    return testing::AssertionSuccess();
}

void set_environment(SessionOptions& options, const std::string& name, const std::string& value)
{
    options.set_environment.emplace_back(name, value);
    auto& unset = options.unset_environment;
    unset.erase(std::remove(unset.begin(), unset.end(), name), unset.end());
}

std::string padded(const std::string& text, int from_column)
{
    return text + std::string(80 - from_column - text.size(), ' ');
}

bool wait_for_prompt(TerminalSession& session, const std::string& prompt, int row)
{
    return session.wait_until(
        [&] {
            return session.text_at(row, 15, 65) == padded(prompt, 15) && session.cursor_row() == row
                && session.cursor_column() == 15 + static_cast<int>(prompt.size());
        },
        kScreenWaitMs);
}

bool wait_for_status(TerminalSession& session, const std::string& line, int row)
{
    return session.wait_for_text_at(row, 15, padded(line, 15), kScreenWaitMs);
}

int shown_bottom_time(const TerminalSession& session)
{
    const std::string row = session.row_text(kStatusRow1);
    std::smatch match;
    if (std::regex_search(row, match, std::regex(R"(BT: (\d+) h (\d+) m)")))
        return std::stoi(match[1]) * 60 + std::stoi(match[2]);
    if (std::regex_search(row, match, std::regex(R"(BT: (\d+) min)")))
        return std::stoi(match[1]);
    return -1;
}

bool wait_for_bottom_time(TerminalSession& session, int at_least)
{
    return session.wait_until([&] { return shown_bottom_time(session) >= at_least; }, kRunWaitMs);
}

void run_leg(TerminalSession& session, const std::string& depth, const std::string& minutes, const std::string& status,
             int status_row)
{
    session.type(depth + "\r" + minutes + "\r");
    ASSERT_TRUE(wait_for_status(session, status, status_row)) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
}

testing::AssertionResult type_legs(TerminalSession& session, const std::vector<Leg>& legs)
{
    for (const Leg& leg : legs) {
        if (!session.wait_for_text(kDepthPrompt, kRunWaitMs))
            return testing::AssertionFailure() << "no depth prompt before leg " << leg.depth << "\n"
                                               << session.screen_dump();
        session.type(leg.depth + "\r");
        if (!session.wait_for_text(kDurationPrompt, kRunWaitMs))
            return testing::AssertionFailure() << "no duration prompt for leg " << leg.depth << "\n"
                                               << session.screen_dump();
        session.type(leg.minutes + "\r");
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult quit(TerminalSession& session)
{
    if (!session.wait_for_text(kDepthPrompt, kRunWaitMs))
        return testing::AssertionFailure() << "no depth prompt to quit at\n" << session.screen_dump();
    session.type("q\r");
    const int status = session.wait_exit(kRunWaitMs);
    if (status != 0)
        return testing::AssertionFailure() << "exit status " << status << " after q";
    return testing::AssertionSuccess();
}

// ---- Log files ----

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> csv_cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', start)) {
        cells.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::string without_warnings(const std::string& error_output)
{
    std::string kept;
    for (const std::string& line : lines_of(error_output))
        if (line.rfind("decosim: warning: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

std::vector<std::string> sample_lines(const std::string& log)
{
    std::vector<std::string> lines = lines_of(log);
    if (lines.size() < kLogHeaderLines)
        return {};
    if (lines.back().rfind("Oxygen: ", 0) == 0)
        lines.pop_back();
    return std::vector<std::string>(lines.begin() + kLogHeaderLines, lines.end());
}

std::vector<std::string> logged_depths(const std::string& log)
{
    std::vector<std::string> depths;
    for (const std::string& line : sample_lines(log))
        depths.push_back(line.substr(0, line.find('\t')));
    return depths;
}

// ---- Model records ----

CompartmentTable table_of(std::initializer_list<CompartmentValues> compartments)
{
    CompartmentTable table;
    saturate_at_surface(table);
    for (const CompartmentValues& c : compartments) {
        const int i = table.compartment_count++;
        table.half_time[i] = c.half_time;
        table.m_value[i] = c.m_value;
        table.n2_pressure[i] = c.n2_pressure;
        table.uptake_factor[i] = c.uptake_factor;
    }
    return table;
}

DepthUnits units_of(const char* name, float factor)
{
    DepthUnits units;
    std::snprintf(units.name, sizeof units.name, "%s", name);
    units.factor = factor;
    return units;
}

testing::AssertionResult load_model_from(const std::string& path, LoadedModelFile& model)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return testing::AssertionFailure() << "cannot open " << path;
    ModelLoadError error;
    const bool loaded = load_model(file, model.sample_period, model.table, model.constants, error);
    std::fclose(file);
    if (!loaded)
        return testing::AssertionFailure() << path << ":" << error.line << ": " << error.message;
    saturate_at_surface(model.table);
    return testing::AssertionSuccess();
}

CommandResult run_decosim(const std::vector<std::string>& arguments, const std::string& directory)
{
    std::vector<std::string> words;
    if (!directory.empty())
        words = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory};
    words.push_back(DECOSIM_BINARY);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_command(words, {}, {"TERM", "LINES", "COLUMNS"});
}

std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::set<std::string> ScratchDirectory::names() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
        names.insert(entry.path().filename().string());
    return names;
}

std::string plan_stops_text(const DivePlan& plan, bool with_gas)
{
    std::string text;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (segment.kind != PlanSegmentKind::stop)
            continue;
        char stop[64];
        std::snprintf(stop, sizeof stop, "%s%g:%g", text.empty() ? "" : " ", static_cast<double>(segment.depth),
                      segment.minutes);
        text += stop;
        if (with_gas)
            text += "/" + std::to_string(segment.gas);
    }
    return text;
}

void expect_refused_leaving(const std::vector<std::string>& arguments, const ScratchDirectory& directory,
                            const std::string& error, const std::string& kept, const std::string& contents)
{
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandResult result = run_decosim(arguments, directory.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error_output, error);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(directory.names(), std::set<std::string> {kept});
    EXPECT_EQ(directory.read(kept), contents);
}

SessionOptions tall_screen(std::vector<std::string> arguments, const std::string& directory)
{
    SessionOptions options = decosim_options(std::move(arguments), directory);
    options.rows = kTallScreenRows;
    return options;
}

testing::AssertionResult typed_metric_leg(TerminalSession& session, const std::string& depth,
                                          const std::string& minutes)
{
    if (!wait_for_prompt(session, kDepthPrompt, kTallPromptRow))
        return testing::AssertionFailure() << "no prompt before the leg\n" << session.screen_dump();
    session.type(depth + "\r" + minutes + "\r");
    if (!session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: " + depth + ".0 m", kRunWaitMs))
        return testing::AssertionFailure() << "the leg to " << depth << " m did not run\n" << session.screen_dump();
    if (!wait_for_prompt(session, kDepthPrompt, kTallPromptRow))
        return testing::AssertionFailure() << "no prompt after the leg\n" << session.screen_dump();
    return testing::AssertionSuccess();
}

testing::AssertionResult ascended_to_surface(TerminalSession& session)
{
    session.type("d\r");
    if (!session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 0.0 m", kRunWaitMs))
        return testing::AssertionFailure() << "the ascent did not reach the surface\n" << session.screen_dump();
    if (!wait_for_prompt(session, kDepthPrompt, kTallPromptRow))
        return testing::AssertionFailure() << "no prompt after the ascent\n" << session.screen_dump();
    return testing::AssertionSuccess();
}

std::unique_ptr<DiveState> planner_run(const LoadedModelFile& model, const PlannerSettings& settings,
                                       float sample_period)
{
    auto dive = std::make_unique<DiveState>();
    dive->compartments = model.table;
    dive->run.sample_period = sample_period;
    dive->run.units = units_of("m", kMetresPerFoot);
    start_planner_kernel(*dive, settings);
    return dive;
}

std::vector<int> pending_keys;

int next_pending_key()
{
    if (pending_keys.empty())
        return NO_KEY;
    const int key = pending_keys.front();
    pending_keys.erase(pending_keys.begin());
    return key;
}

DivePlan& plan_of(std::initializer_list<GivenSegment> segments)
{
    // Too large for the stack of a small thread.
    static DivePlan plan;
    plan = DivePlan {};
    for (const GivenSegment& given : segments) {
        PlanSegment& segment = plan.segment[plan.segment_count++];
        segment.kind = given.kind;
        segment.start_depth = static_cast<float>(given.from);
        segment.depth = static_cast<float>(given.to);
        segment.minutes = given.minutes;
        plan.run_time_min += given.minutes;
        segment.run_time_min = plan.run_time_min;
        segment.gas = given.gas;
    }
    return plan;
}
