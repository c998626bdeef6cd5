#include "driver/planner_options.h"

#include "records/profile_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/decimal_number.h"
#include "common/printable_text.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "model/pressure_units.h"
#include "model/stop_grid.h"
#include "model/vpm_b.h"
#include "records/profile_file.h"

namespace {

// Capacity of an option argument quoted in a message.
constexpr std::size_t QUOTED_ARGUMENT_SIZE = 256;

struct ValueOption {
    const char* word;
    PlannerArgument PlannerOptions::*argument;
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {WATER_VAPOUR_WORD, &PlannerOptions::water_vapour}, {SURFACE_PRESSURE_WORD, &PlannerOptions::surface_pressure},
    {ALTITUDE_WORD, &PlannerOptions::altitude},         {WATER_WORD, &PlannerOptions::water},
    {ASCENT_RATE_WORD, &PlannerOptions::ascent_rate},   {DESCENT_RATE_WORD, &PlannerOptions::descent_rate},
    {STOP_STEP_WORD, &PlannerOptions::stop_step},       {LAST_STOP_WORD, &PlannerOptions::last_stop},
    {DECO_PPO2_WORD, &PlannerOptions::deco_ppo2},       {END_LIMIT_WORD, &PlannerOptions::end_limit},
    {DENSITY_LIMIT_WORD, &PlannerOptions::density_limit}, {END_OXYGEN_WORD, &PlannerOptions::end_oxygen},
    {SAFETY_STOP_WORD, &PlannerOptions::safety_stop},   {SWITCH_STOP_WORD, &PlannerOptions::switch_stop},
    {VPM_B_WORD, &PlannerOptions::vpm_b},
};

struct NamedWater {
    const char* name;
    double kg_per_l;
};

constexpr NamedWater NAMED_WATERS[] = {
    {"salt", SALT_WATER_KG_PER_L},
    {"fresh", FRESH_WATER_KG_PER_L},
    {"en13319", EN13319_WATER_KG_PER_L},
};

// The argument of a long option given as "--word=ARGUMENT", or null.
const char* attached_argument(const char* word, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (std::strncmp(word, name, length) == 0 && word[length] == '=')
        return word + length + 1;
    return nullptr;
}

void note_option(PlannerOptions& options, const char* name, bool repeated)
{
    if (options.first_word == nullptr)
        options.first_word = name;
    if (repeated && options.repeated_word == nullptr)
        options.repeated_word = name;
}

// The whole of text as a number of the one syntax every option reads (no
// blanks, hexadecimal or exponent).
bool read_number(const char* text, double& value)
{
    return read_decimal_number(text, value);
}

bool read_in_range(const char* text, double low, double high, double& value)
{
    double number = 0.0;
    if (!read_number(text, number) || number < low || number > high)
        return false;
    value = number;
    return true;
}

bool refuse_value(const char* word, const char* text, ProgramEnd& end, const char* reason_format, ...)
    __attribute__((format(printf, 4, 5)));

// "decosim: --WORD ARGUMENT: REASON".
bool refuse_value(const char* word, const char* text, ProgramEnd& end, const char* reason_format, ...)
{
    char reason[QUOTED_ARGUMENT_SIZE];
    va_list arguments;
    va_start(arguments, reason_format);
    std::vsnprintf(reason, sizeof reason, reason_format, arguments);
    va_end(arguments);
    char quoted[QUOTED_ARGUMENT_SIZE];
    return fail(end, "decosim: %s %s: %s\n", word, printable_text(text, quoted, sizeof quoted), reason);
}

// The number of a planner option given as argument, from low to high, into
// value; an option not given leaves value as it is. Refused otherwise: "the
// QUANTITY must be a number of UNIT from LOW to HIGH".
bool read_ranged(const char* word, const PlannerArgument& argument, const char* quantity, const char* unit,
                 double low, double high, double& value, ProgramEnd& end)
{
    if (!argument.given || read_in_range(argument.text, low, high, value))
        return true;
    return refuse_value(word, argument.text, end, "the %s must be a number of %s from %g to %g", quantity, unit, low,
                        high);
}

// Metres in one display unit: exactly 1 for -u m, exactly one foot for feet.
double depth_unit_metres(const DepthUnits& units)
{
    if (units.factor == static_cast<float>(METRES_PER_FOOT))
        return 1.0;
    return METRES_PER_FOOT / static_cast<double>(units.factor);
}

bool read_surface(const PlannerOptions& options, PlannerSettings& settings, ProgramEnd& end)
{
    if (!read_ranged(SURFACE_PRESSURE_WORD, options.surface_pressure, "surface pressure", "bar",
                     MIN_SURFACE_PRESSURE_BAR, MAX_SURFACE_PRESSURE_BAR, settings.surface_pressure_bar, end))
        return false;
    double altitude_m = 0.0;
    if (!read_ranged(ALTITUDE_WORD, options.altitude, "altitude", "metres", MIN_ALTITUDE_M, MAX_ALTITUDE_M,
                     altitude_m, end))
        return false;
    if (options.altitude.given)
        settings.surface_pressure_bar = surface_pressure_at_altitude_bar(altitude_m);
    return true;
}

bool read_water(const PlannerArgument& water, PlannerSettings& settings, ProgramEnd& end)
{
    if (!water.given)
        return true;
    for (const NamedWater& named : NAMED_WATERS) {
        if (std::strcmp(water.text, named.name) == 0) {
            settings.water_density_kg_per_l = named.kg_per_l;
            return true;
        }
    }
    if (read_in_range(water.text, MIN_WATER_KG_PER_L, MAX_WATER_KG_PER_L, settings.water_density_kg_per_l))
        return true;
    return refuse_value(WATER_WORD, water.text, end,
                        "the water must be salt, fresh, en13319 or a density of %g to %g kg/l", MIN_WATER_KG_PER_L,
                        MAX_WATER_KG_PER_L);
}

bool read_rate(const char* word, const PlannerArgument& rate, const DepthUnits& units, double& value, ProgramEnd& end)
{
    char unit[sizeof units.name + sizeof " a minute"];
    std::snprintf(unit, sizeof unit, "%s a minute", units.name);
    return read_ranged(word, rate, "rate", unit, MIN_RATE, MAX_RATE, value, end);
}

// The form of a list of ascent rates by depth, as its refusal says.
constexpr const char* ASCENT_RATES_FORM = "expected RATE or RATE,RATE@DEPTH,... (the depths decreasing)";

// The item of a list of ascent rates that begins at text: up to the next
// comma or the end, its rate before an '@' and its depth after it.
struct RateItem {
    const char* rate = nullptr;
    std::size_t rate_length = 0;
    const char* depth = nullptr;  // null: no '@'
    std::size_t depth_length = 0;
    const char* next = nullptr;  // after the comma that ends it; null at the end
};

// False when the item is empty, or holds more than one '@'.
bool split_rate_item(const char* text, RateItem& item)
{
    const char* comma = std::strchr(text, ',');
    const std::size_t length = comma != nullptr ? static_cast<std::size_t>(comma - text) : std::strlen(text);
    const char* at = static_cast<const char*>(std::memchr(text, '@', length));
    item.rate = text;
    item.rate_length = at != nullptr ? static_cast<std::size_t>(at - text) : length;
    item.depth = at != nullptr ? at + 1 : nullptr;
    item.depth_length = at != nullptr ? length - item.rate_length - 1 : 0;
    item.next = comma != nullptr ? comma + 1 : nullptr;
    return length > 0 && (at == nullptr || std::memchr(at + 1, '@', item.depth_length) == nullptr);
}

// The rate of item into rate; refused, naming the list text, outside the
// range of a single rate.
bool read_item_rate(const char* text, const RateItem& item, const DepthUnits& units, double& rate, ProgramEnd& end)
{
    if (read_decimal_number(item.rate, item.rate_length, rate) && rate >= MIN_RATE && rate <= MAX_RATE)
        return true;
    return refuse_value(ASCENT_RATE_WORD, text, end, "each rate must be a number of %s a minute from %g to %g",
                        units.name, MIN_RATE, MAX_RATE);
}

// The band of item ("RATE@DEPTH") into settings after the bands read so
// far: its depth above 0 and shallower than the band's before it.
bool read_band(const char* text, const RateItem& item, const DepthUnits& units, PlannerSettings& settings,
               ProgramEnd& end)
{
    const int count = settings.ascent_band_count;
    if (count == MAX_ASCENT_BANDS)
        return refuse_value(ASCENT_RATE_WORD, text, end, "at most %d rates by depth follow the first",
                            MAX_ASCENT_BANDS);
    AscentBand band;
    if (!read_item_rate(text, item, units, band.rate, end))
        return false;
    if (!read_decimal_number(item.depth, item.depth_length, band.from_depth) || !(band.from_depth > 0.0)
        || band.from_depth > MAX_BAND_DEPTH)
        return refuse_value(ASCENT_RATE_WORD, text, end,
                            "the depth of each rate must be a number of %s above 0 and at most %g", units.name,
                            MAX_BAND_DEPTH);
    const double deeper = count > 0 ? settings.ascent_band[count - 1].from_depth : INFINITY;
    if (!(band.from_depth < deeper))
        return refuse_value(ASCENT_RATE_WORD, text, end, "the depths must decrease along the list (%g %s after %g %s)",
                            band.from_depth, units.name, deeper, units.name);
    settings.ascent_band[count] = band;
    settings.ascent_band_count = count + 1;
    return true;
}

// --ascent-rate R,R2@D2,...: R below the first depth, each later rate from
// its depth up, the depths above 0 and decreasing along the list; every
// rate in the range of a single one. Nothing is kept of a list refused.
bool read_ascent_bands(const char* text, const DepthUnits& units, PlannerSettings& settings, ProgramEnd& end)
{
    // What a recording's convention line "c:ascent-rate=LIST" holds.
    constexpr std::size_t LONGEST_LIST = MAX_SETTING_TEXT - (sizeof "ascent-rate=" - 1);
    if (std::strlen(text) > LONGEST_LIST)
        return refuse_value(ASCENT_RATE_WORD, text, end, "a list of rates takes at most %zu characters", LONGEST_LIST);
    PlannerSettings read = settings;
    read.ascent_band_count = 0;
    RateItem item;
    for (const char* at = text; at != nullptr; at = item.next) {
        const bool first = at == text;
        if (!split_rate_item(at, item) || first != (item.depth == nullptr))
            return refuse_value(ASCENT_RATE_WORD, text, end, "%s", ASCENT_RATES_FORM)
                || mark_cause(end, EndCause::form);
        if (first ? !read_item_rate(text, item, units, read.ascent_rate, end)
                  : !read_band(text, item, units, read, end))
            return false;
    }
    settings = read;
    return true;
}

// --ascent-rate: a single rate, read as every rate is, or rates by depth.
bool read_ascent_rates(const PlannerArgument& argument, const DepthUnits& units, PlannerSettings& settings,
                       ProgramEnd& end)
{
    if (!argument.given || std::strchr(argument.text, ',') == nullptr)
        return read_rate(ASCENT_RATE_WORD, argument, units, settings.ascent_rate, end);
    return read_ascent_bands(argument.text, units, settings, end);
}

bool read_stop_depth(const char* word, const char* what, const PlannerArgument& stop, const DepthUnits& units,
                     double& value, ProgramEnd& end)
{
    return read_ranged(word, stop, what, units.name, MIN_STOP_DEPTH, MAX_STOP_DEPTH, value, end);
}

// The stops: a step given alone puts the last stop at the step; the last
// stop must lie on the step's grid.
bool read_stops(const PlannerOptions& options, const DepthUnits& units, PlannerSettings& settings, ProgramEnd& end)
{
    if (!read_stop_depth(STOP_STEP_WORD, "stop step", options.stop_step, units, settings.stop_step, end)
        || !read_stop_depth(LAST_STOP_WORD, "last stop", options.last_stop, units, settings.last_stop, end))
        return false;
    if (options.stop_step.given && !options.last_stop.given)
        settings.last_stop = settings.stop_step;
    const double steps = std::round(settings.last_stop / settings.stop_step);
    if (steps < 1.0 || std::fabs(settings.last_stop - steps * settings.stop_step) > GRID_TOLERANCE * settings.stop_step)
        return refuse_value(LAST_STOP_WORD, options.last_stop.given ? options.last_stop.text : "", end,
                            "the last stop must be a multiple of the stop step (%g %s)", settings.stop_step,
                            units.name);
    return true;
}

// "MINUTES@DEPTH": more than 0 and at most MAX_SAFETY_STOP_MIN minutes, at
// more than 0 and at most 10 m (30 ft) in the depth unit.
bool read_safety_stop(const PlannerOptions& options, const DepthUnits& units, PlannerSettings& settings,
                      ProgramEnd& end)
{
    const PlannerArgument& stop = options.safety_stop;
    if (!stop.given)
        return true;
    const double unit_m = depth_unit_metres(units);
    const double deepest = unit_m == METRES_PER_FOOT ? MAX_SAFETY_STOP_FT : MAX_SAFETY_STOP_M / unit_m;
    const char* at = std::strchr(stop.text, '@');
    char minutes_text[QUOTED_ARGUMENT_SIZE];
    double minutes = 0.0;
    double depth = 0.0;
    const bool read = at != nullptr && static_cast<std::size_t>(at - stop.text) < sizeof minutes_text
                      && std::snprintf(minutes_text, sizeof minutes_text, "%.*s", static_cast<int>(at - stop.text),
                                       stop.text)
                             >= 0
                      && read_number(minutes_text, minutes) && read_number(at + 1, depth);
    if (!read || !(minutes > 0.0) || minutes > MAX_SAFETY_STOP_MIN || !(depth > 0.0) || depth > deepest)
        return refuse_value(SAFETY_STOP_WORD, stop.text, end,
                            "expected MINUTES@DEPTH: more than 0 and at most %g minutes, at more than 0 and at most "
                            "%g %s",
                            MAX_SAFETY_STOP_MIN, deepest, units.name);
    settings.safety_stop_min = minutes;
    settings.safety_stop_depth = depth;
    return true;
}

// The END limit's range in the depth unit: 3 to 330 ft in feet, else 1 to
// 100 m in the unit.
void end_limit_range(double depth_unit_m, double& low, double& high)
{
    const bool feet = depth_unit_m == METRES_PER_FOOT;
    low = feet ? MIN_END_LIMIT_FT : MIN_END_LIMIT_M / depth_unit_m;
    high = feet ? MAX_END_LIMIT_FT : MAX_END_LIMIT_M / depth_unit_m;
}

// The limits of the gas checks: the equivalent narcotic depth (display
// units), whether oxygen counts in it, and the gas density.
bool read_gas_check_limits(const PlannerOptions& options, const DepthUnits& units, PlannerSettings& settings,
                           ProgramEnd& end)
{
    double low = 0.0;
    double high = 0.0;
    end_limit_range(settings.depth_unit_m, low, high);
    if (!read_ranged(END_LIMIT_WORD, options.end_limit, "END limit", units.name, low, high, settings.end_limit, end)
        || !read_ranged(DENSITY_LIMIT_WORD, options.density_limit, "density limit", "g/l", MIN_DENSITY_LIMIT_G_PER_L,
                        MAX_DENSITY_LIMIT_G_PER_L, settings.density_limit_g_per_l, end))
        return false;
    const PlannerArgument& oxygen = options.end_oxygen;
    if (!oxygen.given)
        return true;
    if (std::strcmp(oxygen.text, "yes") == 0 || std::strcmp(oxygen.text, "no") == 0) {
        settings.oxygen_narcotic = std::strcmp(oxygen.text, "yes") == 0;
        return true;
    }
    return refuse_value(END_OXYGEN_WORD, oxygen.text, end, "expected yes (oxygen is narcotic) or no")
        || mark_cause(end, EndCause::form);
}

// The forms of --gas, as the refusal of a text in none of them says.
constexpr const char* DECO_GAS_FORMS = "expected OXYGEN[/HELIUM][@DEPTH]";

// A gas given as OXYGEN or OXYGEN/HELIUM, without a limit of its own.
const char* read_deco_mixture(const char* text, BreathingGas& gas)
{
    if (std::strchr(text, ':') != nullptr)
        return "a decompression gas takes its ppO2 limit from --deco-ppo2";
    const char* reason = read_mixture_setting(text, gas);
    return reason == GAS_FORMS ? DECO_GAS_FORMS : reason;
}

// Capacity of the gas part of "OXYGEN[/HELIUM][@DEPTH]".
constexpr std::size_t GAS_TEXT_SIZE = 64;

// One --gas: "OXYGEN[/HELIUM][@DEPTH]", switching at DEPTH (display units),
// or at its maximum operating depth; a DEPTH deeper than that is refused.
bool read_deco_gas(const char* text, const RunState& run, const PlannerSettings& settings, double limit_atm,
                   DecoGas& deco, ProgramEnd& end)
{
    const char* at = std::strchr(text, '@');
    const std::size_t gas_length = at != nullptr ? static_cast<std::size_t>(at - text) : std::strlen(text);
    if (gas_length >= GAS_TEXT_SIZE)
        return refuse_value(GAS_WORD, text, end, "%s", DECO_GAS_FORMS) || mark_cause(end, EndCause::form);
    char gas_text[GAS_TEXT_SIZE];
    std::memcpy(gas_text, text, gas_length);
    gas_text[gas_length] = '\0';
    if (const char* reason = read_deco_mixture(gas_text, deco.gas))
        return refuse_value(GAS_WORD, text, end, "%s", reason)
            || mark_cause(end, reason == DECO_GAS_FORMS || is_form_reason(reason) ? EndCause::form : EndCause::other);
    deco.gas.ppo2_limit_atm = limit_atm;
    // The operating depth on the run's own pressure scale: its surface
    // pressure and its water.
    const PlannerScale scale = planner_scale(settings);
    const OperatingScale operating {scale.surface_fsw, scale.fsw_per_depth_unit};
    const double exact_mod = exact_operating_depth(deco.gas.oxygen_percent, limit_atm, operating);
    if (at == nullptr) {
        deco.switch_depth = maximum_operating_depth(deco.gas.oxygen_percent, limit_atm, operating, settings.stop_step);
    } else if (!read_in_range(at + 1, 0.0, MAX_RATE, deco.switch_depth) || !(deco.switch_depth > 0.0)) {
        return refuse_value(GAS_WORD, text, end, "the switch depth must be a number of %s above 0", run.units.name);
    }
    // A depth given is held to the exact operating depth, not to the one the
    // stop grid rounds it to.
    if (deco.switch_depth > exact_mod)
        return refuse_value(GAS_WORD, text, end,
                            "the switch depth %g %s is deeper than the gas's maximum operating depth, %g %s at "
                            "ppO2 %g",
                            deco.switch_depth, run.units.name, std::fmax(0.0, exact_mod), run.units.name, limit_atm);
    if (!(deco.switch_depth > 0.0))
        return refuse_value(GAS_WORD, text, end, "the gas has no operating depth at ppO2 %g", limit_atm);
    return true;
}

// The decompression gases of the --gas options, with the limit of
// --deco-ppo2 (1.6 unless given).
bool read_deco_gases(const PlannerOptions& options, const RunState& run, PlannerSettings& settings, ProgramEnd& end)
{
    double limit_atm = DEFAULT_DECO_PPO2_ATM;
    if (!read_ranged(DECO_PPO2_WORD, options.deco_ppo2, "ppO2 limit", "atm", MIN_PPO2_LIMIT_ATM, MAX_PPO2_LIMIT_ATM,
                     limit_atm, end))
        return false;
    settings.deco_gas_count = 0;
    for (int k = 0; k < options.gas_given; ++k) {
        DecoGas& deco = settings.deco_gas[k];
        if (!read_deco_gas(options.gas_text[k], run, settings, limit_atm, deco, end))
            return false;
        for (int other = 0; other < k; ++other)
            if (settings.deco_gas[other].switch_depth == deco.switch_depth)
                return refuse_value(GAS_WORD, options.gas_text[k], end, "%s %s switches at the same depth (%g %s)",
                                    GAS_WORD, options.gas_text[other], deco.switch_depth, run.units.name);
        settings.deco_gas_count = k + 1;
    }
    return true;
}

// --vpm-b CONSERVATISM: a whole number from 0 to MAX_VPM_CONSERVATISM, with
// a model of sixteen compartments that has helium columns, and without -g
// (the bubble model has no gradient factors).
bool read_vpm_b(const PlannerOptions& options, const RunState& run, PlannerSettings& settings, ProgramEnd& end)
{
    const PlannerArgument& argument = options.vpm_b;
    if (!argument.given)
        return true;
    double level = 0.0;
    if (!read_in_range(argument.text, 0.0, MAX_VPM_CONSERVATISM, level) || level != std::floor(level))
        return refuse_value(VPM_B_WORD, argument.text, end, "the conservatism must be a whole number from 0 to %d",
                            MAX_VPM_CONSERVATISM);
    if (run.deco.gradient_set)
        return fail(end, "decosim: %s works out its own gradients: -g cannot be used with it\n", VPM_B_WORD);
    constexpr int VPM_B_COMPARTMENTS = 16;
    int with_helium = 0;
    while (settings.helium.present && with_helium < MAX_COMPARTMENTS
           && settings.helium.he_half_time_min[with_helium] > 0.0)
        ++with_helium;
    if (with_helium != VPM_B_COMPARTMENTS)
        return fail(end,
                    "decosim: %s needs a model of %d compartments with nitrogen and helium half-times "
                    "(such as zhl16b); %s has %d with helium\n",
                    VPM_B_WORD, VPM_B_COMPARTMENTS, run.model_name, with_helium);
    settings.vpm_b.on = true;
    settings.vpm_b.conservatism = static_cast<int>(level);
    return true;
}

// A gas with helium (named by gas) breathed with a model that has no helium
// columns.
bool refuse_helium(const char* option, const char* gas, const RunState& run, ProgramEnd& end)
{
    char quoted[QUOTED_ARGUMENT_SIZE];
    return fail(end,
                "decosim: %s: %s has helium, and the model %s has no helium columns "
                "(columns: half-time a b he-half-time he-a he-b)\n",
                option, printable_text(gas, quoted, sizeof quoted), run.model_name);
}

bool check_helium(const PlannerSettings& settings, const char* bottom_gas_source, const RunState& run,
                  ProgramEnd& end)
{
    if (settings.helium.present)
        return true;
    char name[GAS_NAME_SIZE];
    if (settings.gas.helium_percent > 0.0)
        return refuse_helium(bottom_gas_source, gas_name(name, settings.gas), run, end);
    for (int k = 0; k < settings.deco_gas_count; ++k)
        if (settings.deco_gas[k].gas.helium_percent > 0.0)
            return refuse_helium(GAS_WORD, gas_name(name, settings.deco_gas[k].gas), run, end);
    return true;
}

}  // namespace

const PlannerConventions& model_conventions()
{
    static constexpr PlannerConventions conventions {model_planner_settings, false};
    return conventions;
}

const PlannerConventions& divers_conventions()
{
    static constexpr PlannerConventions conventions {divers_planner_settings, true};
    return conventions;
}

namespace {

PlannerSettings bubble_planner_settings(const ModelConstants& model, double depth_unit_m)
{
    PlannerSettings settings = divers_planner_settings(model, depth_unit_m);
    settings.water_vapour_bar = VPM_WATER_VAPOUR_BAR;
    return settings;
}

}  // namespace

const PlannerConventions& bubble_conventions()
{
    static constexpr PlannerConventions conventions {bubble_planner_settings, true};
    return conventions;
}

bool take_planner_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                         PlannerOptions& options)
{
    if (std::strcmp(word, PLANNER_WORD) == 0) {
        note_option(options, PLANNER_WORD, options.planner_word.given);
        options.planner_word.given = true;
        if (!options.vpm_b.given)
            options.conventions = &divers_conventions();
        return true;
    }
    const char* attached_gas = attached_argument(word, GAS_WORD);
    if (attached_gas != nullptr || std::strcmp(word, GAS_WORD) == 0) {
        note_option(options, GAS_WORD, false);
        if (attached_gas == nullptr && scanner.option_index < argc) {
            attached_gas = argv[scanner.option_index];
            ++scanner.option_index;
            scanner.option_position = 0;
        }
        if (attached_gas == nullptr)
            options.gas_without_value = true;
        else if (options.gas_given < MAX_DECO_GASES)
            options.gas_text[options.gas_given] = attached_gas;
        ++options.gas_given;
        return true;
    }
    for (const ValueOption& option : VALUE_OPTIONS) {
        const char* attached = attached_argument(word, option.word);
        if (attached == nullptr && std::strcmp(word, option.word) != 0)
            continue;
        PlannerArgument& argument = options.*option.argument;
        note_option(options, option.word, argument.given);
        argument.given = true;
        if (option.argument == &PlannerOptions::vpm_b)
            options.conventions = &bubble_conventions();
        argument.text = attached;
        if (argument.text == nullptr && scanner.option_index < argc) {
            argument.text = argv[scanner.option_index];
            ++scanner.option_index;
            scanner.option_position = 0;
        }
        return true;
    }
    return false;
}

const char* read_bottom_gas_option(const char* argument, BreathingGas& gas, PlannerOptions& options)
{
    options.hypoxic_nitrox_argument = nullptr;
    const char* reason = read_mixture_setting(argument, gas);
    if (reason == nullptr || !is_hypoxic_nitrox_text(argument))
        return reason;
    options.hypoxic_nitrox_argument = argument;
    options.hypoxic_nitrox_reason = reason;
    options.hypoxic_nitrox_planner_reason = read_planner_mixture_setting(argument, gas);
    return nullptr;
}

bool check_gas_needs_planner(const PlannerOptions& options, const RunState& run, ProgramEnd& end)
{
    if (options.hypoxic_nitrox_argument != nullptr) {
        const char* reason
            = options.first_word != nullptr ? options.hypoxic_nitrox_planner_reason : options.hypoxic_nitrox_reason;
        char quoted[QUOTED_ARGUMENT_SIZE];
        if (reason != nullptr)
            return fail(end, "decosim: -x %s: %s\n",
                        printable_text(options.hypoxic_nitrox_argument, quoted, sizeof quoted), reason);
    }
    if (options.first_word != nullptr || !needs_planner(run.deco.gas))
        return true;
    char name[GAS_NAME_SIZE];
    return fail(end,
                "decosim: %s: a gas with helium or less than 21 %% oxygen (%s) works only with "
                "a planner option such as %s\n",
                options.bottom_gas_source, gas_name(name, run.deco.gas), PLANNER_WORD);
}

bool check_decompression_gases_need_planner(const PlannerOptions& options, ProgramEnd& end)
{
    if (options.gas_given == 0 || options.conventions->takes_decompression_gases)
        return true;
    return fail(end,
                "decosim: %s: decompression gases need %s (stops, rates and water vapour as divers' planners use "
                "them)\n",
                GAS_WORD, PLANNER_WORD);
}

namespace {

// The gases of the command line's options, when no replayed profile's lines
// can stand for them: a replay checks them once its setting lines are read.
bool check_command_line_gases(const PlannerOptions& options, const RunState& run, ProgramEnd& end)
{
    return run.profile_in != nullptr
        || (check_gas_needs_planner(options, run, end) && check_decompression_gases_need_planner(options, end));
}

}  // namespace

bool check_planner_request(const PlannerOptions& options, const HeadlessRequest& request, const RunState& run,
                           ProgramEnd& end)
{
    if (options.first_word == nullptr)
        return check_command_line_gases(options, run, end);
    if (options.repeated_word != nullptr)
        return fail(end, "decosim: %s given twice\n", options.repeated_word);
    // The NDL table plans no ascent: the decompression gases and their limit
    // have nothing to act on there.
    if (request.mode == HeadlessMode::ndl_table && (options.gas_given > 0 || options.deco_ppo2.given))
        return fail(end, "decosim: %s plans decompression gases for %s, %s and the screen\n",
                    options.gas_given > 0 ? GAS_WORD : DECO_PPO2_WORD, PLAN_WORD, BATCH_WORD);
    if (options.gas_without_value)
        return fail(end, "decosim: %s needs a value\n", GAS_WORD);
    if (options.gas_given > MAX_DECO_GASES)
        return fail(end, "decosim: %s: a plan carries at most %d decompression gases\n", GAS_WORD, MAX_DECO_GASES);
    if (request.mode == HeadlessMode::list_models)
        return fail(end, "decosim: %s works with %s, %s, %s and the screen\n", options.first_word, PLAN_WORD,
                    NDL_TABLE_WORD, BATCH_WORD);
    if (request.mode == HeadlessMode::plan && request.log_name != nullptr)
        return fail(end, "decosim: %s with %s writes no log (-l)\n", PLAN_WORD, options.first_word);
    for (const ValueOption& option : VALUE_OPTIONS) {
        const PlannerArgument& argument = options.*option.argument;
        if (argument.given && argument.text == nullptr)
            return fail(end, "decosim: %s needs a value\n", option.word);
    }
    if (options.surface_pressure.given && options.altitude.given)
        return fail(end, "decosim: %s and %s cannot be used together\n", SURFACE_PRESSURE_WORD, ALTITUDE_WORD);
    return check_command_line_gases(options, run, end);
}

PlannerSettling settle_planner_options(const PlannerOptions& options, const ModelConstants& constants,
                                       const RunState& run, HeadlessRequest& request, ProgramEnd& end)
{
    if (options.first_word == nullptr)
        return PlannerSettling::settled;
    const double unit_m = depth_unit_metres(run.units);
    PlannerSettings settings = options.conventions->settings(constants, unit_m);
    settings.gas = run.deco.gas;
    settings.gradient = run.deco.gradient;
    if (!read_ranged(WATER_VAPOUR_WORD, options.water_vapour, "water vapour", "bar", MIN_WATER_VAPOUR_BAR,
                     MAX_WATER_VAPOUR_BAR, settings.water_vapour_bar, end)
        || !read_surface(options, settings, end) || !read_water(options.water, settings, end)
        || !read_ascent_rates(options.ascent_rate, run.units, settings, end)
        || !read_rate(DESCENT_RATE_WORD, options.descent_rate, run.units, settings.descent_rate, end)
        || !read_stops(options, run.units, settings, end) || !read_gas_check_limits(options, run.units, settings, end)
        || !read_safety_stop(options, run.units, settings, end)
        || !read_ranged(SWITCH_STOP_WORD, options.switch_stop, "stay at a switch", "minutes", 0.0, MAX_SWITCH_STOP_MIN,
                        settings.switch_stop_min, end)
        || !read_deco_gases(options, run, settings, end) || !read_vpm_b(options, run, settings, end))
        return PlannerSettling::refused;
    if (!check_helium(settings, options.bottom_gas_source, run, end))
        return PlannerSettling::bottom_gas_refused;
    settings.switch_rows = options.switch_stop.given;
    request.start_run = start_planner_run;
    request.note_default_unit = true;
    request.planner_settings = settings;
    request.plan_writer = &planner_plan_writer();
    return PlannerSettling::settled;
}
