// The options of the gas a plan breathes: the cylinders (--cylinder, one per
// gas in the order the gases are given), the surface consumption (--sac),
// the minimum gas rule (--min-gas), the turn pressure rule (--turn) and the
// real-gas law for the pressures (--real-gas). They
// work with a planner option, with --plan, --batch and the screen; taken
// during the option scan (or from a replayed profile's convention lines) and
// settled once the planner's gases are known.
#pragma once

#include "common/program_end.h"
#include "driver/options.h"
#include "driver/planner_options.h"
#include "headless/headless_modes.h"
#include "model/gas_plan.h"

constexpr const char* CYLINDER_WORD = "--cylinder";
constexpr const char* SAC_WORD = "--sac";
constexpr const char* MIN_GAS_WORD = "--min-gas";
constexpr const char* TURN_WORD = "--turn";
constexpr const char* REAL_GAS_WORD = "--real-gas";

// Ranges: a cylinder's water volume, litres; a pressure, bar; a SAC, litres a
// minute; the minimum gas's SAC factor and problem-solving minutes.
constexpr double MIN_CYLINDER_L = 0.1;
constexpr double MAX_CYLINDER_L = 100.0;
constexpr double MIN_CYLINDER_BAR = 1.0;
constexpr double MAX_CYLINDER_BAR = 400.0;
constexpr double MIN_SAC_L_PER_MIN = 1.0;
constexpr double MAX_SAC_L_PER_MIN = 100.0;
constexpr double MIN_GAS_FACTOR = 1.0;
constexpr double MAX_GAS_FACTOR = 10.0;
constexpr double MAX_PROBLEM_SOLVING_MIN = 30.0;

// What is wrong with a value, when the reason quotes a range.
struct GasReason {
    char text[160] = "";
};

// The gas options as the scan found them.
struct GasOptions {
    const char* first_word = nullptr;     // the first of them on the command line; null: none given
    const char* repeated_word = nullptr;  // --sac, --min-gas, --turn or --real-gas given twice: refused
    const char* missing_value_word = nullptr;
    // Each --cylinder as given, in order; cylinder_given counts them all.
    const char* cylinder_text[MAX_CYLINDERS] = {};
    int cylinder_given = 0;
    PlannerArgument sac;
    PlannerArgument min_gas;
    PlannerArgument turn;
    bool real_gas = false;
};

// Takes word, a long option the scanner has just returned, when it is one of
// the gas options, with its argument from the next word or after its '='.
// Returns false for any other word.
bool take_gas_option(const char* word, OptionScanner& scanner, int argc, char* const argv[], GasOptions& options);

// Right after the option scan: when a gas option was given, refuses it
// without a planner option, in a mode other than --plan, --batch or the screen, given twice or
// without its value, or with more cylinders than a plan has gases. False,
// with end filled, when refused.
bool check_gas_request(const GasOptions& options, const PlannerOptions& planner, const HeadlessRequest& request,
                       ProgramEnd& end);

// Reads "LITRES:BAR", "CUFT@PSI:PSI", "CUFT:PSI" (filled to its rating) or
// "-" (no cylinder) into cylinder and its system into units. Returns what is
// wrong with the text (in reason when it quotes a range), or nullptr.
const char* read_cylinder_setting(const char* text, Cylinder& cylinder, GasUnits& units, GasReason& reason);

// Reads "LITRES[:DECO]" or "CUFT cuft[:DECO cuft]" (litres or cubic feet a
// minute, one figure for both) into gas's SACs, in litres, and its system
// into units. Returns what is wrong, or nullptr.
const char* read_sac_setting(const char* text, GasPlanSettings& gas, GasUnits& units, GasReason& reason);

// Once the planner's settings are settled: reads every gas option into
// request.planner_settings.gas_plan, refusing a value out of range or
// malformed and the two systems mixed (check_gas_request has counted the
// cylinders against the gases).
// False, with end filled, when refused.
bool settle_gas_options(const GasOptions& options, HeadlessRequest& request, ProgramEnd& end);
