// The options that make --plan and --ndl-table work a dive out as divers'
// planners do: --planner for the whole set the open planners use, and one
// option for each part of it (the water vapour, the surface pressure or the
// altitude, the water, the rates and the stops), which may stand alone or
// change one part of --planner's set; and the gases of a technical dive:
// the decompression gases (--gas, repeated) and their oxygen limit
// (--deco-ppo2), with a bottom gas of helium (-x OXYGEN/HELIUM) accepted
// only together with these options. They are taken during the option scan
// and settled once the unit in force and the model are known.
#pragma once

#include "common/program_end.h"
#include "driver/options.h"
#include "headless/headless_modes.h"
#include "model/model_constants.h"
#include "state/run_state.h"

// The option words, as messages name them.
constexpr const char* PLANNER_WORD = "--planner";
constexpr const char* WATER_VAPOUR_WORD = "--water-vapour";
constexpr const char* SURFACE_PRESSURE_WORD = "--surface-pressure";
constexpr const char* ALTITUDE_WORD = "--altitude";
constexpr const char* WATER_WORD = "--water";
constexpr const char* ASCENT_RATE_WORD = "--ascent-rate";
constexpr const char* DESCENT_RATE_WORD = "--descent-rate";
constexpr const char* STOP_STEP_WORD = "--stop-step";
constexpr const char* LAST_STOP_WORD = "--last-stop";
constexpr const char* GAS_WORD = "--gas";
constexpr const char* DECO_PPO2_WORD = "--deco-ppo2";
constexpr const char* END_LIMIT_WORD = "--end-limit";
constexpr const char* DENSITY_LIMIT_WORD = "--density-limit";
constexpr const char* END_OXYGEN_WORD = "--end-o2";
constexpr const char* SAFETY_STOP_WORD = "--safety-stop";
constexpr const char* SWITCH_STOP_WORD = "--switch-stop";
constexpr const char* VPM_B_WORD = "--vpm-b";

// Ranges of the values that have none in the model: an altitude, metres
// (from sea level up); a water density given as a number, kg/l; a rate,
// display units a minute; a stop step and a last stop, display units.
constexpr double MIN_ALTITUDE_M = 0.0;
constexpr double MIN_WATER_KG_PER_L = 0.9;
constexpr double MAX_WATER_KG_PER_L = 1.3;
constexpr double MIN_RATE = 0.1;
constexpr double MAX_RATE = 1000.0;
constexpr double MIN_STOP_DEPTH = 0.1;
constexpr double MAX_STOP_DEPTH = 100.0;
// The deepest depth from which a rate of --ascent-rate R,R2@D2 may hold,
// display units (any depth above 0 up to it).
constexpr double MAX_BAND_DEPTH = 1000.0;

// A planner option that takes a value, as the scan found it.
struct PlannerArgument {
    bool given = false;
    const char* text = nullptr;  // null when no word followed the option
};

// The planner options as the scan found them.
// The set of conventions the planner options start from, each option given
// then changing its part: the simulator's own, or (--planner) a divers'
// planner's, which alone takes decompression gases (--gas).
struct PlannerConventions {
    PlannerSettings (*settings)(const ModelConstants& model, double depth_unit_m);
    bool takes_decompression_gases;
};
const PlannerConventions& model_conventions();
const PlannerConventions& divers_conventions();
// A divers' planner's conventions with the water vapour of Baker's VPM-B
// program: what --vpm-b starts from.
const PlannerConventions& bubble_conventions();

struct PlannerOptions {
    const PlannerConventions* conventions = &model_conventions();
    PlannerArgument planner_word;         // --planner, which chooses divers_conventions
    const char* first_word = nullptr;     // the first of them on the command line; null: none given
    const char* repeated_word = nullptr;  // the first one given twice: refused
    PlannerArgument water_vapour;         // bar
    PlannerArgument surface_pressure;     // bar
    PlannerArgument altitude;             // metres
    PlannerArgument water;                // salt, fresh, en13319 or kg/l
    PlannerArgument ascent_rate;          // display units a minute, or RATE,RATE@DEPTH,... by depth
    PlannerArgument descent_rate;         // display units a minute
    PlannerArgument stop_step;            // display units
    PlannerArgument last_stop;            // display units
    PlannerArgument deco_ppo2;            // atm
    PlannerArgument end_limit;            // display units
    PlannerArgument density_limit;        // g/l
    PlannerArgument end_oxygen;           // yes or no: oxygen counts as narcotic in the END
    PlannerArgument safety_stop;          // MINUTES@DEPTH
    PlannerArgument switch_stop;          // minutes
    PlannerArgument vpm_b;                // conservatism, 0 to 4
    // Each --gas as given, in order; gas_given counts them all, beyond the
    // ones kept too.
    const char* gas_text[MAX_DECO_GASES] = {};
    int gas_given = 0;
    bool gas_without_value = false;
    // Where the bottom gas was given, as messages name it: "-x", or a
    // replayed profile's x: line.
    const char* bottom_gas_source = "-x";
    // A -x percentage alone with less oxygen than air ("-x 18"): breathed as
    // OXYGEN/0 under a planner option, refused without one with the reason
    // the nitrox reading gives (hypoxic_nitrox_reason), and under one when
    // OXYGEN/0 is no gas either (hypoxic_nitrox_planner_reason, null when it
    // is). The argument is null when the last -x was no such text.
    const char* hypoxic_nitrox_argument = nullptr;
    const char* hypoxic_nitrox_reason = nullptr;
    const char* hypoxic_nitrox_planner_reason = nullptr;
};

// Takes word, a long option the scanner has just returned, when it is one of
// the planner options, with its argument from the next word ("--ascent-rate
// 9") or the word itself ("--ascent-rate=9"). Returns false for any other
// word.
bool take_planner_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                         PlannerOptions& options);

// Reads the argument of -x into gas: a nitrox percentage, OXYGEN/HELIUM,
// or a percentage alone with less oxygen than air, kept in options until
// check_gas_needs_planner knows whether a planner option breathes it.
// Returns what is wrong with the argument, or nullptr.
const char* read_bottom_gas_option(const char* argument, BreathingGas& gas, PlannerOptions& options);

// Refuses a bottom gas with helium or less oxygen than air (-x
// OXYGEN/HELIUM or -x PERCENT, or a profile's x: line) without a planner
// option, naming options.bottom_gas_source ("-x PERCENT" with the nitrox
// reading's reason, as without a planner). False, with end filled, when
// refused.
bool check_gas_needs_planner(const PlannerOptions& options, const RunState& run, ProgramEnd& end);

// Refuses decompression gases (--gas) without --planner: without its stops,
// rates and water vapour a plan with gases is one no diver would dive.
// False, with end filled, when refused.
bool check_decompression_gases_need_planner(const PlannerOptions& options, ProgramEnd& end);

// Right after the option scan: when any planner option was given, refuses an
// option given twice (--gas aside), a mode other than --plan, --ndl-table,
// --batch and the screen, --gas or --deco-ppo2 with --ndl-table, -l with
// --plan, an option without its value, more decompression gases than a plan
// carries, and --surface-pressure with --altitude; then, unless a profile is
// replayed (whose convention lines may stand for the planner options, and
// whose reading checks the gases in their stead), the gases as
// check_gas_needs_planner and check_decompression_gases_need_planner do.
// False, with end filled, when refused.
bool check_planner_request(const PlannerOptions& options, const HeadlessRequest& request, const RunState& run,
                           ProgramEnd& end);

// How settling the planner options ended; a refusal of the bottom gas names
// where the gas was given (options.bottom_gas_source).
enum class PlannerSettling {
    settled,
    refused,
    bottom_gas_refused,
};

// Once the model is loaded (its water vapour and surface nitrogen lines in
// constants) and the unit of run is in force: when any planner option was
// given, refuses a value out of range or malformed (the END limit from 1 to
// 100 m, or 3 to 330 ft; the density limit from 1 to 10 g/l; --end-o2 yes or
// no) and a last stop that is not a multiple of the stop step, a gas with helium and a model without
// helium columns, a decompression gas malformed, switching deeper than its
// maximum operating depth or at the depth of another, and otherwise sets
// the planner kernel in request (request.start_run, request.plan_writer,
// request.planner_settings): the set of options.conventions (--planner's or
// the simulator's own), each option given changing its part, with the gas
// and the gradient factors of run. End is filled when refused.
PlannerSettling settle_planner_options(const PlannerOptions& options, const ModelConstants& constants,
                                       const RunState& run, HeadlessRequest& request, ProgramEnd& end);
