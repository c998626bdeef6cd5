// Helpers shared by the test files: scratch directories and files, running a
// program without a terminal, starting decosim on a terminal and driving its
// prompts, reading its log files, and building model records by hand.

#ifndef DECOSIM_TESTS_TEST_SUPPORT_H
#define DECOSIM_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/dive_state.h"
#include "model/compartments.h"
#include "model/model_constants.h"
#include "model/planner.h"
#include "state/depth_units.h"
#include "terminal_session.h"

// ---- Files ----

// The contents of a file, or nothing when it cannot be opened.
std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);

// A stream reading `contents` through a pipe (so it cannot be rewound or
// told its position), or nullptr when the pipe cannot be made. The contents
// must fit in the pipe's buffer (64 KiB on Linux).
FILE* pipe_holding(const std::string& contents);

// A read-only stream, seekable, of `newlines` line ends followed by `tail`,
// made up as it is read (so billions of lines take no memory).
FILE* generated_lines(uint64_t newlines, const std::string& tail);

// A temporary file holding the given text (none by default), positioned at
// its start, for the readers and writers that take a FILE*.
class TextFile {
public:
    explicit TextFile(const std::string& text = "")
        : file_(std::tmpfile())
    {
        if (file_ == nullptr)
            throw std::runtime_error("tmpfile failed");
        std::fwrite(text.data(), 1, text.size(), file_);
        std::rewind(file_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { std::fclose(file_); }
    FILE* get() const { return file_; }

    // The whole content, as written so far.
    std::string contents() const
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::getc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    FILE* file_;
};

// A directory of its own for a test, removed with everything in it at the end.
// ok() says whether it could be made; path() and whatever uses it throw
// std::runtime_error when it could not.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const;
    std::string file(const std::string& name) const { return path() + "/" + name; }
    // Writes the file `name` in the directory and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;
    // The contents of the file `name`, or "<missing NAME>" when there is none.
    std::string read(const std::string& name) const;
    // The names of the files in the directory.
    std::set<std::string> names() const;

private:
    std::string path_;
};

// ---- Programs without a terminal ----

struct CommandResult {
    int status = -1;  // exit status, 128 + signal number, or -1 on timeout
    std::string output;
    std::string error_output;
};

// How long run_command lets a program run before it kills it.
inline constexpr int kCommandTimeoutMs = 30000;

// Runs words[0] (a path: no PATH search) with `words` as its arguments,
// standard input from /dev/null and both output streams collected. The child
// gets this process's environment without the variables named in
// `unset_environment`, and with `set_environment` on top. Throws
// std::runtime_error if the program cannot be started.
CommandResult run_command(const std::vector<std::string>& words,
                          const std::vector<std::pair<std::string, std::string>>& set_environment = {},
                          const std::vector<std::string>& unset_environment = {});

// decosim with `arguments`, TERM, LINES and COLUMNS unset and no terminal, in
// `directory` when one is given.
CommandResult run_decosim(const std::vector<std::string>& arguments, const std::string& directory = "");

// words with more after them.
std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more);

// A segment of a plan given by hand: its kind, the depths it runs from and
// to (the plan's unit), its minutes and the plan gas it breathes.
struct GivenSegment {
    PlanSegmentKind kind = PlanSegmentKind::bottom;
    double from = 0.0;
    double to = 0.0;
    double minutes = 0.0;
    int gas = 0;
};

// A plan of the segments given, in order, their run times summed (one plan
// at a time: the same plan is filled again on each call).
DivePlan& plan_of(std::initializer_list<GivenSegment> segments);

// ---- decosim on a terminal ----

inline const std::string kWorkmanModel = DECOSIM_SOURCE_DIR "/models/usn-workman-1965.model";
inline const std::string kDepthPrompt = "Enter Depth ('q' to quit): ";
inline const std::string kDurationPrompt = "Enter Duration (min): ";

// How long the screen tests wait for the screen to show something.
inline constexpr int kScreenWaitMs = 10000;
// How long the tests of whole runs wait for a prompt or for the program's end.
inline constexpr int kRunWaitMs = 20000;

// Rows of the screen with the nine compartments of the Workman model: the two
// status lines, the prompt and the first depth-axis row.
inline constexpr int kStatusRow1 = 11;
inline constexpr int kStatusRow2 = 12;
inline constexpr int kPromptRow = 13;
inline constexpr int kAxisTopRow = 14;

// Options that start decosim with `arguments` on an 80x25 terminal, in
// `working_directory` (empty: this process's). LINES, COLUMNS and WIDTH are not
// passed on, so the screen takes the terminal's size.
SessionOptions decosim_options(std::vector<std::string> arguments, const std::string& working_directory = "");

// Options that start decosim with `arguments` through `sh -c script`, where
// the script runs the program as "$0" "$@", e.g.
// `exec "$0" "$@" 2>errors.txt`. Otherwise as decosim_options.
SessionOptions decosim_through_shell(const std::string& script, std::vector<std::string> arguments,
                                     const std::string& working_directory = "");

// Waits until the program has left the alternate screen, then checks that the
// terminal is as a shell needs it: echo, line editing, signal keys and the
// Enter key's carriage return turned into a new line.
testing::AssertionResult terminal_usable_after_exit(TerminalSession& session);

// Gives the child `name`=`value`, also when the options remove that variable.
void set_environment(SessionOptions& options, const std::string& name, const std::string& value);

// The text followed by blanks to the end of an 80-column row, starting in
// `from_column`.
std::string padded(const std::string& text, int from_column);

// Waits until a prompt stands alone on its row from column 15 with the cursor
// after it.
bool wait_for_prompt(TerminalSession& session, const std::string& prompt = kDepthPrompt, int row = kPromptRow);

// Waits until a status row from column 15 reads `line` and blanks after it.
bool wait_for_status(TerminalSession& session, const std::string& line, int row = kStatusRow1);

// The bottom time shown on the first status row, in whole minutes ("%d min"
// or "%d h %d m"); -1 when it cannot be read.
int shown_bottom_time(const TerminalSession& session);
// Waits until the bottom time shown reaches at_least minutes.
bool wait_for_bottom_time(TerminalSession& session, int at_least);

// Runs one leg typed at the prompts and waits until its last sample shows
// `status` on the status row `status_row` and the prompt is back.
void run_leg(TerminalSession& session, const std::string& depth, const std::string& minutes, const std::string& status,
             int status_row = kStatusRow1);

struct Leg {
    std::string depth;
    std::string minutes;
};

// Answers the two prompts for each leg; each depth prompt is awaited, so a
// leg is typed only once the one before it has run.
testing::AssertionResult type_legs(TerminalSession& session, const std::vector<Leg>& legs);

// Waits for the depth prompt, answers q and expects the exit status 0.
testing::AssertionResult quit(TerminalSession& session);

// ---- Log files ----

// The header of a log takes four lines.
inline constexpr std::size_t kLogHeaderLines = 4;

std::vector<std::string> lines_of(const std::string& text);

// The cells of a CSV line, split at every comma (a line ending in a comma
// ends with an empty cell); quoting is not undone.
std::vector<std::string> csv_cells(const std::string& line);

// The lines of a program's standard error that are not warnings ("decosim:
// warning: ..."), each with its line end: what a test of a plan that may
// warn (a deep air dive warns of its END and its gas density) expects empty.
std::string without_warnings(const std::string& error_output);
// The sample lines of a log: the header's lines left out, and the closing
// line of the oxygen exposure that a run under a planner's conventions with a
// gas ends with.
std::vector<std::string> sample_lines(const std::string& log);
// The depth column of every sample line of a log.
std::vector<std::string> logged_depths(const std::string& log);

// ---- Model records ----

// One compartment for table_of. The uptake factor, 1 - 0.5^(period /
// half_time), matters only where a test takes samples or waits at stops.
struct CompartmentValues {
    float half_time;
    float m_value;
    float n2_pressure;
    float uptake_factor = 0.1f;
};

// A table of the given compartments, in order; the pressure slots after them
// hold surface saturation.
CompartmentTable table_of(std::initializer_list<CompartmentValues> compartments);

DepthUnits units_of(const char* name, float factor);

// A model file of models/ loaded through the program's own loader, every
// compartment saturated at the surface, with the figures its header lines
// set (water vapour, surface nitrogen, helium columns).
struct LoadedModelFile {
    CompartmentTable table;
    ModelConstants constants;
    float sample_period = 0.0f;
};
testing::AssertionResult load_model_from(const std::string& path, LoadedModelFile& model);
inline const std::string kModelsDirectory = DECOSIM_SOURCE_DIR "/models/";

// ---- Runs under a planner's conventions, without a terminal ----

// Display units (m) per foot of a run in metres.
inline constexpr float kMetresPerFoot = 0.3048f;

// A run in metres at sample_period under settings, the diver at the surface
// with the compartments of model (on the heap: a DiveState is large).
std::unique_ptr<DiveState> planner_run(const LoadedModelFile& model, const PlannerSettings& settings,
                                       float sample_period = 1.0f);

// The keys the samples of a run find, one a sample, then none: a KeyPoll
// over pending_keys.
extern std::vector<int> pending_keys;
int next_pending_key();

// A plan's stops as "depth:minutes" separated by blanks, with "/gas" (the
// plan's gas index) after each when with_gas.
std::string plan_stops_text(const DivePlan& plan, bool with_gas = false);

// decosim run with arguments in directory is refused: status 1, the message
// error, nothing on standard output, and the directory left holding the one
// file kept with its contents.
void expect_refused_leaving(const std::vector<std::string>& arguments, const ScratchDirectory& directory,
                            const std::string& error, const std::string& kept, const std::string& contents);

// ---- A 16-compartment model (ZH-L16B, ZH-L16C) on 80x32 ----

inline constexpr int kTallScreenRows = 32;
inline constexpr int kTallExtensionRow = 17;
inline constexpr int kTallStatusRow1 = 18;
inline constexpr int kTallStatusRow2 = 19;
inline constexpr int kTallPromptRow = 20;

// decosim on an 80x32 terminal.
SessionOptions tall_screen(std::vector<std::string> arguments, const std::string& directory = "");

// Types a leg of depth metres at the depth prompt and waits for the prompt to
// come back with the diver there.
testing::AssertionResult typed_metric_leg(TerminalSession& session, const std::string& depth,
                                          const std::string& minutes);

// Types d at the depth prompt of the first dive (80x32) and waits for its
// automatic ascent to bring the diver to the surface and the prompt back.
testing::AssertionResult ascended_to_surface(TerminalSession& session);

#endif  // DECOSIM_TESTS_TEST_SUPPORT_H
