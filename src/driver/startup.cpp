#include "driver/startup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/whole_numbers.h"
#include "display/frame.h"
#include "display/screen_map.h"
#include "display/terminal.h"
#include "driver/options.h"
#include "driver/signals.h"
#include "driver/simulation_loop.h"
#include "model/model_file.h"
#include "records/log_file.h"
#include "records/profile_file.h"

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

constexpr const char* USAGE_LINES[] = {
    "Valid options are:\n",
    " -m<fname>        Model file.  REQUIRED.\n",
    " -p<fname>        Input profile filename\n",
    " -o<fname>        Output filename for dive profile\n",
    " -l<fname>        Output logfile filename.  logfile is depth and N2 vs time.\n",
    " -s<float>        Sample period (in minutes)\n",
    " -u<name>:<float> Depth units.  (new-unit)*<float> = 1 ft\n",
    " -P               Display compartments as (units)SWA\n",
};

// Where the unit in force came from, for error reports.
struct UnitSource {
    const char* option_argument = nullptr;  // the -u argument, when -u set it
    bool from_profile = false;              // the -p file's unit line set it
};

// What the option scan leaves besides RunState.
struct ScannedOptions {
    FILE* model_file = nullptr;
    const char* model_file_name = nullptr;
    const char* sample_period_argument = nullptr;
    UnitSource unit_source;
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

FILE* open_or_exit(const char* name, const char* mode)
{
    FILE* file = std::fopen(name, mode);
    if (file == nullptr) {
        std::perror(name);
        std::exit(1);
    }
    return file;
}

// Opens name into slot, closing a file an earlier occurrence of the option
// opened.
void reopen(FILE*& slot, const char* name, const char* mode)
{
    FILE* file = open_or_exit(name, mode);
    if (slot != nullptr)
        std::fclose(slot);
    slot = file;
}

void set_units(RunState& run, const char* argument, UnitSource& source)
{
    const char* colon = std::strchr(argument, ':');
    if (colon == nullptr)
        exit_with_error("decosim: -u %s: expected <name>:<factor>\n", argument);
    const int name_length = static_cast<int>(colon - argument);
    std::snprintf(run.units.name, sizeof run.units.name, "%.*s",
                  name_length < MAX_UNIT_NAME ? name_length : MAX_UNIT_NAME, argument);
    run.units.factor = static_cast<float>(std::atof(colon + 1));
    source.option_argument = argument;
}

void set_gas(RunState& run, const char* argument)
{
    if (const char* reason = read_gas_setting(argument, run.deco.gas))
        exit_with_error("decosim: -x %s: %s\n", argument, reason);
    run.deco.gas_set = true;
}

void set_gradient_factors(RunState& run, const char* argument)
{
    if (const char* reason = read_gradient_setting(argument, run.deco.gradient))
        exit_with_error("decosim: -g %s: %s\n", argument, reason);
    run.deco.gradient_set = true;
}

void act_on_option(int letter, const char* argument, RunState& run, ScannedOptions& scanned)
{
    switch (letter) {
    case 'p':
        reopen(run.profile_in, argument, "r");
        run.profile_in_name = argument;
        break;
    case 'm':
        reopen(scanned.model_file, argument, "r");
        scanned.model_file_name = argument;
        std::snprintf(run.model_name, sizeof run.model_name, "%s", argument);
        break;
    case 'o':
        reopen(run.profile_out, argument, "w");
        break;
    case 'l':
        reopen(run.log_file, argument, "w");
        break;
    case 's':
        run.sample_period = static_cast<float>(std::atof(argument));
        scanned.sample_period_argument = argument;
        break;
    case 'u':
        set_units(run, argument, scanned.unit_source);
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
    default:
        break;
    }
}

ScannedOptions scan_options(int argc, char* argv[], RunState& run)
{
    ScannedOptions scanned;
    OptionScanner scanner;
    for (int letter; (letter = get_option(scanner, argc, argv, OPTION_STRING)) != -1;)
        act_on_option(letter, scanner.option_argument, run, scanned);
    return scanned;
}

[[noreturn]] void print_usage()
{
    for (const char* line : USAGE_LINES)
        std::fprintf(stderr, "%s", line);
    std::exit(0);
}

void check_sample_period_option(const RunState& run, const ScannedOptions& scanned)
{
    if (std::isfinite(run.sample_period) && run.sample_period >= 0.0f)
        return;
    exit_with_error("decosim: -s %s: the sample period must be a positive number of minutes\n",
                    scanned.sample_period_argument);
}

void read_profile_unit_line(RunState& run, UnitSource& source)
{
    switch (read_profile_units(run.profile_in, run.units)) {
    case UnitLineResult::name_only:
        exit_with_error("decosim: %s:1: the unit line has no factor\n", run.profile_in_name);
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
        exit_with_error("decosim: %s:%d: %s\n", run.profile_in_name, error.line, error.message);
}

void check_unit_factor(const RunState& run, const UnitSource& source)
{
    if (std::isfinite(run.units.factor) && run.units.factor > 0.0f)
        return;
    if (source.from_profile)
        exit_with_error("decosim: %s:1: the unit factor must be a positive number\n", run.profile_in_name);
    exit_with_error("decosim: -u %s: the unit factor must be a positive number\n", source.option_argument);
}

void load_model_or_exit(Simulation& simulation, const ScannedOptions& scanned)
{
    ModelLoadError error;
    const bool loaded = load_model(scanned.model_file, simulation.run.sample_period, simulation.compartments, error);
    std::fclose(scanned.model_file);
    if (!loaded)
        exit_with_error("decosim: %s:%d: %s\n", scanned.model_file_name, error.line, error.message);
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
    std::snprintf(run.units.name, sizeof run.units.name, "ft");
    read_environment(run);
    ScannedOptions scanned = scan_options(argc, argv, run);
    if (argc == 1)
        print_usage();
    if (scanned.model_file == nullptr) {
        std::fputs("You must specify a model with the \"-m\" option\n", stderr);
        std::exit(0);
    }
    check_sample_period_option(run, scanned);
    if (run.profile_in != nullptr) {
        read_profile_unit_line(run, scanned.unit_source);
        read_profile_setting_lines(run);
    }
    check_unit_factor(run, scanned.unit_source);
    load_model_or_exit(simulation, scanned);
    build_pressure_headers(run.units, simulation.headers);
    if (run.profile_in != nullptr && run.profile_out != nullptr)
        exit_with_error("-o option can only be used in interactive mode.\n");
    compute_depth_step_or_exit(run, table.compartment_count);
    check_terminal();
    if (run.profile_out != nullptr) {
        write_profile_units(run.profile_out, run.units);
        write_profile_settings(run.profile_out, run.deco);
    }
    if (run.log_file != nullptr)
        write_log_header(run.log_file, run, table);
    saturate_at_surface(table);
    install_signal_handlers();
    open_screen();
    run.screen_lines = saturate_to_int16(screen_rows(), 0, INT16_MAX);
    run.screen_columns = saturate_to_int16(screen_columns(), 0, INT16_MAX);
    draw_frame(run, table, simulation.headers);
    check_screen_size(run, table.compartment_count);
    show_sample(simulation);
    run_simulation(simulation);
}
