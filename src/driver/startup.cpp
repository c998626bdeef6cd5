#include "driver/startup.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/printable_text.h"
#include "common/whole_numbers.h"
#include "display/frame.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/headless.h"
#include "driver/model_lookup.h"
#include "driver/option_values.h"
#include "driver/options.h"
#include "driver/options_help.h"
#include "driver/pace.h"
#include "driver/signals.h"
#include "driver/simulation_loop.h"
#include "driver/startup_files.h"
#include "model/model_file.h"
#include "records/log_file.h"
#include "records/profile_file.h"
#include "records/run_recording.h"

namespace {

// The depth the axis must reach, feet, and the spacing its step is a
// multiple of, feet.
constexpr double AXIS_DEPTH_FT = 200.0;
constexpr double AXIS_STEP_FT = 5.0;
// Rows above the depth axis besides the compartment rows: the header row, the
// empty row, two status lines and the prompt row.
constexpr int ROWS_ABOVE_AXIS = 4;
// Steps of AXIS_STEP_FT tried before giving up; 40 always suffice for one row.
constexpr int MAX_AXIS_STEPS_TRIED = 1000;

// Capacity of an option argument quoted in a message.
constexpr std::size_t QUOTED_ARGUMENT_SIZE = 256;

// Where the unit in force came from, for error reports.
struct UnitSource {
    const char* option_argument = nullptr;  // the -u argument, when -u set it
    bool from_profile = false;              // the -p file's unit line set it
};

// What the option scan leaves besides RunState.
struct ScannedOptions {
    FILE* model_file = nullptr;
    const char* model_file_name = nullptr;
    UnitSource unit_source;
    OutputFiles outputs;  // named, opened only after every check
    HeadlessRequest headless;
    ModelDirectories model_directories;
    char found_model[MODEL_PATH_SIZE];  // the file a model name was found as
};

// A screen size from the environment, read as atoi reads it (text that is no
// number gives 0) but held to the 16-bit range of the field.
int16_t screen_size_setting(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return saturate_to_int16(static_cast<double>(value), INT16_MIN, INT16_MAX);
}

void read_environment(RunState& run)
{
    if (const char* lines = std::getenv("LINES"))
        run.screen_lines = screen_size_setting(lines);
    if (const char* width = std::getenv("WIDTH"))
        run.screen_width = screen_size_setting(width);
}

// Ends the program with "decosim: -LETTER ARGUMENT: REASON" when reason is set.
void refuse_option_value(char letter, const char* argument, const char* reason)
{
    if (reason == nullptr)
        return;
    char quoted[QUOTED_ARGUMENT_SIZE];
    exit_with_error("decosim: -%c %s: %s\n", letter, printable_text(argument, quoted, sizeof quoted), reason);
}

// Writes text to standard output and ends the program with status 0, or with
// status 1 when standard output cannot take it.
[[noreturn]] void print_and_exit(void (*print)(FILE*))
{
    errno = 0;
    print(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        exit_with_error("decosim: standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    std::exit(0);
}

void act_on_long_option(const char* word)
{
    if (std::strcmp(word, "--help") == 0)
        print_and_exit(print_help);
    if (std::strcmp(word, "--version") == 0)
        print_and_exit(print_version);
    OptionScanner reporter;
    report_option_error(reporter, UNRECOGNIZED_OPTION, word);
    std::exit(1);
}

void set_gas(RunState& run, const char* argument)
{
    refuse_option_value('x', argument, read_gas_setting(argument, run.deco.gas));
    run.deco.gas_set = true;
}

void set_gradient_factors(RunState& run, const char* argument)
{
    refuse_option_value('g', argument, read_gradient_setting(argument, run.deco.gradient));
    run.deco.gradient_set = true;
}

void act_on_option(int letter, const char* argument, RunState& run, ScannedOptions& scanned)
{
    switch (letter) {
    case 'p':
        open_input(run.profile_in, argument);
        run.profile_in_name = argument;
        break;
    case 'm':
        scanned.model_file_name = find_model(argument, scanned.model_directories, scanned.found_model);
        open_input(scanned.model_file, scanned.model_file_name);
        std::snprintf(run.model_name, sizeof run.model_name, "%s", argument);
        break;
    case 'o':
        scanned.outputs.profile.name = argument;
        break;
    case 'l':
        scanned.outputs.log.name = argument;
        scanned.headless.log_name = argument;
        break;
    case 's':
        refuse_option_value('s', argument, read_sample_period(argument, run.sample_period));
        break;
    case 'u':
        refuse_option_value('u', argument, read_units(argument, run.units));
        scanned.unit_source.option_argument = argument;
        break;
    case 'P':
        run.log_pressures = 1;
        run.graph_mode = 1;
        break;
    case 'x':
        set_gas(run, argument);
        break;
    case 'g':
        set_gradient_factors(run, argument);
        break;
    case 'r':
        refuse_option_value('r', argument, read_pace_rate(argument, run.pace_rate));
        break;
    case 'w':
        run.keep_last_screen = 1;
        break;
    case 'O':
        scanned.outputs.recording.name = argument;
        break;
    case LONG_OPTION:
        act_on_long_option(argument);
        break;
    default:
        // The scanner has reported the error.
        std::exit(1);
    }
}

void scan_options(int argc, char* argv[], RunState& run, ScannedOptions& scanned)
{
    this_program_model_directories(scanned.model_directories);
    OptionScanner scanner;
    for (int letter; (letter = get_option(scanner, argc, argv, OPTION_STRING)) != -1;) {
        if (letter == LONG_OPTION
            && take_headless_option(scanner.option_argument, scanner, argc, argv, scanned.headless))
            continue;
        act_on_option(letter, scanner.option_argument, run, scanned);
    }
    // In a mode without a terminal, -l - is standard output; in a run, a file
    // named "-".
    HeadlessRequest& headless = scanned.headless;
    if (headless.mode != HeadlessMode::none && headless.log_name != nullptr
        && std::strcmp(headless.log_name, "-") == 0) {
        headless.log_to_standard_output = true;
        scanned.outputs.log.name = nullptr;
    }
}

// Refuses the recordings that cannot go together: -o with -p or a mode
// without a terminal, then -O with either, then -o with -O.
void check_recording_options(const RunState& run, const OutputFiles& outputs, bool interactive)
{
    const bool replay_or_headless = run.profile_in != nullptr || !interactive;
    if (replay_or_headless && outputs.profile.name != nullptr)
        exit_with_error("-o option can only be used in interactive mode.\n");
    if (replay_or_headless && outputs.recording.name != nullptr)
        exit_with_error("-O option can only be used in interactive mode.\n");
    if (outputs.profile.name != nullptr && outputs.recording.name != nullptr)
        exit_with_error("decosim: -o and -O cannot be used together\n");
}

void write_recording_on_signal(const void* recording)
{
    write_open_leg_on_signal(*static_cast<const RunRecording*>(recording));
}

void read_profile_unit_line(RunState& run, UnitSource& source)
{
    switch (read_profile_units(run.profile_in, run.units)) {
    case UnitLineResult::name_only:
        exit_with_error("decosim: %s:1: the unit line has no factor\n", run.profile_in_name);
    case UnitLineResult::not_a_unit_line:
        exit_with_error("decosim: %s:1: expected a unit line u:<name>:<factor>\n", run.profile_in_name);
    case UnitLineResult::name_and_factor:
        source.from_profile = true;
        break;
    case UnitLineResult::none:
    case UnitLineResult::empty_file:
        break;
    }
}

void read_profile_setting_lines(RunState& run)
{
    ProfileSettingsError error;
    if (!read_profile_settings(run.profile_in, run.deco, error))
        exit_with_error("decosim: %s:%" PRId64 ": %s\n", run.profile_in_name, error.line, error.message);
}

void check_unit_factor(const RunState& run, const UnitSource& source)
{
    const char* reason = unit_factor_error(run.units.factor);
    if (reason == nullptr)
        return;
    if (source.from_profile)
        exit_with_error("decosim: %s:1: %s\n", run.profile_in_name, reason);
    refuse_option_value('u', source.option_argument, reason);
}

// Loads the model and returns the identity of its file.
FileIdentity load_model_or_exit(Simulation& simulation, const ScannedOptions& scanned)
{
    ModelLoadError error;
    const FileIdentity identity = identity_of(scanned.model_file);
    const bool loaded = load_model(scanned.model_file, simulation.run.sample_period, simulation.compartments, error);
    std::fclose(scanned.model_file);
    if (!loaded)
        exit_with_error("decosim: %s:%" PRId64 ": %s\n", scanned.model_file_name, error.line, error.message);
    return identity;
}

// Opens the outputs, refusing any that is the model or the replayed profile.
void open_outputs_apart_from_inputs(RunState& run, ScannedOptions& scanned, const FileIdentity& model)
{
    InputFile inputs[] = {{"model", model}, {"input profile", {}}};
    int input_count = 1;
    if (run.profile_in != nullptr)
        inputs[input_count++].identity = identity_of(run.profile_in);
    open_outputs(scanned.outputs, inputs, input_count);
}

void write_output_headers(Simulation& simulation)
{
    const RunState& run = simulation.run;
    if (run.profile_out != nullptr) {
        check_written(write_profile_units(run.profile_out, run.units), run.profile_out_name);
        check_written(write_profile_settings(run.profile_out, run.deco), run.profile_out_name);
    }
    // The recording begins with the lines -o writes, its unit line giving the
    // factor exactly.
    if (run.recording_out != nullptr) {
        check_written(start_recording(simulation.recording, run.recording_out, run.units, run.sample_period),
                      run.recording_out_name);
        check_written(write_profile_settings(run.recording_out, run.deco), run.recording_out_name);
        set_exit_signal_action(write_recording_on_signal, &simulation.recording);
    }
    if (run.log_file != nullptr)
        check_written(write_log_header(run.log_file, run, simulation.compartments), run.log_name);
}

void compute_depth_step_or_exit(RunState& run, int compartment_count)
{
    if (compute_depth_step(run, compartment_count))
        return;
    exit_with_error("decosim: LINES=%d leaves no row for the depth axis of a %d-compartment model; "
                    "set LINES to at least %d\n",
                    run.screen_lines, compartment_count, compartment_count + ROWS_ABOVE_AXIS + 1);
}

// Standard input and output must be a terminal that can show the screen.
void check_terminal()
{
    char reason[LINE_BUFFER_SIZE];
    if (!terminal_can_show_screen(reason, sizeof reason))
        exit_with_error("%s\n", reason);
}

void check_screen_size(const RunState& run, int compartment_count)
{
    const int rows_needed = axis_top_row(compartment_count);
    if (run.screen_lines < rows_needed)
        exit_with_error("decosim: the terminal has %d rows; a %d-compartment model needs at least %d\n",
                        run.screen_lines, compartment_count, rows_needed);
    if (run.screen_columns < MIN_SCREEN_COLUMNS)
        exit_with_error("decosim: the terminal has %d columns; the prompts need at least %d\n", run.screen_columns,
                        MIN_SCREEN_COLUMNS);
}

}  // namespace

bool compute_depth_step(RunState& run, int compartment_count)
{
    const int row_allowance = run.screen_lines - compartment_count - ROWS_ABOVE_AXIS;
    if (row_allowance <= 0)
        return false;
    const float factor = run.units.factor;
    float step = static_cast<float>(AXIS_STEP_FT * factor);
    for (int tried = 1; tried < MAX_AXIS_STEPS_TRIED; ++tried) {
        if (!(AXIS_DEPTH_FT * factor / step > row_allowance))
            break;
        step = static_cast<float>(step + AXIS_STEP_FT * factor);
    }
    run.depth_step = step;
    return true;
}

void start_up(int argc, char* argv[], Simulation& simulation)
{
    RunState& run = simulation.run;
    CompartmentTable& table = simulation.compartments;
    ignore_write_signals();
    std::snprintf(run.units.name, sizeof run.units.name, "ft");
    read_environment(run);
    ScannedOptions scanned;
    scan_options(argc, argv, run, scanned);
    if (argc == 1) {
        print_usage(stderr);
        std::exit(0);
    }
    HeadlessRequest& headless = scanned.headless;
    check_headless_request(headless, run);
    if (headless.mode == HeadlessMode::list_models)
        run_headless(simulation, headless);
    const bool interactive = headless.mode == HeadlessMode::none;
    if (scanned.model_file == nullptr)
        exit_with_error("You must specify a model with the \"-m\" option\n");
    if (run.profile_in != nullptr) {
        read_profile_unit_line(run, scanned.unit_source);
        read_profile_setting_lines(run);
    }
    check_unit_factor(run, scanned.unit_source);
    read_headless_arguments(headless, run);
    const FileIdentity model = load_model_or_exit(simulation, scanned);
    build_pressure_headers(run.units, simulation.headers);
    check_recording_options(run, scanned.outputs, interactive);
    if (!interactive) {
        open_outputs_apart_from_inputs(run, scanned, model);
        commit_outputs(scanned.outputs, run);
        saturate_at_surface(table);
        run_headless(simulation, headless);
    }
    compute_depth_step_or_exit(run, table.compartment_count);
    open_outputs_apart_from_inputs(run, scanned, model);
    check_terminal();
    saturate_at_surface(table);
    install_signal_handlers();
    open_screen();
    run.screen_lines = saturate_to_int16(screen_rows(), 0, INT16_MAX);
    run.screen_columns = saturate_to_int16(screen_columns(), 0, INT16_MAX);
    draw_frame(run, table, simulation.headers);
    check_screen_size(run, table.compartment_count);
    commit_outputs(scanned.outputs, run);
    write_output_headers(simulation);
    show_sample(simulation);
    run_simulation(simulation);
}
