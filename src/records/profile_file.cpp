#include "records/profile_file.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/leg_length.h"
#include "common/whole_numbers.h"
#include "model/breathing_gas.h"
#include "model/gas_plan.h"
#include "model/gradient_factors.h"
#include "records/written_lines.h"

namespace {

// What a record line that gives no depth and minutes is told.
constexpr char RECORD_FORMS[] = "expected a depth and minutes (profiles take no comments)";
// Bytes read at a time when counting lines.
constexpr std::size_t LINE_COUNT_CHUNK = 4096;

// Line ends among the length bytes of text, which a NUL follows: runs of
// them, as in a file of many empty lines, are counted at the speed of the
// memory.
int64_t count_newlines(const char* text, std::size_t length)
{
    int64_t newlines = 0;
    const char* end = text + length;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr;) {
        const std::size_t run = std::strspn(p, "\n");
        newlines += static_cast<int64_t>(run);
        p += run;
    }
    return newlines;
}

// Line (from 1) of byte offset position, counted from the start of the file;
// 0 when the file cannot be re-read (a pipe).
int64_t line_of_offset(FILE* file, long position)
{
    if (position < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return 0;
    int64_t line = 1;
    char chunk[LINE_COUNT_CHUNK + 1];
    for (long left = position; left > 0;) {
        const std::size_t wanted
            = left < static_cast<long>(LINE_COUNT_CHUNK) ? static_cast<std::size_t>(left) : LINE_COUNT_CHUNK;
        const std::size_t got = std::fread(chunk, 1, wanted, file);
        chunk[got] = '\0';
        line += count_newlines(chunk, got);
        if (got < wanted)
            break;
        left -= static_cast<long>(got);
    }
    return line;
}

// Whether the number just read ends its word: the minutes of "30 2.5" do not.
bool ends_word(FILE* file)
{
    const int c = std::getc(file);
    if (c == EOF)
        return true;
    std::ungetc(c, file);
    return std::isspace(c) != 0;
}

ProfileRecordResult unreadable_at(FILE* file, long position, int64_t& line)
{
    line = line_of_offset(file, position);
    return ProfileRecordResult::unreadable;
}

// Skips white space so that the position names the offending text.
void skip_blanks(FILE* file)
{
    int c = std::getc(file);
    while (c != EOF && std::isspace(c) != 0)
        c = std::getc(file);
    if (c != EOF)
        std::ungetc(c, file);
}

// Skips the characters before the next ':' on the line (or the end of the
// line or of the file).
void skip_to_colon(FILE* file)
{
    int c = std::getc(file);
    while (c != EOF && c != ':' && c != '\n')
        c = std::getc(file);
    if (c != EOF)
        std::ungetc(c, file);
}

// Setting values are written with enough digits to read back the same double
// for any value typed with up to 15 significant digits.
constexpr const char* SETTING_NUMBER_FORMAT = "%.15g";

bool setting_error(FILE* file, long position, ProfileSettingsError& error, const char* format, const char* text)
{
    error.line = line_of_offset(file, position);
    std::snprintf(error.message, sizeof error.message, format, text);
    error.form = text == RECORD_FORMS || is_form_reason(text);
    return false;
}

// The rest of the line, without its line end and trailing blanks. Returns
// why it cannot be taken (longer than MAX_SETTING_TEXT, or holding a NUL byte,
// which would cut it short unseen), or nullptr.
const char* read_setting_text(FILE* file, char (&text)[MAX_SETTING_TEXT + 1])
{
    int length = 0;
    bool too_long = false;
    bool holds_nul = false;
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        holds_nul = holds_nul || c == '\0';
        if (length < MAX_SETTING_TEXT)
            text[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    text[length] = '\0';
    if (too_long)
        return "the line is too long";
    return holds_nul ? "the line holds a NUL byte" : nullptr;
}

// The line of byte offset start, the file left where it was (line_of_offset
// reads it from its beginning). False when it cannot be put back.
bool line_keeping_place(FILE* file, long start, int64_t& line)
{
    const long after = std::ftell(file);
    line = line_of_offset(file, start);
    return after < 0 || std::fseek(file, after, SEEK_SET) == 0;
}

void write_setting_number(FILE* file, double value)
{
    std::fprintf(file, SETTING_NUMBER_FORMAT, value);
}

// Significant digits kept of the whole part and of the fraction of a minutes
// text: digits beyond them cannot change a value held to the 16-bit range.
constexpr int MAX_MINUTES_DIGITS = 40;
// A sign, the whole part (or "0"), the point, the fraction and the terminator.
constexpr int MINUTES_TEXT_SIZE = 2 * MAX_MINUTES_DIGITS + 4;

// Characters one at a time, from a file or from a text.
struct FileChars {
    FILE* file;
    int next() { return std::getc(file); }
    void put_back(int c)
    {
        if (c != EOF)
            std::ungetc(c, file);
    }
};
struct TextChars {
    const char* text;
    int next() { return *text != '\0' ? static_cast<unsigned char>(*text++) : EOF; }
    void put_back(int c)
    {
        if (c != EOF)
            --text;
    }
};

bool is_digit(int c)
{
    return c != EOF && std::isdigit(c) != 0;
}

enum class MinutesScan {
    number,
    no_digits,      // no number at all
    trailing_text,  // a number that does not end its word
};

// Reads minutes: an optional sign, digits, and optionally a point and more
// digits, ending at white space or the end. Leading zeros are dropped, so a
// whole part too long to keep is too large for 16 bits whatever follows.
template<typename Chars> MinutesScan scan_minutes(Chars& chars, double& minutes)
{
    char text[MINUTES_TEXT_SIZE];
    int length = 0;
    int c = chars.next();
    if (c == '+' || c == '-') {
        if (c == '-')
            text[length++] = '-';
        c = chars.next();
    }
    bool any_digit = false;
    int whole_digits = 0;  // significant digits of the whole part
    for (; is_digit(c); c = chars.next()) {
        any_digit = true;
        if (whole_digits == 0 && c == '0')
            continue;
        if (whole_digits < MAX_MINUTES_DIGITS)
            text[length++] = static_cast<char>(c);
        ++whole_digits;
    }
    if (whole_digits == 0)
        text[length++] = '0';
    if (c == '.') {
        text[length++] = '.';
        int fraction_digits = 0;
        for (c = chars.next(); is_digit(c); c = chars.next()) {
            any_digit = true;
            if (fraction_digits < MAX_MINUTES_DIGITS) {
                text[length++] = static_cast<char>(c);
                ++fraction_digits;
            }
        }
    }
    chars.put_back(c);
    if (!any_digit)
        return MinutesScan::no_digits;
    if (c != EOF && std::isspace(c) == 0)
        return MinutesScan::trailing_text;
    text[length] = '\0';
    const bool negative = text[0] == '-';
    const double value
        = whole_digits > MAX_MINUTES_DIGITS ? (negative ? -HUGE_VAL : HUGE_VAL) : std::strtod(text, nullptr);
    // + 0.0: "-0" reads as 0, as the whole number it is.
    minutes = std::fmax(INT16_MIN, std::fmin(value, INT16_MAX)) + 0.0;
    return MinutesScan::number;
}

// After a depth: the suffix that gives it in feet, if there is one. False
// when the depth does not end its word.
bool read_feet_suffix(FILE* file, bool& in_feet)
{
    in_feet = false;
    const int c = std::getc(file);
    if (c != FEET_SUFFIX[0]) {
        std::ungetc(c, file);
        return c == EOF || std::isspace(c) != 0;
    }
    if (std::getc(file) != FEET_SUFFIX[1])
        return false;
    in_feet = true;
    return ends_word(file);
}

// The "k:" line that may follow a record.
ProfileRecordResult read_depth_key_line(FILE* file, ProfileRecord& record, int64_t& line)
{
    record.depth_moves_after = false;
    skip_blanks(file);
    const long start = std::ftell(file);
    const int c = std::getc(file);
    if (c != DEPTH_KEY_LINE[0]) {
        if (c != EOF)
            std::ungetc(c, file);
        return ProfileRecordResult::record;
    }
    if (std::getc(file) != DEPTH_KEY_LINE[1])
        return unreadable_at(file, start, line);
    // The depth follows the colon directly: "%f" would look past white space.
    const int first = std::getc(file);
    std::ungetc(first, file);
    float depth = 0.0f;
    if (first == EOF || std::isspace(first) != 0 || std::fscanf(file, "%f", &depth) != 1
        || !read_feet_suffix(file, record.depth_after_in_feet))
        return unreadable_at(file, start, line);
    record.depth_moves_after = true;
    record.depth_after = depth;
    return ProfileRecordResult::record;
}

// The "x:" line that may follow a record (after its "k:" line): the gas from
// the next record on.
ProfileRecordResult read_gas_switch_line(FILE* file, ProfileRecord& record, int64_t& line)
{
    skip_blanks(file);
    const long start = std::ftell(file);
    const int c = std::getc(file);
    if (c != GAS_SWITCH_LINE[0]) {
        if (c != EOF)
            std::ungetc(c, file);
        return ProfileRecordResult::record;
    }
    if (std::getc(file) != GAS_SWITCH_LINE[1])
        return unreadable_at(file, start, line);
    // An x: line from here on: what is wrong with it is its own message.
    char text[MAX_SETTING_TEXT + 1];
    const char* reason = read_setting_text(file, text);
    if (reason == nullptr)
        reason = read_planner_mixture_setting(text, record.gas_after);
    if (reason != nullptr) {
        record.gas_line_reason = reason;
        return unreadable_at(file, start, line);
    }
    record.gas_switch_after = true;
    record.gas_switch_offset = start;
    return ProfileRecordResult::record;
}

// The RAMP_RECORD mark that may begin a record. False when the record begins
// with its first letter but no ramp follows: the mark without its colon, or
// a colon that the depth does not follow directly ("%f" would look past white
// space).
bool read_ramp_mark(FILE* file, bool& ramp)
{
    ramp = false;
    const int c = std::getc(file);
    if (c != RAMP_RECORD[0]) {
        if (c != EOF)
            std::ungetc(c, file);
        return true;
    }
    if (std::getc(file) != RAMP_RECORD[1])
        return false;
    const int first = std::getc(file);
    if (first == EOF || std::isspace(first) != 0)
        return false;
    std::ungetc(first, file);
    ramp = true;
    return true;
}
}  // namespace

UnitLineResult read_profile_units(FILE* file, DepthUnits& units)
{
    // The line is taken apart as "u:%[^:]:%f" would, one step at a time, so
    // that nothing read ever has to be given back but the first character.
    const int first = std::getc(file);
    if (first == EOF)
        return UnitLineResult::empty_file;
    if (first != 'u') {
        std::ungetc(first, file);
        return UnitLineResult::none;
    }
    const int second = std::getc(file);
    if (second == EOF)
        return UnitLineResult::empty_file;
    if (second != ':')
        return UnitLineResult::not_a_unit_line;
    char name[MAX_UNIT_NAME + 1] = {};
    int name_length = 0;
    static_assert(MAX_UNIT_NAME == 15, "the width in the format below is the name capacity");
    // The name ends at the colon, and never runs into the next line.
    const int fields = std::fscanf(file, "%15[^:\n]%n", name, &name_length);
    if (fields == EOF)
        return UnitLineResult::empty_file;
    if (fields == 0 || std::strlen(name) != static_cast<std::size_t>(name_length))
        return UnitLineResult::not_a_unit_line;
    std::snprintf(units.name, sizeof units.name, "%s", name);
    skip_to_colon(file);  // the part of a longer name beyond the capacity
    float factor = 0.0f;
    if (std::fscanf(file, ":%f", &factor) != 1)
        return UnitLineResult::name_only;
    units.factor = factor;
    return UnitLineResult::name_and_factor;
}

// Capacity of the factor's text in a unit line.
constexpr int UNIT_FACTOR_TEXT_SIZE = 64;
static_assert(UNIT_LINE_SIZE >= UNIT_FACTOR_TEXT_SIZE + MAX_UNIT_NAME + 4, "a unit line holds its name and factor");

void format_profile_units(char (&text)[UNIT_LINE_SIZE], const DepthUnits& units, UnitFactorForm form)
{
    const double factor = units.factor;
    char factor_text[UNIT_FACTOR_TEXT_SIZE];
    std::snprintf(factor_text, sizeof factor_text, "%.4f", factor);
    if (form == UnitFactorForm::read_back && std::strtof(factor_text, nullptr) != units.factor)
        std::snprintf(factor_text, sizeof factor_text, "%.9g", factor);
    std::snprintf(text, sizeof text, "u:%s:%s\n", units.name, factor_text);
}

int write_profile_units(FILE* file, const DepthUnits& units)
{
    char text[UNIT_LINE_SIZE];
    format_profile_units(text, units, UnitFactorForm::four_decimals);
    errno = 0;
    std::fputs(text, file);
    return flush_written(file);
}

bool read_profile_settings(FILE* file, DecoSettings& deco, ProfileSettingsError& error,
                           ProfileConventions* conventions)
{
    for (;;) {
        skip_blanks(file);
        const long start = std::ftell(file);
        const int letter = std::getc(file);
        if (letter != 'x' && letter != 'g' && (letter != CONVENTION_LINE[0] || conventions == nullptr)) {
            if (letter != EOF)
                std::ungetc(letter, file);
            return true;
        }
        if (std::getc(file) != ':') {
            // Not a setting line: the record reader reports it in its turn.
            if (start >= 0 && std::fseek(file, start, SEEK_SET) == 0)
                return true;
            return setting_error(file, start, error, "%s", RECORD_FORMS);
        }
        char text[MAX_SETTING_TEXT + 1];
        const char* unreadable = read_setting_text(file, text);
        if (letter == CONVENTION_LINE[0]) {
            if (unreadable == nullptr && conventions->count == MAX_CONVENTION_LINES)
                unreadable = "more convention lines than a profile holds";
            if (unreadable != nullptr)
                return setting_error(file, start, error, "c: line: %s", unreadable);
            const int k = conventions->count++;
            std::snprintf(conventions->word[k], sizeof conventions->word[k], "--%s", text);
            if (!line_keeping_place(file, start, conventions->line[k]))
                return setting_error(file, start, error, "c: line: %s", "the file cannot be read on");
            continue;
        }
        const char* reason = unreadable != nullptr ? unreadable
            : letter == 'x'                        ? read_mixture_setting(text, deco.gas)
                                                   : read_gradient_setting(text, deco.gradient);
        const bool hypoxic_nitrox = letter == 'x' && reason != nullptr && unreadable == nullptr
            && conventions != nullptr && is_hypoxic_nitrox_text(text);
        if (reason != nullptr && !hypoxic_nitrox)
            return setting_error(file, start, error, letter == 'x' ? "x: line: %s" : "g: line: %s", reason);
        if (letter != 'x') {
            deco.gradient_set = true;
            continue;
        }
        deco.gas_set = true;
        if (conventions != nullptr) {
            conventions->gas_line = true;
            conventions->hypoxic_nitrox_line = 0;
            conventions->hypoxic_nitrox_reason = nullptr;
            if (hypoxic_nitrox) {
                conventions->hypoxic_nitrox_reason = reason;
                conventions->hypoxic_nitrox_planner_reason = read_planner_mixture_setting(text, deco.gas);
                if (!line_keeping_place(file, start, conventions->hypoxic_nitrox_line))
                    return setting_error(file, start, error, "x: line: %s", "the file cannot be read on");
            }
        }
    }
}

namespace {

// Appends prefix and value in the setting lines' number form to text, which
// holds length characters; returns the new length.
int append_setting_number(char (&text)[GAS_LINE_SIZE], int length, const char* prefix, double value)
{
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s", prefix);
    return length + std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                  SETTING_NUMBER_FORMAT, value);
}

}  // namespace

void format_gas_line(char (&text)[GAS_LINE_SIZE], const BreathingGas& gas)
{
    int length = append_setting_number(text, 0, "x:", gas.oxygen_percent);
    if (gas.helium_percent != 0.0)
        length = append_setting_number(text, length, "/", gas.helium_percent);
    if (gas.ppo2_limit_atm != DEFAULT_PPO2_LIMIT_ATM)
        length = append_setting_number(text, length, ":", gas.ppo2_limit_atm);
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "\n");
}

namespace {

// Most decimals tried for a convention's number without an exponent: a
// double's shortest exact decimal has fewer.
constexpr int MAX_CONVENTION_DECIMALS = 40;

// value as the shortest of "%.15g" and "%.17g" that reads back exactly; when
// that takes an exponent, which the convention lines do not read, the fewest
// decimals without one that read back exactly.
void format_exact_number(char (&text)[GAS_LINE_SIZE], double value)
{
    std::snprintf(text, sizeof text, "%.15g", value);
    if (std::strtod(text, nullptr) != value)
        std::snprintf(text, sizeof text, "%.17g", value);
    if (std::strpbrk(text, "eE") == nullptr)
        return;
    for (int decimals = 1; decimals <= MAX_CONVENTION_DECIMALS; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value)
            return;
    }
}

// Conventions as they are written: the text they go into, and what stands
// before and after each one.
struct ConventionsOut {
    ConventionsText& conventions;
    const char* before;
    const char* after;
};

// Appends before, text and after to the conventions (held to their
// capacity).
void add_convention(const ConventionsOut& out, const char* text)
{
    ConventionsText& conventions = out.conventions;
    const std::size_t used = std::strlen(conventions.text);
    std::snprintf(conventions.text + used, sizeof conventions.text - used, "%s%s%s", out.before, text, out.after);
}

void add_number_convention(const ConventionsOut& out, const char* name, double value)
{
    char number[GAS_LINE_SIZE];
    format_exact_number(number, value);
    char token[2 * GAS_LINE_SIZE];
    std::snprintf(token, sizeof token, "%s=%s", name, number);
    add_convention(out, token);
}

// Capacity of "ascent-rate=R[,R2@D2...]": a number of GAS_LINE_SIZE for each
// rate and depth of the most bands.
constexpr std::size_t ASCENT_RATE_CONVENTION_SIZE = 2 * (MAX_ASCENT_BANDS + 1) * GAS_LINE_SIZE;

// "ascent-rate=R", then ",R@D" for each band of the ascent rate.
void add_ascent_rate_convention(const ConventionsOut& out, const PlannerSettings& settings)
{
    char token[ASCENT_RATE_CONVENTION_SIZE];
    char number[GAS_LINE_SIZE];
    format_exact_number(number, settings.ascent_rate);
    int used = std::snprintf(token, sizeof token, "ascent-rate=%s", number);
    for (int k = 0; k < settings.ascent_band_count && used > 0 && used < static_cast<int>(sizeof token); ++k) {
        char depth[GAS_LINE_SIZE];
        format_exact_number(number, settings.ascent_band[k].rate);
        format_exact_number(depth, settings.ascent_band[k].from_depth);
        used += std::snprintf(token + used, sizeof token - static_cast<std::size_t>(used), ",%s@%s", number, depth);
    }
    add_convention(out, token);
}

// "NAME=FIRST:SECOND" (with separator in the place of ':'), or "NAME=FIRST"
// when the two are the same and both are not always written.
void add_pair_convention(const ConventionsOut& out, const char* name, double first, double second,
                         bool both_always = false, char separator = ':')
{
    char one[GAS_LINE_SIZE];
    char other[GAS_LINE_SIZE];
    format_exact_number(one, first);
    format_exact_number(other, second);
    char token[3 * GAS_LINE_SIZE];
    if (first == second && !both_always)
        std::snprintf(token, sizeof token, "%s=%s", name, one);
    else
        std::snprintf(token, sizeof token, "%s=%s%c%s", name, one, separator, other);
    add_convention(out, token);
}

// The conventions of the gas a run breathes from its cylinders, when it has
// any: what a replay needs to draw the same gas.
void add_gas_plan_conventions(const ConventionsOut& out, const GasPlanSettings& gas)
{
    if (!plans_gas(gas))
        return;
    for (int c = 0; c < gas.cylinder_count && c < MAX_CYLINDERS; ++c) {
        const Cylinder& cylinder = gas.cylinder[c];
        if (!cylinder.present) {
            add_convention(out, "cylinder=-");
            continue;
        }
        char volume[GAS_LINE_SIZE];
        char pressure[GAS_LINE_SIZE];
        format_exact_number(volume, cylinder.volume_l);
        format_exact_number(pressure, cylinder.start_bar);
        char token[3 * GAS_LINE_SIZE];
        std::snprintf(token, sizeof token, "cylinder=%s:%s", volume, pressure);
        add_convention(out, token);
    }
    add_pair_convention(out, "sac", gas.bottom_sac_l_per_min, gas.deco_sac_l_per_min);
    if (gas.min_gas_factor != DEFAULT_MIN_GAS_FACTOR || gas.problem_solving_min != DEFAULT_PROBLEM_SOLVING_MIN)
        add_pair_convention(out, "min-gas", gas.min_gas_factor, gas.problem_solving_min, true);
    if (gas.turn == TurnRule::thirds)
        add_convention(out, "turn=thirds");
    if (gas.real_gas)
        add_convention(out, "real-gas");
}

}  // namespace

void format_conventions(ConventionsText& conventions, const PlannerSettings& settings, const char* before,
                        const char* after)
{
    conventions.text[0] = '\0';
    const ConventionsOut out {conventions, before, after};
    if (settings.min_stop_min > 0.0)
        add_convention(out, "planner");
    add_number_convention(out, "water-vapour", settings.water_vapour_bar);
    add_number_convention(out, "surface-pressure", settings.surface_pressure_bar);
    if (settings.water_density_kg_per_l > 0.0)
        add_number_convention(out, "water", settings.water_density_kg_per_l);
    if (settings.ascent_rate > 0.0)
        add_ascent_rate_convention(out, settings);
    if (settings.descent_rate > 0.0)
        add_number_convention(out, "descent-rate", settings.descent_rate);
    add_number_convention(out, "stop-step", settings.stop_step);
    add_number_convention(out, "last-stop", settings.last_stop);
    // The limits of the gas checks, where they are not the defaults.
    if (settings.end_limit != default_end_limit(settings.depth_unit_m))
        add_number_convention(out, "end-limit", settings.end_limit);
    if (settings.density_limit_g_per_l != DEFAULT_DENSITY_LIMIT_G_PER_L)
        add_number_convention(out, "density-limit", settings.density_limit_g_per_l);
    if (!settings.oxygen_narcotic)
        add_convention(out, "end-o2=no");
    if (settings.deco_gas_count > 0)
        add_number_convention(out, "deco-ppo2", settings.deco_gas[0].gas.ppo2_limit_atm);
    for (int k = 0; k < settings.deco_gas_count; ++k) {
        const DecoGas& deco = settings.deco_gas[k];
        char oxygen[GAS_LINE_SIZE];
        char helium[GAS_LINE_SIZE];
        char depth[GAS_LINE_SIZE];
        format_exact_number(oxygen, deco.gas.oxygen_percent);
        format_exact_number(helium, deco.gas.helium_percent);
        format_exact_number(depth, deco.switch_depth);
        char token[4 * GAS_LINE_SIZE];
        std::snprintf(token, sizeof token, "gas=%s%s%s@%s", oxygen, deco.gas.helium_percent != 0.0 ? "/" : "",
                      deco.gas.helium_percent != 0.0 ? helium : "", depth);
        add_convention(out, token);
    }
    if (settings.switch_rows)
        add_number_convention(out, "switch-stop", settings.switch_stop_min);
    if (settings.safety_stop_min > 0.0)
        add_pair_convention(out, "safety-stop", settings.safety_stop_min, settings.safety_stop_depth, true, '@');
    if (settings.vpm_b.on)
        add_number_convention(out, "vpm-b", settings.vpm_b.conservatism);
    add_gas_plan_conventions(out, settings.gas_plan);
}

int write_profile_conventions(FILE* file, const PlannerSettings& settings)
{
    ConventionsText conventions;
    format_conventions(conventions, settings, CONVENTION_LINE, "\n");
    errno = 0;
    std::fputs(conventions.text, file);
    return flush_written(file);
}

int write_profile_settings(FILE* file, const DecoSettings& deco)
{
    errno = 0;
    if (deco.gas_set) {
        char text[GAS_LINE_SIZE];
        format_gas_line(text, deco.gas);
        std::fputs(text, file);
    }
    if (deco.gradient_set) {
        std::fputs("g:", file);
        write_setting_number(file, deco.gradient.low_percent);
        std::fputc(':', file);
        write_setting_number(file, deco.gradient.high_percent);
        std::fputc('\n', file);
    }
    return flush_written(file);
}

ProfileRecordResult read_profile_record(FILE* file, ProfileRecord& record, int64_t& line)
{
    line = 0;
    record = ProfileRecord {};
    skip_blanks(file);
    const long start = std::ftell(file);
    if (!read_ramp_mark(file, record.ramp))
        return unreadable_at(file, start, line);
    const int fields = std::fscanf(file, "%f", &record.depth);
    if (fields == EOF)
        return ProfileRecordResult::end_of_file;
    if (fields != 1 || !read_feet_suffix(file, record.depth_in_feet))
        return unreadable_at(file, start, line);
    skip_blanks(file);
    if (std::feof(file))
        return record.ramp ? unreadable_at(file, start, line) : ProfileRecordResult::depth_at_end;
    const long minutes_start = std::ftell(file);
    FileChars chars {file};
    switch (scan_minutes(chars, record.minutes)) {
    case MinutesScan::no_digits:
        return unreadable_at(file, minutes_start, line);
    case MinutesScan::trailing_text:
        return unreadable_at(file, start, line);
    case MinutesScan::number:
        break;
    }
    const ProfileRecordResult result = read_depth_key_line(file, record, line);
    return result == ProfileRecordResult::record ? read_gas_switch_line(file, record, line) : result;
}

bool describe_unreadable_record(const ProfileRecord& record, char (&text)[PROFILE_ERROR_TEXT_SIZE])
{
    if (record.gas_line_reason != nullptr) {
        std::snprintf(text, sizeof text, "x: line: %s", record.gas_line_reason);
        return is_form_reason(record.gas_line_reason);
    }
    std::snprintf(text, sizeof text, "%s", RECORD_FORMS);
    return true;
}

bool is_form_reason(const char* reason)
{
    return reason == GAS_FORMS || reason == PERCENT_FORMS || reason == GRADIENT_FORMS;
}

int64_t profile_line_of(FILE* file, long offset)
{
    return line_of_offset(file, offset);
}

bool parse_profile_minutes(const char* text, double& minutes)
{
    TextChars chars {text};
    return scan_minutes(chars, minutes) == MinutesScan::number && chars.next() == EOF;
}

bool parse_profile_depth(const char* text, float& depth, bool& in_feet)
{
    char* end = nullptr;
    depth = std::strtof(text, &end);
    if (end == text)
        return false;
    in_feet = std::strncmp(end, FEET_SUFFIX, sizeof FEET_SUFFIX - 1) == 0;
    if (in_feet)
        end += sizeof FEET_SUFFIX - 1;
    return *end == '\0';
}

float profile_depth_ft(float depth, bool in_feet, float factor)
{
    return in_feet ? clamp_depth_ft(depth) : depth_to_feet(depth, factor);
}

int16_t recorded_minutes(int16_t samples, float sample_period)
{
    const double minutes = truncate_near_whole(samples * static_cast<double>(sample_period));
    return saturate_to_int16(minutes, INT16_MIN, INT16_MAX);
}

int write_profile_record(FILE* file, float depth, int16_t samples, float sample_period)
{
    return write_profile_minutes(file, depth, recorded_minutes(samples, sample_period));
}

int write_profile_minutes(FILE* file, float depth, int16_t minutes)
{
    errno = 0;
    std::fprintf(file, "%.1f %d\n", static_cast<double>(depth), minutes);
    return flush_written(file);
}
