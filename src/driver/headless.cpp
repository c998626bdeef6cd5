/*
 * Carries the modes without a screen from command-line word to program exit. During the option
 * scan, words fill one HeadlessRequest; conflicts between modes are only recorded there and are
 * refused by the check that follows. The legs or the depth range are parsed next, and the last
 * step runs the chosen mode and exits. The order matters: parsing relies on the check having ruled
 * out a plan without legs, and it needs the display unit already settled.
 */
#include "driver/headless.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display/terminal.h"
#include "driver/batch_replay.h"
#include "driver/model_lookup.h"
#include "driver/simulation_loop.h"
#include "driver/startup_files.h"
#include "records/log_file.h"

namespace {

constexpr const char* PLAN_WORD = "--plan";
constexpr const char* NDL_TABLE_WORD = "--ndl-table";
constexpr const char* BATCH_WORD = "--batch";
constexpr const char* CSV_WORD = "--csv";
constexpr const char* LIST_MODELS_WORD = "--list-models";
// How standard output is named in error messages.
constexpr const char* STANDARD_OUTPUT_NAME = "standard output";

// The argument of a long option given as "--word=ARGUMENT", or null.
const char* attached_argument(const char* word, const char* name)
{
    // With name "--plan" the length is 6: "--plan=30:20" has '=' at index 6 and yields "30:20",
    // while "--plan" has the terminator there and "--planner" an 'n', so both yield null. The
    // index is within the word because the first 6 characters matched.
    const std::size_t length = std::strlen(name);
    if (std::strncmp(word, name, length) == 0 && word[length] == '=')
        return word + length + 1;
    return nullptr;
}

// "--plan=" matches as well: its argument is an empty string rather than null, so the caller does
// not go on to take the following word.
bool names(const char* word, const char* name)
{
    return std::strcmp(word, name) == 0 || attached_argument(word, name) != nullptr;
}

// The first mode wins and the first different one is kept beside it for the message. Nothing is
// refused here, so the scan can go on to the end. Giving the same mode again changes nothing in
// these fields.
void choose_mode(HeadlessRequest& request, HeadlessMode mode, const char* word)
{
    if (request.mode == HeadlessMode::none) {
        request.mode = mode;
        request.mode_word = word;
    } else if (request.mode != mode && request.second_mode_word == nullptr) {
        request.second_mode_word = word;
    }
}

// Steps over a word consumed as an argument, so that the scanner does not read it again as an
// option.
void next_word(OptionScanner& scanner)
{
    ++scanner.option_index;
    scanner.option_position = 0;
}

[[noreturn]] void refuse(const HeadlessRequest& request, const char* what)
{
    exit_with_error("decosim: %s %s\n", request.mode_word, what);
}

// Writes out what is left of file; false, with errno telling why (EIO when
// an earlier write failed), when the file did not take everything.
bool written_out(FILE* file)
{
    // Cleared so that a stale value is not reported as the reason. The stream's error flag stays
    // set after a failed write, so the flush can succeed with errno still 0 while the file is
    // incomplete.
    errno = 0;
    if (std::fflush(file) == 0 && !std::ferror(file))
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

// Ends the program once the output is written out: status 1 with the
// system's reason when it could not be.
[[noreturn]] void finish(FILE* out, const char* name)
{
    if (!written_out(out))
        exit_with_error("decosim: %s: %s\n", name, std::strerror(errno));
    // When the results went to a log file, standard output is checked separately, under its own
    // name.
    if (out != stdout && !written_out(stdout))
        exit_with_error("decosim: %s: %s\n", STANDARD_OUTPUT_NAME, std::strerror(errno));
    exit_program(0);
}

}  // namespace

bool take_headless_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                          HeadlessRequest& request)
{
    if (names(word, PLAN_WORD)) {
        choose_mode(request, HeadlessMode::plan, PLAN_WORD);
        request.plan_text = attached_argument(word, PLAN_WORD);
        // The next word is taken whatever it begins with, so "--plan -5:10" reaches the leg parser
        // and is refused for its depth instead of being scanned as an option.
        if (request.plan_text == nullptr && scanner.option_index < argc) {
            request.plan_text = argv[scanner.option_index];
            next_word(scanner);
        }
        return true;
    }
    if (names(word, NDL_TABLE_WORD)) {
        choose_mode(request, HeadlessMode::ndl_table, NDL_TABLE_WORD);
        request.ladder_text = attached_argument(word, NDL_TABLE_WORD);
        // The range is optional, so in "--ndl-table --csv" the second word must stay an option.
        if (request.ladder_text == nullptr && scanner.option_index < argc && argv[scanner.option_index][0] != '-') {
            request.ladder_text = argv[scanner.option_index];
            next_word(scanner);
        }
        return true;
    }
    // These three take no argument and are compared whole: "--csv=1" matches none of them and is
    // left to the caller.
    if (std::strcmp(word, BATCH_WORD) == 0)
        choose_mode(request, HeadlessMode::batch, BATCH_WORD);
    else if (std::strcmp(word, LIST_MODELS_WORD) == 0)
        choose_mode(request, HeadlessMode::list_models, LIST_MODELS_WORD);
    else if (std::strcmp(word, CSV_WORD) == 0)
        request.csv = true;
    else
        return false;
    return true;
}

void check_headless_request(const HeadlessRequest& request, const RunState& run)
{
    if (request.second_mode_word != nullptr)
        exit_with_error("decosim: %s and %s cannot be used together\n", request.mode_word, request.second_mode_word);
    switch (request.mode) {
    case HeadlessMode::none:
        if (request.csv)
            exit_with_error("decosim: %s goes with %s, %s, %s or %s\n", CSV_WORD, PLAN_WORD, NDL_TABLE_WORD, BATCH_WORD,
                            LIST_MODELS_WORD);
        break;
    case HeadlessMode::plan:
        if (request.plan_text == nullptr)
            refuse(request, "needs the legs: DEPTH:MINUTES[,DEPTH:MINUTES...]");
        if (run.profile_in != nullptr)
            refuse(request, "takes its legs from the command line, not from a profile (-p)");
        // The plan and its log would otherwise be mixed in one stream.
        if (request.log_to_standard_output)
            refuse(request, "writes the plan to standard output: give -l a file name");
        break;
    case HeadlessMode::ndl_table:
        if (run.profile_in != nullptr)
            refuse(request, "replays no profile (-p)");
        if (request.log_name != nullptr)
            refuse(request, "writes no log (-l)");
        break;
    case HeadlessMode::batch:
        if (run.profile_in == nullptr)
            refuse(request, "needs a profile to replay: -p FILE");
        break;
    case HeadlessMode::list_models:
        break;
    }
}

void read_headless_arguments(HeadlessRequest& request, const RunState& run)
{
    // The factor turns feet into the display unit, so the limit is in the same unit as the depths
    // typed by the user.
    const double max_depth = static_cast<double>(MAX_DEPTH_FT) * run.units.factor;
    if (request.mode == HeadlessMode::plan) {
        char error[PLAN_ERROR_SIZE];
        if (!parse_plan_legs(request.plan_text, max_depth, request.legs, error))
            exit_with_error("decosim: %s: %s\n", PLAN_WORD, error);
    } else if (request.mode == HeadlessMode::ndl_table) {
        char error[LADDER_ERROR_SIZE];
        if (request.ladder_text == nullptr)
            request.ladder = default_ladder(run.units.factor);
        else if (!parse_depth_ladder(request.ladder_text, max_depth, request.ladder, error))
            exit_with_error("decosim: %s: %s\n", NDL_TABLE_WORD, error);
    }
}

void run_headless(Simulation& simulation, HeadlessRequest& request)
{
    RunState& run = simulation.run;
    switch (request.mode) {
    case HeadlessMode::list_models: {
        ModelDirectories directories;
        this_program_model_directories(directories);
        list_models(stdout, request.csv, directories);
        // Does not return, which is why this case and the ones below have no break.
        finish(stdout, STANDARD_OUTPUT_NAME);
    }
    case HeadlessMode::ndl_table:
        write_ndl_table(stdout, request.csv, run, simulation.compartments, request.ladder);
        finish(stdout, STANDARD_OUTPUT_NAME);
    case HeadlessMode::plan: {
        // The header has to precede the sample lines that the plan appends to the log as it runs.
        // The log is written in this form even with --csv, which here shapes only the table.
        if (run.log_file != nullptr)
            check_written(write_log_header(run.log_file, run, simulation.compartments), run.log_name);
        char error[PLAN_ERROR_SIZE];
        const bool ended = write_plan(stdout, request.csv, simulation, request.legs, error);
        if (!ended) {
            // Pushes out the rows already written before the error message, so that the partial
            // table comes first when both streams share a destination.
            std::fflush(stdout);
            exit_with_error("decosim: %s: %s\n", PLAN_WORD, error);
        }
        finish(stdout, STANDARD_OUTPUT_NAME);
    }
    case HeadlessMode::batch: {
        // The log file of -l, or standard output (-l -, or no -l).
        if (run.log_file == nullptr) {
            // With the run's own log fields set, the replay needs no special case for standard
            // output, and the final check names the right destination.
            run.log_file = stdout;
            run.log_name = STANDARD_OUTPUT_NAME;
        }
        replay_profile(simulation, request.csv);
        finish(run.log_file, run.log_name);
    }
    case HeadlessMode::none:
        break;
    }
    exit_program(0);
}
