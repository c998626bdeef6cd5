/*
 * Turns the command-line words about cylinders, gas consumption, minimum gas and turn pressure
 * into the gas_plan part of the planner settings. The work runs in three calls that must keep
 * their order: take_gas_option stores pointers to the argument texts during the scan,
 * check_gas_request refuses bad combinations, and settle_gas_options parses the stored texts. The
 * middle call matters to the last one, because the readers measure their text with strlen and a
 * missing value is stored as null. Readers return nullptr for success or a reason, which accept
 * turns into the message in ProgramEnd.
 */
#include "driver/gas_options.h"

#include <cstdio>
#include <cstring>

#include "common/decimal_number.h"
#include "common/printable_text.h"
#include "model/planner_settings.h"

namespace {

// Capacity of an option argument quoted in a message.
constexpr std::size_t QUOTED_ARGUMENT_SIZE = 256;

// The imperial ranges: a rated volume, cubic feet; a pressure, psi; a SAC,
// cubic feet a minute.
constexpr double MIN_CYLINDER_CUFT = 1.0;
constexpr double MAX_CYLINDER_CUFT = 400.0;
// 15 psi is about 1.03 bar and 5800 psi about 399.9 bar, so a fill pressure accepted in psi also
// lies inside the bar range after conversion.
constexpr double MIN_CYLINDER_PSI = 15.0;
constexpr double MAX_CYLINDER_PSI = 5800.0;
// 0.04 and 3.5 cubic feet are about 1.13 and 99.1 litres, inside the litre range, so a converted
// SAC is not checked a second time.
constexpr double MIN_SAC_CUFT_PER_MIN = 0.04;
constexpr double MAX_SAC_CUFT_PER_MIN = 3.5;

// Both suffixes are matched with case, and the number must stand directly before them.
constexpr char CUFT[] = "cuft";
constexpr char PSI[] = "psi";

constexpr char CYLINDER_FORMS[] = "expected LITRES:BAR, CUFTcuft@PSIpsi:PSIpsi, CUFTcuft:PSIpsi or -";
constexpr char SAC_FORMS[] = "expected LITRES[:LITRES] or CUFTcuft[:CUFTcuft], litres or cubic feet a minute";
constexpr char MIN_GAS_FORMS[] = "expected FACTOR:MINUTES";

// Ties an option word to the GasOptions member that holds its argument, so one loop in
// take_gas_option serves them all. The cylinder option is left out because it may be repeated and
// needs a list instead of a single slot.
struct ValueOption {
    const char* word;
    PlannerArgument GasOptions::*argument;
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {SAC_WORD, &GasOptions::sac},
    {MIN_GAS_WORD, &GasOptions::min_gas},
    {TURN_WORD, &GasOptions::turn},
};

// A piece of an option's text: text[0..length).
struct Piece {
    // Points into the caller's text without copying it. A piece may end in the middle of a longer
    // string, so code that reads it must go by length and not look for a terminating null.
    const char* text = "";
    std::size_t length = 0;
};

// The pieces of text before and after the first of separator; false when
// there is none.
bool split_at(Piece whole, char separator, Piece& before, Piece& after)
{
    // On failure before and after keep their old values, which read_sac_setting relies on for a
    // single figure.
    const void* found = std::memchr(whole.text, separator, whole.length);
    if (found == nullptr)
        return false;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - whole.text);
    // The separator belongs to neither side: "12:200" has it at 2 and gives "12" and "200". Later
    // separators stay inside the second piece.
    before = {whole.text, at};
    after = {whole.text + at + 1, whole.length - at - 1};
    return true;
}

bool ends_with(Piece piece, const char* suffix)
{
    // The comparison is strict, so a bare "cuft" with no number in front does not count as having
    // the suffix.
    const std::size_t length = std::strlen(suffix);
    return piece.length > length && std::strncmp(piece.text + piece.length - length, suffix, length) == 0;
}

// A number of the one syntax, followed by suffix when it is not null.
bool read_piece(Piece piece, const char* suffix, double& value)
{
    if (suffix != nullptr) {
        if (!ends_with(piece, suffix))
            return false;
        // piece is a by-value copy, so shortening it here drops the unit without touching the
        // caller's piece.
        piece.length -= std::strlen(suffix);
    }
    return read_decimal_number(piece.text, piece.length, value);
}

bool in_range(double value, double low, double high)
{
    // Both ends are included, and a NaN fails because its comparisons are false.
    return value >= low && value <= high;
}

// The message of a value out of its range, in reason.
const char* range_reason(GasReason& reason, const char* what, const char* unit, double low, double high)
{
    // The returned pointer refers to reason's own buffer, so reason must outlive its use and the
    // next range message overwrites it.
    std::snprintf(reason.text, sizeof reason.text, "%s must be a number of %s from %g to %g", what, unit, low, high);
    return reason.text;
}

// The cylinder is written only after both figures have passed, so a refused text leaves it as the
// caller reset it.
const char* read_metric_cylinder(Piece litres_piece, Piece bar_piece, Cylinder& cylinder, GasReason& reason)
{
    double litres = 0.0;
    double bar = 0.0;
    if (!read_piece(litres_piece, nullptr, litres) || !read_piece(bar_piece, nullptr, bar))
        return CYLINDER_FORMS;
    if (!in_range(litres, MIN_CYLINDER_L, MAX_CYLINDER_L))
        return range_reason(reason, "the volume", "litres", MIN_CYLINDER_L, MAX_CYLINDER_L);
    if (!in_range(bar, MIN_CYLINDER_BAR, MAX_CYLINDER_BAR))
        return range_reason(reason, "the pressure", "bar", MIN_CYLINDER_BAR, MAX_CYLINDER_BAR);
    cylinder.present = true;
    cylinder.volume_l = litres;
    cylinder.start_bar = bar;
    return nullptr;
}

// The rated pressure serves only to find the water volume, while the fill pressure becomes the
// starting pressure. A fill of 3000 psi, for example, starts at about 206.8 bar.
const char* read_imperial_cylinder(Piece cuft_piece, Piece rated_piece, Piece fill_piece, Cylinder& cylinder,
                                   GasReason& reason)
{
    double cuft = 0.0;
    double rated_psi = 0.0;
    double fill_psi = 0.0;
    if (!read_piece(cuft_piece, CUFT, cuft) || !read_piece(rated_piece, PSI, rated_psi)
        || !read_piece(fill_piece, PSI, fill_psi))
        return CYLINDER_FORMS;
    if (!in_range(cuft, MIN_CYLINDER_CUFT, MAX_CYLINDER_CUFT))
        return range_reason(reason, "the rated volume", "cubic feet", MIN_CYLINDER_CUFT, MAX_CYLINDER_CUFT);
    if (!in_range(rated_psi, MIN_CYLINDER_PSI, MAX_CYLINDER_PSI)
        || !in_range(fill_psi, MIN_CYLINDER_PSI, MAX_CYLINDER_PSI))
        return range_reason(reason, "a pressure", "psi", MIN_CYLINDER_PSI, MAX_CYLINDER_PSI);
    // Two figures that are each in range can still combine to a water volume outside the litre
    // limits, so the derived volume is checked on its own.
    const double volume_l = water_volume_from_rating_l(cuft, rated_psi);
    if (!in_range(volume_l, MIN_CYLINDER_L, MAX_CYLINDER_L))
        return range_reason(reason, "its water volume", "litres", MIN_CYLINDER_L, MAX_CYLINDER_L);
    cylinder.present = true;
    cylinder.volume_l = volume_l;
    cylinder.start_bar = fill_psi / PSI_PER_BAR;
    // Set only for imperial cylinders; a metric one keeps the default from the reset in
    // read_cylinder_setting.
    cylinder.rated_cuft = cuft;
    return nullptr;
}

// One SAC figure, in litres a minute, and whether it was in cubic feet.
const char* read_sac_figure(Piece piece, double& l_per_min, bool& imperial, GasReason& reason)
{
    // The suffix alone decides the system, and it is reported before the number is read so that
    // read_sac_setting can compare its two figures.
    imperial = ends_with(piece, CUFT);
    double value = 0.0;
    if (!read_piece(piece, imperial ? CUFT : nullptr, value))
        return SAC_FORMS;
    if (imperial) {
        // The range is tested in the unit that was typed, so the message quotes limits in that
        // same unit. After that 0.75 cubic feet becomes about 21.2 litres.
        if (!in_range(value, MIN_SAC_CUFT_PER_MIN, MAX_SAC_CUFT_PER_MIN))
            return range_reason(reason, "the SAC", "cubic feet a minute", MIN_SAC_CUFT_PER_MIN, MAX_SAC_CUFT_PER_MIN);
        l_per_min = value * LITRES_PER_CUBIC_FOOT;
        return nullptr;
    }
    if (!in_range(value, MIN_SAC_L_PER_MIN, MAX_SAC_L_PER_MIN))
        return range_reason(reason, "the SAC", "litres a minute", MIN_SAC_L_PER_MIN, MAX_SAC_L_PER_MIN);
    l_per_min = value;
    return nullptr;
}

const char* read_min_gas_setting(const char* text, GasPlanSettings& gas, GasReason& reason)
{
    Piece factor_piece;
    Piece minutes_piece;
    double factor = 0.0;
    double minutes = 0.0;
    // The tests short-circuit, so the pieces are read only once a colon was found. "2:1" gives a
    // factor of 2 and 1 minute.
    if (!split_at({text, std::strlen(text)}, ':', factor_piece, minutes_piece)
        || !read_piece(factor_piece, nullptr, factor) || !read_piece(minutes_piece, nullptr, minutes))
        return MIN_GAS_FORMS;
    if (!in_range(factor, MIN_GAS_FACTOR, MAX_GAS_FACTOR))
        return range_reason(reason, "the SAC factor", "times", MIN_GAS_FACTOR, MAX_GAS_FACTOR);
    // Zero minutes is allowed here, whereas the factor cannot go below MIN_GAS_FACTOR.
    if (!in_range(minutes, 0.0, MAX_PROBLEM_SOLVING_MIN))
        return range_reason(reason, "the problem-solving time", "minutes", 0.0, MAX_PROBLEM_SOLVING_MIN);
    // Both values are stored together at the end, so gas never holds one new and one old figure.
    gas.min_gas_factor = factor;
    gas.problem_solving_min = minutes;
    return nullptr;
}

const char* read_turn_setting(const char* text, GasPlanSettings& gas)
{
    // Only the two exact lower-case words match; any other text leaves gas.turn unchanged.
    if (std::strcmp(text, "halves") == 0)
        gas.turn = TurnRule::halves;
    else if (std::strcmp(text, "thirds") == 0)
        gas.turn = TurnRule::thirds;
    else
        return "expected halves or thirds";
    return nullptr;
}

// "decosim: --WORD ARGUMENT: REASON" when reason is set (false).
bool accept(const char* word, const char* text, const char* reason, ProgramEnd& end)
{
    // The reader is called as an argument of accept, so its parsing is finished by the time this
    // test sees the result.
    if (reason == nullptr)
        return true;
    char quoted[QUOTED_ARGUMENT_SIZE];
    return fail(end, "decosim: %s %s: %s\n", word, printable_text(text, quoted, sizeof quoted), reason);
}

const char* system_name(GasUnits units)
{
    return units == GasUnits::imperial ? "cubic feet and psi" : "litres and bar";
}

// The system of the first figure given, and whether one was.
struct FirstSystem {
    // Stays false until a cylinder or SAC figure has been accepted; until then units is only the
    // metric default.
    bool given = false;
    GasUnits units = GasUnits::metric;
};

// Refuses a value of word in another system than the ones before it.
bool one_system(const char* word, const char* text, GasUnits units, FirstSystem& first, ProgramEnd& end)
{
    // The first figure sets the system and cannot be refused here; later ones are compared with
    // it, never with each other.
    if (!first.given) {
        first = {true, units};
        return true;
    }
    if (first.units == units)
        return true;
    char quoted[QUOTED_ARGUMENT_SIZE];
    return fail(end, "decosim: %s %s: %s after %s: give every %s and %s in one system\n", word,
                printable_text(text, quoted, sizeof quoted), system_name(units), system_name(first.units),
                CYLINDER_WORD, SAC_WORD);
}

}  // namespace

bool take_gas_option(const char* word, OptionScanner& scanner, int argc, char* const argv[], GasOptions& options)
{
    // This option takes no value, and "--real-gas=x" matches neither this test nor the ones below,
    // so it is returned as not taken.
    if (std::strcmp(word, REAL_GAS_WORD) == 0) {
        if (options.first_word == nullptr)
            options.first_word = REAL_GAS_WORD;
        // The flag must be tested before it is set below, or the first use would already count as
        // a repeat.
        if (options.real_gas && options.repeated_word == nullptr)
            options.repeated_word = REAL_GAS_WORD;
        options.real_gas = true;
        return true;
    }
    const std::size_t cylinder_length = std::strlen(CYLINDER_WORD);
    // The name must end or be followed by '=', so a longer word such as "--cylinders" is not
    // mistaken for it.
    const bool cylinder = std::strcmp(word, CYLINDER_WORD) == 0
        || (std::strncmp(word, CYLINDER_WORD, cylinder_length) == 0 && word[cylinder_length] == '=');
    // A cylinder goes through a fresh local slot whose given flag starts out unset, so repeating
    // the option is not recorded as an error.
    PlannerArgument single;
    PlannerArgument* argument = cylinder ? &single : nullptr;
    const char* name = CYLINDER_WORD;
    for (const ValueOption& option : VALUE_OPTIONS) {
        const std::size_t length = std::strlen(option.word);
        // The null test keeps the loop from replacing a slot that has already been chosen.
        if (argument == nullptr
            && (std::strcmp(word, option.word) == 0
                || (std::strncmp(word, option.word, length) == 0 && word[length] == '='))) {
            argument = &(options.*option.argument);
            name = option.word;
        }
    }
    if (argument == nullptr)
        return false;
    if (options.first_word == nullptr)
        options.first_word = name;
    if (argument->given && options.repeated_word == nullptr)
        options.repeated_word = name;
    argument->given = true;
    const std::size_t name_length = std::strlen(name);
    // "--sac=20" yields "20". An empty text after '=' is not null and therefore counts as a value.
    argument->text = word[name_length] == '=' ? word + name_length + 1 : nullptr;
    // The next word is taken even when it begins with '-', because "-" is a valid cylinder
    // argument. Advancing the index keeps the scanner from reading the value as an option.
    if (argument->text == nullptr && scanner.option_index < argc) {
        argument->text = argv[scanner.option_index];
        ++scanner.option_index;
        scanner.option_position = 0;
    }
    if (argument->text == nullptr && options.missing_value_word == nullptr)
        options.missing_value_word = name;
    if (cylinder) {
        // Texts beyond the array are dropped but still counted, so check_gas_request can refuse
        // the excess and quote the true number.
        if (options.cylinder_given < MAX_CYLINDERS && single.text != nullptr)
            options.cylinder_text[options.cylinder_given] = single.text;
        ++options.cylinder_given;
    }
    return true;
}

bool check_gas_request(const GasOptions& options, const PlannerOptions& planner, const HeadlessRequest& request,
                       ProgramEnd& end)
{
    // Without a gas option nothing below applies. The remaining tests stop at the first problem,
    // so their order decides which message is shown.
    if (options.first_word == nullptr)
        return true;
    if (planner.first_word == nullptr)
        return fail(end, "decosim: %s: gas planning needs a planner option such as %s\n", options.first_word,
                    PLANNER_WORD);
    if (request.mode != HeadlessMode::plan && request.mode != HeadlessMode::batch && request.mode != HeadlessMode::none)
        return fail(end, "decosim: %s works with %s, %s and the screen\n", options.first_word, PLAN_WORD, BATCH_WORD);
    if (options.repeated_word != nullptr)
        return fail(end, "decosim: %s given twice\n", options.repeated_word);
    // This must be refused before settle_gas_options runs, since it would hand the null text to a
    // reader.
    if (options.missing_value_word != nullptr)
        return fail(end, "decosim: %s needs a value\n", options.missing_value_word);
    if (options.cylinder_given == 0)
        return fail(end, "decosim: %s: no %s to plan the gas of\n", options.first_word, CYLINDER_WORD);
    // One bottom gas plus the deco gases, capped at what a plan holds: two deco gases allow three
    // cylinders. Fewer cylinders than gases are accepted.
    const int gases = 1 + (planner.gas_given < MAX_DECO_GASES ? planner.gas_given : MAX_DECO_GASES);
    if (options.cylinder_given > gases)
        return fail(end,
                    "decosim: %s: %d cylinders for %d gas%s (one for the bottom gas, then one for each %s, in "
                    "order)\n",
                    CYLINDER_WORD, options.cylinder_given, gases, gases == 1 ? "" : "es", GAS_WORD);
    return true;
}

const char* read_cylinder_setting(const char* text, Cylinder& cylinder, GasUnits& units, GasReason& reason)
{
    // Clearing first means that "-" returns success with present false and units untouched.
    cylinder = Cylinder {};
    const Piece whole {text, std::strlen(text)};
    if (std::strcmp(text, "-") == 0)
        return nullptr;
    Piece first;
    Piece rest;
    Piece rated;
    Piece fill;
    // '@' is looked for before ':' because the long imperial form contains both.
    // "80cuft@3000psi:2500psi" splits into "80cuft" and "3000psi:2500psi", then into rating and
    // fill.
    if (split_at(whole, '@', first, rest)) {
        units = GasUnits::imperial;
        if (!split_at(rest, ':', rated, fill))
            return CYLINDER_FORMS;
        return read_imperial_cylinder(first, rated, fill, cylinder, reason);
    }
    if (!split_at(whole, ':', first, rest))
        return CYLINDER_FORMS;
    if (ends_with(first, CUFT)) {
        units = GasUnits::imperial;
        // With no separate rating, the one pressure is passed as both rating and fill.
        return read_imperial_cylinder(first, rest, rest, cylinder, reason);
    }
    units = GasUnits::metric;
    return read_metric_cylinder(first, rest, cylinder, reason);
}

const char* read_sac_setting(const char* text, GasPlanSettings& gas, GasUnits& units, GasReason& reason)
{
    const Piece whole {text, std::strlen(text)};
    // Both pieces start as the whole text and stay so when there is no colon, so "20" sets both
    // SACs to 20 while "20:15" sets them apart.
    Piece bottom = whole;
    Piece deco = whole;
    split_at(whole, ':', bottom, deco);
    double bottom_l = 0.0;
    double deco_l = 0.0;
    bool bottom_imperial = false;
    bool deco_imperial = false;
    const char* wrong = read_sac_figure(bottom, bottom_l, bottom_imperial, reason);
    // The second figure is read only if the first was good, so the reason text still belongs to
    // the first error.
    if (wrong == nullptr)
        wrong = read_sac_figure(deco, deco_l, deco_imperial, reason);
    if (wrong != nullptr)
        return wrong;
    if (bottom_imperial != deco_imperial)
        return "both figures in litres, or both in cubic feet (cuft)";
    gas.bottom_sac_l_per_min = bottom_l;
    gas.deco_sac_l_per_min = deco_l;
    units = bottom_imperial ? GasUnits::imperial : GasUnits::metric;
    return nullptr;
}

// Everything is gathered in a local GasPlanSettings and copied to the request at the end, so a
// refusal leaves the request's gas plan unchanged. Options that were not given keep that type's
// defaults.
bool settle_gas_options(const GasOptions& options, HeadlessRequest& request, ProgramEnd& end)
{
    if (options.first_word == nullptr)
        return true;
    GasPlanSettings gas;
    FirstSystem first_system;
    GasReason reason;
    const int count = options.cylinder_given < MAX_CYLINDERS ? options.cylinder_given : MAX_CYLINDERS;
    for (int c = 0; c < count; ++c) {
        const char* text = options.cylinder_text[c];
        GasUnits units = GasUnits::metric;
        // "-" carries no system, so it is kept out of the one_system test. It still fills its
        // slot, which keeps later cylinders lined up with their gases.
        if (!accept(CYLINDER_WORD, text, read_cylinder_setting(text, gas.cylinder[c], units, reason), end)
            || (gas.cylinder[c].present && !one_system(CYLINDER_WORD, text, units, first_system, end)))
            return false;
    }
    gas.cylinder_count = count;
    GasUnits sac_units = GasUnits::metric;
    // The SAC follows the cylinders, so when the systems differ the message names the SAC as the
    // value that does not fit.
    if (options.sac.given
        && (!accept(SAC_WORD, options.sac.text, read_sac_setting(options.sac.text, gas, sac_units, reason), end)
            || !one_system(SAC_WORD, options.sac.text, sac_units, first_system, end)))
        return false;
    if (options.min_gas.given
        && !accept(MIN_GAS_WORD, options.min_gas.text, read_min_gas_setting(options.min_gas.text, gas, reason), end))
        return false;
    if (options.turn.given && !accept(TURN_WORD, options.turn.text, read_turn_setting(options.turn.text, gas), end))
        return false;
    // If no figure named a system, as with only "-" cylinders and no SAC, this is metric.
    gas.units = first_system.units;
    gas.real_gas = options.real_gas;
    request.planner_settings.gas_plan = gas;
    return true;
}
