// Dive profile files: an optional unit line "u:<name>:<factor>" at the very
// start, optional setting lines "x:<percent>[:<limit>]" (the gas) and
// "g:<low>:<high>" (the gradient factors), then records of a depth in display
// units and whole minutes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/deco_settings.h"
#include "model/planner_settings.h"
#include "state/depth_units.h"

// What the unit line gave.
enum class UnitLineResult {
    none,             // no unit line: nothing was read, units unchanged
    name_only,        // a name but no factor: the name replaced, the factor kept
    name_and_factor,  // both replaced
    empty_file,       // nothing to read; units unchanged
    not_a_unit_line,  // the file begins with "u" but no unit line follows (no
                      // name, or a NUL byte in it): neither a unit line nor a
                      // record can be read there
};

// Reads the optional unit line with "u:%[^:]:%f" into units; a name longer
// than MAX_UNIT_NAME characters is cut to that length. The file is read
// strictly forward (a pipe reads like a regular file).
UnitLineResult read_profile_units(FILE* file, DepthUnits& units);

// How a unit line writes its factor.
enum class UnitFactorForm {
    four_decimals,  // "%.4f": the profile of -o
    read_back,      // "%.4f" when that reads back as the factor, else "%.9g": the recording of -O
};

// Capacity of a unit line's text: the name, the longest factor and the line end.
constexpr int UNIT_LINE_SIZE = 96;

// The unit line "u:NAME:FACTOR\n" of units, its factor in form, in text.
void format_profile_units(char (&text)[UNIT_LINE_SIZE], const DepthUnits& units, UnitFactorForm form);

// Writes the unit line with the factor in four decimals ("u:%s:%.4f\n").
// Returns 0, or the system's error number when the write or the flush failed.
int write_profile_units(FILE* file, const DepthUnits& units);

// Capacity of the text of a setting line's error.
constexpr int PROFILE_ERROR_TEXT_SIZE = 160;

// What is wrong with a setting line, and on which line (counting from 1; 0
// when the file cannot tell it).
struct ProfileSettingsError {
    int64_t line = 0;
    char message[PROFILE_ERROR_TEXT_SIZE] = {};
    bool form = false;  // the line is not in the form decosim reads
};

// Longest text of a setting line after its letter and colon, characters.
constexpr int MAX_SETTING_TEXT = 127;

// Start of a convention line: one planner option without its leading dashes,
// with its value after "=" ("c:planner", "c:ascent-rate=10",
// "c:gas=50@21"). A profile recorded under a planner's conventions carries
// them all, so that its replay runs under the same ones.
constexpr char CONVENTION_LINE[] = "c:";
// Most convention lines a profile holds: every planner option once, and a
// line for each decompression gas.
constexpr int MAX_CONVENTION_LINES = 32;

// A profile's convention lines, each as the long option it stands for
// ("--ascent-rate=10"), with its line.
struct ProfileConventions {
    bool gas_line = false;  // the profile has an x: line before its first record
    // The last x: line gives a percentage alone with less oxygen than air
    // ("x:18", hypoxic_nitrox_reason null when not), at
    // hypoxic_nitrox_line: breathed as OXYGEN/0 under a planner option,
    // refused without one with hypoxic_nitrox_reason, and under one with
    // hypoxic_nitrox_planner_reason when OXYGEN/0 is no gas either (null
    // when it is).
    int64_t hypoxic_nitrox_line = 0;
    const char* hypoxic_nitrox_reason = nullptr;
    const char* hypoxic_nitrox_planner_reason = nullptr;
    int count = 0;
    char word[MAX_CONVENTION_LINES][MAX_SETTING_TEXT + 3] = {};
    int64_t line[MAX_CONVENTION_LINES] = {};
};

// Reads the setting lines that follow the unit line, before the first record:
// "x:" (a nitrox percentage, or OXYGEN/HELIUM) sets deco.gas and "g:"
// deco.gradient (and marks them set), whatever the command line gave; with
// conventions, "c:" lines are kept there (without, they are no setting line
// and the record reader refuses them), and an x: line's percentage with less
// oxygen than air is read as the gas without helium and noted there. Leaves the file at the first record.
// False, with error filled, for a setting line that cannot be read.
bool read_profile_settings(FILE* file, DecoSettings& deco, ProfileSettingsError& error,
                           ProfileConventions* conventions = nullptr);

// Capacity of the text of every convention of a run, each with what stands
// before and after it.
constexpr int CONVENTIONS_TEXT_SIZE = (MAX_CONVENTION_LINES + 1) * (MAX_SETTING_TEXT + 4);

struct ConventionsText {
    char text[CONVENTIONS_TEXT_SIZE] = "";
};

// The conventions of settings as write_profile_conventions writes them, each
// "NAME=VALUE" (or "planner") between before and after.
void format_conventions(ConventionsText& conventions, const PlannerSettings& settings, const char* before,
                        const char* after);

// Writes the convention lines of settings: "c:planner" when every stop lasts
// at least a minute, then the water vapour, the surface pressure, the water
// (when not the simulator's own scale), the rates (when not instant), the
// stop step and the last stop, the END limit, the density limit and
// "end-o2=no" (each when not the default), and with decompression gases their oxygen
// limit and each gas with its switch depth; with cylinders (--cylinder) each
// cylinder as given, "cylinder=LITRES:BAR" (or "cylinder=-"), in order, the
// SAC "sac=LITRES[:DECO]", and "min-gas=FACTOR:MINUTES", "turn=thirds" and
// "real-gas" when not the default; each number in the shortest of
// 15 or 17 significant digits that reads back exactly. Returns 0, or the
// system's error number when a write or the flush failed.
int write_profile_conventions(FILE* file, const PlannerSettings& settings);

// Capacity of a gas line: "x:", three numbers and the line end.
constexpr int GAS_LINE_SIZE = 128;

// The gas line of gas: "x:<oxygen>", "/<helium>" with helium, ":<limit>"
// when the limit is not 1.4, and the line end.
void format_gas_line(char (&text)[GAS_LINE_SIZE], const BreathingGas& gas);

// Writes the setting lines of the settings chosen by -x and -g: "x:<percent>"
// (with ":<limit>" when the limit is not 1.4) and "g:<low>:<high>". Returns
// 0, or the system's error number when a write or the flush failed.
int write_profile_settings(FILE* file, const DecoSettings& deco);

// What reading one record gave.
enum class ProfileRecordResult {
    record,        // depth and minutes read
    depth_at_end,  // a last depth with no minutes before the end of the file
    end_of_file,   // no more records
    unreadable,    // text that is not a depth and a number of minutes
};

// Suffix of a depth given in feet whatever the unit ("105ft").
constexpr char FEET_SUFFIX[] = "ft";
// Start of the line that follows a record when the depth keys moved the diver
// after the update of the leg's last sample ("k:35.0").
constexpr char DEPTH_KEY_LINE[] = "k:";
// Start of a ramp record ("r:30.0 0.5"): over its minutes the depth moves
// linearly from where the diver is (the previous record's depth, or the
// depth of its "k:" line; the surface before the first record) to its own.
constexpr char RAMP_RECORD[] = "r:";

// Start of the line that may follow a record (after its "k:" line): from the
// next record on the diver breathes the gas it gives, in the form of the
// setting line ("x:50", "x:18/45", "x:21"; a percentage alone with less
// oxygen than air is the gas without helium, "x:18" as "x:18/0").
constexpr char GAS_SWITCH_LINE[] = "x:";

// One record: a depth and minutes, the depth a "k:" line after it gives, and
// the gas an "x:" line after that gives.
struct ProfileRecord {
    bool ramp = false;               // written with RAMP_RECORD: depth is where the ramp ends
    float depth = 0.0f;              // display units, or feet when depth_in_feet
    bool depth_in_feet = false;      // written with FEET_SUFFIX
    double minutes = 0.0;            // held to the 16-bit range; whole or decimal
    bool depth_moves_after = false;  // a "k:" line follows the record
    float depth_after = 0.0f;        // its depth, display units or feet
    bool depth_after_in_feet = false;
    bool gas_switch_after = false;  // an "x:" line follows the record
    BreathingGas gas_after;         // its gas
    long gas_switch_offset = 0;     // where the line begins in the file
    // Unreadable for an "x:" line after the record that gives no gas: why.
    const char* gas_line_reason = nullptr;
};

// What an unreadable record's text is, for "FILE:LINE: WHAT": "x: line:
// REASON" for an "x:" line that gives no gas, wherever it stands; else
// "expected a depth and minutes (profiles take no comments)".
// Returns whether the record is not in the form decosim reads (a reason of
// its own, such as a percentage out of range, is not).
bool describe_unreadable_record(const ProfileRecord& record, char (&text)[PROFILE_ERROR_TEXT_SIZE]);

// Whether reason says a setting's text is not in its form.
bool is_form_reason(const char* reason);

// Line (from 1) of byte offset offset of file, for an error about what lies
// there; 0 when the file cannot be re-read. Leaves the file at offset.
int64_t profile_line_of(FILE* file, long offset);

// Reads the next record: optionally RAMP_RECORD with the depth right after its
// colon, a depth ("%f", optionally followed by FEET_SUFFIX), white space, and
// minutes (an optional sign, digits, and optionally a decimal point and
// digits; whole minutes read as "%ld" reads them), then, when the next text is
// a "k:" line, its depth. A ramp without minutes is unreadable, even at the
// end of the file. On unreadable, line holds the line of the offending text
// when the file can tell it (0 otherwise, as for a pipe).
ProfileRecordResult read_profile_record(FILE* file, ProfileRecord& record, int64_t& line);

// The minutes text of a record read as read_profile_record reads it. False
// when it is not such a number.
bool parse_profile_minutes(const char* text, double& minutes);

// The depth text of a record read as read_profile_record reads it, into depth
// and in_feet. False when it is not such a depth.
bool parse_profile_depth(const char* text, float& depth, bool& in_feet);

// A depth read from a profile in feet: divided by the unit's factor unless it
// was given in feet, and held to +-MAX_DEPTH_FT.
float profile_depth_ft(float depth, bool in_feet, float factor);

// Minutes recorded for a leg of samples samples: samples x sample_period,
// truncated toward zero by truncate_near_whole.
int16_t recorded_minutes(int16_t samples, float sample_period);

// Writes one record "%.1f %d\n": the depth as typed (display units) and the
// leg's whole minutes, and passes it on to the file at once. Returns 0, or
// the system's error number when the write or the flush failed.
int write_profile_record(FILE* file, float depth, int16_t samples, float sample_period);

// Writes one record "%.1f %d\n" of the depth as typed and whole minutes, and
// passes it on to the file at once. Returns 0, or the system's error number.
int write_profile_minutes(FILE* file, float depth, int16_t minutes);
