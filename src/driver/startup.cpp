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
#include "display/prompts.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/gas_options.h"
#include "driver/headless_options.h"
#include "driver/long_options.h"
#include "driver/option_values.h"
#include "driver/options.h"
#include "driver/options_help.h"
#include "driver/pace.h"
#include "driver/planner_options.h"
#include "driver/screen_run.h"
#include "driver/signals.h"
#include "driver/startup_files.h"
#include "engine/kernels.h"
#include "engine/sample_records.h"
#include "headless/headless_modes.h"
#include "headless/model_lookup.h"
#include "model/model_file.h"
#include "records/log_file.h"
#include "records/profile_file.h"
#include "records/run_recording.h"

namespace {

// The depth the axis must reach, feet, and the spacing its step is a
// multiple of, feet.
constexpr double AXIS_DEPTH_FT = 200.0;
constexpr double AXIS_STEP_FT = 5.0;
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
    PlannerOptions planner;
    GasOptions gas;  // the cylinders and breathing rates of a plan
    bool gas_from_profile = false;  // gas is the replayed profile's convention lines'
    ProfileConventions conventions;  // the replayed profile's c: lines, which replace planner
    char profile_gas_source[LINE_BUFFER_SIZE] = "";  // "FILE: x: line", for messages
    ModelConstants model_constants;  // the model's water-vapour and surface-n2 lines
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

// "decosim: -LETTER ARGUMENT: REASON" when reason is set (false); true when
// the value was good.
bool accept_option_value(char letter, const char* argument, const char* reason, ProgramEnd& end)
{
    if (reason == nullptr)
        return true;
    char quoted[QUOTED_ARGUMENT_SIZE];
    return fail(end, "decosim: -%c %s: %s\n", letter, printable_text(argument, quoted, sizeof quoted), reason);
}

// Writes text to standard output; the program ends with status 0, or with
// status 1 when standard output cannot take it. Returns false.
bool print_and_stop(void (*print)(FILE*), ProgramEnd& end)
{
    errno = 0;
    print(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return fail(end, "decosim: standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return stop_with(end, 0);
}

bool act_on_long_option(const char* word, ProgramEnd& end)
{
    if (std::strcmp(word, "--help") == 0)
        return print_and_stop(print_help, end);
    if (std::strcmp(word, "--version") == 0)
        return print_and_stop(print_version, end);
    // Reported as the scanner reports an unknown option, with the way on.
    char quoted[QUOTED_ARGUMENT_SIZE];
    printable_text(word, quoted, sizeof quoted);
    if (const char* nearest = nearest_long_option(word))
        return fail(end, "decosim: unrecognized option '%s'\ndecosim: did you mean %s?\n", quoted, nearest);
    return fail(end, "decosim: unrecognized option '%s'\ndecosim: see decosim --help\n", quoted);
}

bool set_gas(RunState& run, const char* argument, PlannerOptions& planner, ProgramEnd& end)
{
    run.deco.gas_set = true;
    return accept_option_value('x', argument, read_bottom_gas_option(argument, run.deco.gas, planner), end);
}

bool set_gradient_factors(RunState& run, const char* argument, ProgramEnd& end)
{
    run.deco.gradient_set = true;
    return accept_option_value('g', argument, read_gradient_setting(argument, run.deco.gradient), end);
}

// Opens the model an -m argument names: a path as given (its error "NAME:
// REASON"), or a name found in the models directories.
bool open_model(const char* argument, RunState& run, ScannedOptions& scanned, ProgramEnd& end)
{
    ModelSearch search = ModelSearch::path;
    scanned.model_file_name = find_model(argument, scanned.model_directories, scanned.found_model, search);
    std::snprintf(run.model_name, sizeof run.model_name, "%s", argument);
    char quoted[QUOTED_ARGUMENT_SIZE];
    switch (search) {
    case ModelSearch::nowhere:
        return fail(end, "decosim: no model file or model name \"%s\" (see decosim --list-models)\n",
                    printable_text(argument, quoted, sizeof quoted));
    case ModelSearch::not_a_file:
        return fail(end, "decosim: %s %s: %s, not a model file\n", MODEL_ROLE,
                    printable_text(scanned.model_file_name, quoted, sizeof quoted),
                    kind_of_file(scanned.model_file_name));
    case ModelSearch::path:
    case ModelSearch::found:
        break;
    }
    return open_input(scanned.model_file, scanned.model_file_name, MODEL_ROLE, end);
}

bool act_on_option(int letter, const char* argument, RunState& run, ScannedOptions& scanned, ProgramEnd& end)
{
    switch (letter) {
    case 'p':
        run.profile_in_name = argument;
        return open_input(run.profile_in, argument, PROFILE_ROLE, end);
    case 'm':
        return open_model(argument, run, scanned, end);
    case 'o':
        scanned.outputs.profile.name = argument;
        return true;
    case 'l':
        scanned.outputs.log.name = argument;
        scanned.headless.log_name = argument;
        return true;
    case 's':
        return accept_option_value('s', argument, read_sample_period(argument, run.sample_period), end);
    case 'u':
        scanned.unit_source.option_argument = argument;
        return accept_option_value('u', argument, read_units(argument, run.units), end);
    case 'P':
        run.log_pressures = 1;
        run.graph_mode = 1;
        return true;
    case 'x':
        return set_gas(run, argument, scanned.planner, end);
    case 'g':
        return set_gradient_factors(run, argument, end);
    case 'r':
        return accept_option_value('r', argument, read_pace_rate(argument, run.pace_rate), end);
    case 'w':
        run.keep_last_screen = 1;
        return true;
    case 'O':
        scanned.outputs.recording.name = argument;
        return true;
    case LONG_OPTION:
        return act_on_long_option(argument, end);
    default:
        // The scanner has reported the error.
        return stop_with(end, 1);
    }
}

// Adds to the error of an option from a word such as "-planner" (-p with
// "lanner") the long option it spells with two dashes. Returns false.
bool hint_at_long_option(const char* word, ProgramEnd& end)
{
    const char* meant = end.exit_status != 0 ? long_option_with_one_dash(word) : nullptr;
    if (meant == nullptr)
        return false;
    const std::size_t used = std::strlen(end.message);
    std::snprintf(end.message + used, sizeof end.message - used, "decosim: did you mean %s?\n", meant);
    return false;
}

bool scan_options(int argc, char* argv[], RunState& run, ScannedOptions& scanned, ProgramEnd& end)
{
    this_program_model_directories(scanned.model_directories);
    OptionScanner scanner;
    for (;;) {
        // The word the next option comes from, for the hint of its error.
        const char* word = scanner.option_index < argc ? argv[scanner.option_index] : nullptr;
        const int letter = get_option(scanner, argc, argv, OPTION_STRING);
        if (letter == -1)
            break;
        if (letter == LONG_OPTION
            && (take_headless_option(scanner.option_argument, scanner, argc, argv, scanned.headless)
                || take_planner_option(scanner.option_argument, scanner, argc, argv, scanned.planner)
                || take_gas_option(scanner.option_argument, scanner, argc, argv, scanned.gas)))
            continue;
        // "-h" alone: the scanner has refused it; the way to the help follows.
        if (letter == '?' && scanner.option_position == 0
            && std::strcmp(argv[scanner.option_index - 1], "-h") == 0)
            return fail(end, "decosim: for help, use --help\n");
        if (!act_on_option(letter, scanner.option_argument, run, scanned, end))
            return hint_at_long_option(word, end);
    }
    // In a mode without a terminal, -l - is standard output; in a run, a file
    // named "-".
    HeadlessRequest& headless = scanned.headless;
    if (scanner.option_index < argc)
        headless.stray_word = argv[scanner.option_index];
    if (headless.mode != HeadlessMode::none && headless.log_name != nullptr
        && std::strcmp(headless.log_name, "-") == 0) {
        headless.log_to_standard_output = true;
        scanned.outputs.log.name = nullptr;
    }
    return true;
}

// Refuses the recordings that cannot go together: -o with -p or a mode
// without a terminal, then -O with either, then -o with -O.
bool check_recording_options(const RunState& run, const OutputFiles& outputs, bool interactive, ProgramEnd& end)
{
    const bool replay_or_headless = run.profile_in != nullptr || !interactive;
    if (replay_or_headless && outputs.profile.name != nullptr)
        return fail(end, "decosim: -o option can only be used in interactive mode.\n");
    if (replay_or_headless && outputs.recording.name != nullptr)
        return fail(end, "decosim: -O option can only be used in interactive mode.\n");
    if (outputs.profile.name != nullptr && outputs.recording.name != nullptr)
        return fail(end, "decosim: -o and -O cannot be used together\n");
    return true;
}

void write_recording_on_signal(const void* recording)
{
    write_open_leg_on_signal(*static_cast<const RunRecording*>(recording));
}

bool read_profile_unit_line(RunState& run, UnitSource& source, ProgramEnd& end)
{
    switch (read_profile_units(run.profile_in, run.units)) {
    case UnitLineResult::name_only:
        return fail(end, "decosim: %s:1: the unit line has no factor\n", run.profile_in_name);
    case UnitLineResult::not_a_unit_line:
        return fail(end, "decosim: %s:1: expected a unit line u:<name>:<factor>\n", run.profile_in_name)
            || mark_cause(end, EndCause::profile_form);
    case UnitLineResult::name_and_factor:
        source.from_profile = true;
        break;
    case UnitLineResult::none:
    case UnitLineResult::empty_file:
        break;
    }
    return true;
}

// Puts "FILE: c: lines: " before what end says after its "decosim: ".
bool name_convention_lines(const RunState& run, ProgramEnd& end)
{
    constexpr char PROGRAM[] = "decosim: ";
    constexpr std::size_t PROGRAM_LENGTH = sizeof PROGRAM - 1;
    char reason[END_MESSAGE_SIZE];
    const bool named = std::strncmp(end.message, PROGRAM, PROGRAM_LENGTH) == 0;
    std::snprintf(reason, sizeof reason, "%s", end.message + (named ? PROGRAM_LENGTH : 0));
    const EndCause cause = end.cause == EndCause::form ? EndCause::profile_form : EndCause::other;
    return fail(end, "decosim: %s: c: lines: %s", run.profile_in_name, reason) || mark_cause(end, cause);
}

// The profile's convention lines as the planner options they stand for: they
// replace the command line's (its gas options only when they carry
// cylinders), as the profile's other setting lines win, and are checked as
// those are.
bool take_profile_conventions(const RunState& run, ScannedOptions& scanned, ProgramEnd& end)
{
    const ProfileConventions& lines = scanned.conventions;
    if (lines.count == 0)
        return true;
    PlannerOptions options;
    GasOptions gas;
    OptionScanner no_more_words;
    for (int k = 0; k < lines.count; ++k) {
        if (take_planner_option(lines.word[k], no_more_words, 0, nullptr, options)
            || take_gas_option(lines.word[k], no_more_words, 0, nullptr, gas))
            continue;
        char quoted[LINE_BUFFER_SIZE];
        return fail(end, "decosim: %s:%" PRId64 ": c: line: no such convention: %s\n", run.profile_in_name,
                    lines.line[k], printable_text(lines.word[k] + 2, quoted, sizeof quoted));
    }
    // The gas of -x stays the command line's.
    options.hypoxic_nitrox_argument = scanned.planner.hypoxic_nitrox_argument;
    options.hypoxic_nitrox_reason = scanned.planner.hypoxic_nitrox_reason;
    options.hypoxic_nitrox_planner_reason = scanned.planner.hypoxic_nitrox_planner_reason;
    scanned.planner = options;
    // The profile's cylinders, when it has any, replace the command line's
    // gas options.
    if (gas.first_word != nullptr) {
        scanned.gas = gas;
        scanned.gas_from_profile = true;
    }
    return (check_planner_request(scanned.planner, scanned.headless, run, end)
            && check_gas_request(scanned.gas, scanned.planner, scanned.headless, end))
        || name_convention_lines(run, end);
}

// The gas options settled once the planner's gases are known; a refusal of
// the profile's cylinder lines names the profile.
bool settle_gas(ScannedOptions& scanned, const RunState& run, ProgramEnd& end)
{
    return settle_gas_options(scanned.gas, scanned.headless, end)
        || (scanned.gas_from_profile && name_convention_lines(run, end));
}

// The planner options settled once the model is loaded; a refusal of the
// profile's convention lines names the profile.
bool settle_conventions(ScannedOptions& scanned, const RunState& run, ProgramEnd& end)
{
    const PlannerSettling settling
        = settle_planner_options(scanned.planner, scanned.model_constants, run, scanned.headless, end);
    if (settling == PlannerSettling::settled)
        return true;
    // A message that names the profile already (the refusal of the profile's
    // gas), or that is not about its convention lines, stands as it is.
    if (scanned.conventions.count == 0
        || (settling == PlannerSettling::bottom_gas_refused && scanned.profile_gas_source[0] != '\0'))
        return false;
    return name_convention_lines(run, end);
}

bool read_profile_setting_lines(RunState& run, ScannedOptions& scanned, ProgramEnd& end)
{
    ProfileSettingsError error;
    if (!read_profile_settings(run.profile_in, run.deco, error, &scanned.conventions))
        return fail(end, "decosim: %s:%" PRId64 ": %s\n", run.profile_in_name, error.line, error.message)
            || mark_cause(end, error.form ? EndCause::profile_form : EndCause::other);
    if (!take_profile_conventions(run, scanned, end))
        return false;
    const ProfileConventions& lines = scanned.conventions;
    if (lines.gas_line) {
        char quoted[LINE_BUFFER_SIZE];
        std::snprintf(scanned.profile_gas_source, sizeof scanned.profile_gas_source, "%s: x: line",
                      printable_text(run.profile_in_name, quoted, sizeof quoted));
        scanned.planner.bottom_gas_source = scanned.profile_gas_source;
        // The profile's gas replaces the one of -x.
        scanned.planner.hypoxic_nitrox_argument = nullptr;
        // "x:18" is breathed as 18/0 under a planner option only.
        const char* hypoxic_reason = scanned.planner.first_word == nullptr ? lines.hypoxic_nitrox_reason
                                                                           : lines.hypoxic_nitrox_planner_reason;
        if (lines.hypoxic_nitrox_reason != nullptr && hypoxic_reason != nullptr)
            return fail(end, "decosim: %s:%" PRId64 ": x: line: %s\n", run.profile_in_name, lines.hypoxic_nitrox_line,
                        hypoxic_reason);
    }
    if (!check_gas_needs_planner(scanned.planner, run, end))
        return false;
    if (check_decompression_gases_need_planner(scanned.planner, end))
        return true;
    // A refusal of the profile's own c:gas lines names them.
    return scanned.conventions.count > 0 ? name_convention_lines(run, end) : false;
}

// Under a planner option the depths of the default unit may be taken for
// metres: standard error says which unit they are in when neither -u nor
// the replayed profile's unit line chose it.
void note_default_unit(const HeadlessRequest& request, const UnitSource& source)
{
    if (request.note_default_unit && source.option_argument == nullptr && !source.from_profile)
        std::fprintf(stderr, "decosim: note: depths in feet (-u m for metres)\n");
}

bool check_unit_factor(const RunState& run, const UnitSource& source, ProgramEnd& end)
{
    const char* reason = unit_factor_error(run.units.factor);
    if (reason == nullptr)
        return true;
    if (source.from_profile)
        return fail(end, "decosim: %s:1: %s\n", run.profile_in_name, reason);
    return accept_option_value('u', source.option_argument, reason, end);
}

// Loads the model and keeps the identity of its file.
bool load_model_file(Simulation& simulation, ScannedOptions& scanned, FileIdentity& identity, ProgramEnd& end)
{
    ModelLoadError error;
    identity = identity_of(scanned.model_file);
    const bool loaded = load_model(scanned.model_file, simulation.run.sample_period, simulation.compartments,
                                   scanned.model_constants, error);
    std::fclose(scanned.model_file);
    if (!loaded)
        return fail(end, "decosim: %s:%" PRId64 ": %s\n", scanned.model_file_name, error.line, error.message);
    return true;
}

// Opens the outputs, refusing any that is the model or the replayed profile.
bool open_outputs_apart_from_inputs(RunState& run, ScannedOptions& scanned, const FileIdentity& model,
                                    ProgramEnd& end)
{
    InputFile inputs[] = {{"model", model}, {"input profile", {}}};
    int input_count = 1;
    if (run.profile_in != nullptr)
        inputs[input_count++].identity = identity_of(run.profile_in);
    return open_outputs(scanned.outputs, inputs, input_count, end);
}

bool write_output_headers(Simulation& simulation, ProgramEnd& end)
{
    const RunState& run = simulation.run;
    const PlannerSettings* conventions = simulation.kernel->recorded_conventions(simulation);
    if (run.profile_out != nullptr
        && (!written(write_profile_units(run.profile_out, run.units), run.profile_out_name, end)
            || !written(write_profile_settings(run.profile_out, run.deco), run.profile_out_name, end)
            || (conventions != nullptr
                && !written(write_profile_conventions(run.profile_out, *conventions), run.profile_out_name, end))))
        return false;
    // The recording begins with the lines -o writes, its unit line giving the
    // factor exactly.
    if (run.recording_out != nullptr) {
        simulation.recording.gas = run.deco.gas;
        if (!written(start_recording(simulation.recording, run.recording_out, run.units, run.sample_period),
                     run.recording_out_name, end)
            || !written(write_profile_settings(run.recording_out, run.deco), run.recording_out_name, end)
            || (conventions != nullptr
                && !written(write_profile_conventions(run.recording_out, *conventions), run.recording_out_name,
                            end)))
            return false;
        set_exit_signal_action(write_recording_on_signal, &simulation.recording);
    }
    return run.log_file == nullptr
        || written(write_log_header(run.log_file, run, simulation.compartments, planner_log_header(simulation)),
                   run.log_name, end);
}

bool settle_depth_step(RunState& run, int compartment_count, ProgramEnd& end)
{
    if (compute_depth_step(run, compartment_count))
        return true;
    return fail(end,
                "decosim: LINES=%d leaves no row for the depth axis of a %d-compartment model; "
                "set LINES to at least %d\n",
                run.screen_lines, compartment_count, compartment_count + ROWS_ABOVE_AXIS + 1);
}

// Standard input and output must be a terminal that can show the screen.
bool check_terminal(ProgramEnd& end)
{
    char reason[LINE_BUFFER_SIZE];
    if (!terminal_can_show_screen(reason, sizeof reason))
        return fail(end, "%s\n", reason);
    return true;
}

bool check_screen_size(int screen_lines, int screen_columns, int compartment_count, ProgramEnd& end)
{
    const int rows_needed = axis_top_row(compartment_count);
    if (screen_lines < rows_needed)
        return fail(end, "decosim: the terminal has %d rows; a %d-compartment model needs at least %d\n",
                    screen_lines, compartment_count, rows_needed);
    if (screen_columns < MIN_SCREEN_COLUMNS)
        return fail(end, "decosim: the terminal has %d columns; the prompts need at least %d\n", screen_columns,
                    MIN_SCREEN_COLUMNS);
    return true;
}

// A run of samples (the screen, --batch) starts on the kernel the planner
// options chose; --plan and --ndl-table work the dive out their own way.
void start_conventions(Simulation& simulation, const HeadlessRequest& request)
{
    if (request.mode == HeadlessMode::none || request.mode == HeadlessMode::batch)
        request.start_run(simulation, request.planner_settings);
}

// The modes without a terminal, once the model is loaded: the outputs opened
// and handed over, the compartments saturated at the surface.
void run_without_terminal(Simulation& simulation, ScannedOptions& scanned, const FileIdentity& model,
                          ProgramEnd& end)
{
    RunState& run = simulation.run;
    if (!open_outputs_apart_from_inputs(run, scanned, model, end))
        return;
    // A batch replay holds its log in blocks: a signal that ends it has the
    // handlers write the lines held (and remove an output this run created
    // before the replay began).
    if (scanned.headless.mode == HeadlessMode::batch)
        install_signal_handlers();
    if (!commit_outputs(scanned.outputs, run, end))
        return;
    saturate_at_surface(simulation.compartments);
    start_conventions(simulation, scanned.headless);
    if (scanned.headless.mode == HeadlessMode::batch)
        simulation.run.readouts_logged = scanned.headless.readouts ? 1 : 0;
    run_headless(simulation, scanned.headless, end);
}

// The run on the screen: the terminal and its size checked before the screen
// opens, the outputs opened, the screen opened and its frame drawn, the
// outputs handed over with their headers, the first screen, then the run.
void run_with_terminal(Simulation& simulation, ScannedOptions& scanned, const FileIdentity& model, ProgramEnd& end)
{
    RunState& run = simulation.run;
    CompartmentTable& table = simulation.compartments;
    if (!settle_depth_step(run, table.compartment_count, end)
        || !open_outputs_apart_from_inputs(run, scanned, model, end) || !check_terminal(end))
        return;
    int rows = 0;
    int columns = 0;
    if (terminal_size(rows, columns) && !check_screen_size(rows, columns, table.compartment_count, end))
        return;
    saturate_at_surface(table);
    start_conventions(simulation, scanned.headless);
    run.readouts_shown = scanned.headless.readouts ? 1 : 0;
    run.readouts_logged = run.readouts_shown;
    install_signal_handlers();
    open_screen();
    run.screen_lines = saturate_to_int16(screen_rows(), 0, INT16_MAX);
    run.screen_columns = saturate_to_int16(screen_columns(), 0, INT16_MAX);
    draw_frame(run, table, simulation.headers);
    if (!check_screen_size(run.screen_lines, run.screen_columns, table.compartment_count, end)
        || !commit_outputs(scanned.outputs, run, end) || !write_output_headers(simulation, end))
        return;
    show_sample(simulation);
    run_on_screen(simulation, end);
}

}  // namespace

bool compute_depth_step(RunState& run, int compartment_count)
{
    const int row_allowance = axis_step_rows(run.screen_lines, compartment_count);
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

namespace {

// The program from the option scan to the end of the run.
void run_steps(int argc, char* argv[], Simulation& simulation, ProgramEnd& end)
{
    RunState& run = simulation.run;
    occupy_standard_descriptors();
    ignore_write_signals();
    std::snprintf(run.units.name, sizeof run.units.name, "ft");
    read_environment(run);
    ScannedOptions scanned;
    if (!scan_options(argc, argv, run, scanned, end))
        return;
    if (argc == 1) {
        print_usage(stderr);
        stop_with(end, 0);
        return;
    }
    HeadlessRequest& headless = scanned.headless;
    if (!check_headless_request(headless, run, end) || !check_planner_request(scanned.planner, headless, run, end)
        || !check_gas_request(scanned.gas, scanned.planner, headless, end))
        return;
    if (headless.mode == HeadlessMode::list_models) {
        if (check_recording_options(run, scanned.outputs, false, end))
            run_headless(simulation, headless, end);
        return;
    }
    const bool interactive = headless.mode == HeadlessMode::none;
    if (scanned.model_file == nullptr) {
        fail(end, "decosim: you must specify a model with the \"-m\" option\n");
        return;
    }
    if (run.profile_in != nullptr
        && (!read_profile_unit_line(run, scanned.unit_source, end) || !read_profile_setting_lines(run, scanned, end)))
        return;
    FileIdentity model;
    if (!check_unit_factor(run, scanned.unit_source, end) || !read_headless_arguments(headless, run, end)
        || !load_model_file(simulation, scanned, model, end)
        || !settle_conventions(scanned, run, end) || !settle_gas(scanned, run, end))
        return;
    build_pressure_headers(run.units, simulation.headers);
    if (!check_recording_options(run, scanned.outputs, interactive, end))
        return;
    note_default_unit(headless, scanned.unit_source);
    if (interactive)
        run_with_terminal(simulation, scanned, model, end);
    else
        run_without_terminal(simulation, scanned, model, end);
}

}  // namespace

void run_program(int argc, char* argv[], Simulation& simulation, ProgramEnd& end)
{
    run_steps(argc, argv, simulation, end);
    // A profile refused for its lines, whether at start-up, on the screen or
    // in --batch, may be another program's log.
    hint_at_import(simulation.run, end);
}
