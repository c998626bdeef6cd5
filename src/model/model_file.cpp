#include "model/model_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "common/decimal_number.h"
#include "common/printable_text.h"
#include "model/pressure_units.h"

namespace {

// The longest number text accepted; a longer word is not a number.
constexpr int MAX_NUMBER_TEXT = 63;
// Characters of an over-long word quoted in its error message.
constexpr int QUOTED_LONG_WORD = 20;
constexpr float DEFAULT_SAMPLE_PERIOD_MIN = 1.0f;
// Characters the reader may have to give back: the "s" of a first word that
// turned out not to begin a period line, and the character after it.
constexpr int MAX_PUT_BACK = 2;
// Bytes read from the file at a time.
constexpr std::size_t READ_CHUNK = 4096;

// The lines that may stand before the first compartment, each opened by its
// word: the names of the compartments' columns, the water vapour and the
// surface nitrogen fraction.
enum class HeaderLine { none, columns, water_vapour, surface_n2 };

struct HeaderWord {
    const char* word;
    const char* name;  // as error messages call the line
    HeaderLine line;
};

constexpr HeaderWord HEADER_WORDS[] = {
    {"columns:", "columns", HeaderLine::columns},
    {"water-vapour:", "water-vapour", HeaderLine::water_vapour},
    {"surface-n2:", "surface-n2", HeaderLine::surface_n2},
};
// The longest header line taken after its word, characters.
constexpr int MAX_HEADER_TEXT = 127;

enum class WordResult { word, end_of_file, too_long };

// One white-space delimited word of the file; it may hold NUL bytes.
struct Word {
    char text[MAX_NUMBER_TEXT + 1] = {};
    int length = 0;
};

// A number read from the file, as stored and as written.
struct Number {
    float value = 0.0f;
    double exact = 0.0;
};

// Reading position in the model file, with the line count for error reports.
// The file is read strictly forward in chunks; characters given back are kept
// here rather than in the stream, so the file is never moved backwards (a pipe
// cannot be).
struct ModelReader {
    FILE* file;
    int64_t line = 1;
    bool line_has_content = false;  // a non-blank character was seen on this line
    int put_back[MAX_PUT_BACK] = {};
    int put_back_count = 0;
    char chunk[READ_CHUNK + 1] = {};  // the bytes read, then a NUL that ends any scan of them
    std::size_t next = 0;             // next byte of chunk to read
    std::size_t end = 0;              // bytes in chunk
    // A word read ahead and given back, returned by the next read.
    bool has_pending = false;
    WordResult pending_result = WordResult::end_of_file;
    Word pending = {};
};

// The numbers each compartment has in the file: half-time and M-value, with
// or without a slope, or half-time and Buhlmann's a and b, for nitrogen alone
// or followed by the helium half-time, a and b; or half-time, M-value and
// slope followed by the helium half-time, M-value and slope.
enum class ModelColumns { pairs, with_slope, buhlmann, buhlmann_helium, slope_helium };

bool refill(ModelReader& reader)
{
    reader.next = 0;
    reader.end = std::fread(reader.chunk, 1, READ_CHUNK, reader.file);
    reader.chunk[reader.end] = '\0';
    return reader.end > 0;
}

int read_char(ModelReader& reader)
{
    if (reader.put_back_count > 0)
        return reader.put_back[--reader.put_back_count];
    if (reader.next == reader.end && !refill(reader))
        return EOF;
    return static_cast<unsigned char>(reader.chunk[reader.next++]);
}

// Moves past the line ends that follow one just read, counting them: files
// of many empty lines are read at the speed of the memory.
void skip_following_line_ends(ModelReader& reader)
{
    if (reader.put_back_count > 0)
        return;
    for (;;) {
        // The NUL after the bytes read (or one among them) ends the run.
        const std::size_t line_ends = std::strspn(reader.chunk + reader.next, "\n");
        reader.next += line_ends;
        reader.line += static_cast<int64_t>(line_ends);
        if (reader.next < reader.end || !refill(reader))
            return;
    }
}

void give_back(ModelReader& reader, int c)
{
    if (c != EOF && reader.put_back_count < MAX_PUT_BACK)
        reader.put_back[reader.put_back_count++] = c;
}

bool fail(ModelLoadError& error, int64_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));

bool fail(ModelLoadError& error, int64_t line, const char* format, ...)
{
    error.line = line;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(error.message, sizeof error.message, format, arguments);
    va_end(arguments);
    return false;
}

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void skip_rest_of_line(ModelReader& reader)
{
    int c;
    while ((c = read_char(reader)) != EOF && c != '\n') { }
    if (c == '\n') {
        ++reader.line;
        reader.line_has_content = false;
    }
}

// Reads the next white-space delimited word, skipping comment lines. Reading
// stops one character past MAX_NUMBER_TEXT, so no input, however long its
// words, keeps the loader reading. reader.line is the line on which the word
// starts when it returns.
WordResult next_word(ModelReader& reader, Word& word)
{
    int c;
    for (;;) {
        c = read_char(reader);
        if (c == EOF)
            return WordResult::end_of_file;
        if (c == '\n') {
            ++reader.line;
            reader.line_has_content = false;
            skip_following_line_ends(reader);
        } else if (c == '#' && !reader.line_has_content) {
            skip_rest_of_line(reader);
        } else if (!is_blank(c)) {
            break;
        }
    }
    reader.line_has_content = true;
    word.length = 0;
    for (; c != EOF && !is_blank(c); c = read_char(reader)) {
        if (word.length == MAX_NUMBER_TEXT) {
            word.text[word.length] = '\0';
            return WordResult::too_long;
        }
        word.text[word.length++] = static_cast<char>(c);
    }
    word.text[word.length] = '\0';
    give_back(reader, c);
    return WordResult::word;
}

// The next word, or the one given back.
WordResult take_word(ModelReader& reader, Word& word)
{
    if (!reader.has_pending)
        return next_word(reader, word);
    reader.has_pending = false;
    word = reader.pending;
    return reader.pending_result;
}

// The header line a word opens, if any.
const HeaderWord* header_word(const Word& word)
{
    for (const HeaderWord& header : HEADER_WORDS)
        if (std::strncmp(word.text, header.word, std::strlen(header.word)) == 0)
            return &header;
    return nullptr;
}

// Converts a whole word to a number: a decimal number, with an exponent as
// scanf's "%f" reads one; false when any byte of the word (a NUL included) is
// not part of the number. The single-precision value is the word read as a
// float, as "%f" stores it (never the double rounded a second time).
bool parse_number(const Word& word, Number& number)
{
    if (!read_decimal_number(word.text, static_cast<std::size_t>(word.length), number.exact,
                             DecimalSyntax::with_exponent))
        return false;
    number.value = std::strtof(word.text, nullptr) + 0.0f;
    return true;
}

// Whether a word that is no number stands for one that is not finite
// ("inf", "nan", "1e999"), which the loader names as such.
bool names_no_finite_number(const Word& word)
{
    char* end = nullptr;
    const double value = std::strtod(word.text, &end);
    return end == word.text + word.length && !std::isfinite(value);
}

// Reads one number; false at the end of the file (nothing read, at_end set)
// or on an error, which error then describes. Text of the file quoted in the
// message has its non-printable bytes escaped.
bool read_number(ModelReader& reader, Number& number, bool& at_end, ModelLoadError& error, const char* what)
{
    Word word;
    char quoted[MODEL_ERROR_TEXT_SIZE];
    at_end = false;
    switch (take_word(reader, word)) {
    case WordResult::end_of_file:
        at_end = true;
        return false;
    case WordResult::too_long:
        printable_text(word.text, QUOTED_LONG_WORD, quoted, sizeof quoted);
        return fail(error, reader.line, "%s is not a number: \"%s...\"", what, quoted);
    case WordResult::word:
        break;
    }
    if (const HeaderWord* header = header_word(word))
        return fail(error, reader.line, "a %s line must come before the first compartment", header->name);
    printable_text(word.text, static_cast<std::size_t>(word.length), quoted, sizeof quoted);
    const bool parsed = parse_number(word, number);
    if (!parsed && names_no_finite_number(word))
        return fail(error, reader.line, "%s is not a finite number: \"%s\"", what, quoted);
    if (!parsed)
        return fail(error, reader.line, "%s is not a number: \"%s\"", what, quoted);
    if (!std::isfinite(number.value))
        return fail(error, reader.line, "%s is not a finite number: \"%s\"", what, quoted);
    return true;
}

// Skips blanks and tabs; false unless a word follows on the same line.
bool skip_to_word_on_line(ModelReader& reader)
{
    int c;
    while ((c = read_char(reader)) == ' ' || c == '\t') { }
    if (c == EOF)
        return false;
    give_back(reader, c);
    return !is_blank(c);
}

bool check_period(const ModelReader& reader, const Number& period, ModelLoadError& error)
{
    if (period.value < 0.0f)
        return fail(error, reader.line, "sample period must not be negative: %g", period.exact);
    if (period.value == 0.0f && period.exact != 0.0)
        return fail(error, reader.line, "sample period rounds to 0 minutes: %g", period.exact);
    if (period.value > MAX_SAMPLE_PERIOD_MIN)
        return fail(error, reader.line, "sample period must not exceed %g minutes: %g", MAX_SAMPLE_PERIOD_MIN,
                    period.exact);
    return true;
}

// The period line, recognised only when the file starts with "s:"; its number
// must stand on that line. Leaves the reader at the first byte of the pairs.
bool read_period_line(ModelReader& reader, float& sample_period, ModelLoadError& error)
{
    const int first = read_char(reader);
    const int second = first == 's' ? read_char(reader) : EOF;
    if (first != 's' || second != ':') {
        give_back(reader, second);
        give_back(reader, first);
        return true;
    }
    reader.line_has_content = true;
    if (!skip_to_word_on_line(reader))
        return fail(error, reader.line, "sample-period line \"s:\" without a number");
    Number period;
    bool at_end = false;
    if (!read_number(reader, period, at_end, error, "sample period"))
        return false;
    if (!check_period(reader, period, error))
        return false;
    if (sample_period == 0.0f)
        sample_period = period.value;
    return true;
}

// The names after "columns:", split at blanks: the first MAX_COLUMN_NAMES of
// them, and whether there were more.
constexpr int MAX_COLUMN_NAMES = 6;

struct ColumnNames {
    const char* name[MAX_COLUMN_NAMES] = {};
    int count = 0;
    bool more = false;
};

void split_column_names(char* names, ColumnNames& split)
{
    constexpr const char* SEPARATORS = " \t\r\v\f";
    for (char* name = std::strtok(names, SEPARATORS); name != nullptr; name = std::strtok(nullptr, SEPARATORS)) {
        if (split.count == MAX_COLUMN_NAMES) {
            split.more = true;
            return;
        }
        split.name[split.count++] = name;
    }
}

template <int COUNT>
bool names_are(const ColumnNames& split, const char* const (&expected)[COUNT])
{
    static_assert(COUNT <= MAX_COLUMN_NAMES, "more names than a columns line holds");
    if (split.more || split.count != COUNT)
        return false;
    for (int i = 0; i < COUNT; ++i)
        if (std::strcmp(split.name[i], expected[i]) != 0)
            return false;
    return true;
}

constexpr const char* PAIR_NAMES[] = {"half-time", "m-value"};
constexpr const char* SLOPE_NAMES[] = {"half-time", "m-value", "slope"};
constexpr const char* BUHLMANN_NAMES[] = {"half-time", "a", "b"};
constexpr const char* HELIUM_NAMES[] = {"half-time", "a", "b", "he-half-time", "he-a", "he-b"};
constexpr const char* SLOPE_HELIUM_NAMES[]
    = {"half-time", "m-value", "slope", "he-half-time", "he-m-value", "he-slope"};

// Whether the names after "columns:" are "half-time m-value", optionally
// followed by "slope" and then "he-half-time he-m-value he-slope", or
// "half-time a b", optionally followed by "he-half-time he-a he-b"; sets
// columns when they are.
bool known_columns(const ColumnNames& split, ModelColumns& columns)
{
    if (names_are(split, PAIR_NAMES))
        columns = ModelColumns::pairs;
    else if (names_are(split, SLOPE_NAMES))
        columns = ModelColumns::with_slope;
    else if (names_are(split, BUHLMANN_NAMES))
        columns = ModelColumns::buhlmann;
    else if (names_are(split, HELIUM_NAMES))
        columns = ModelColumns::buhlmann_helium;
    else if (names_are(split, SLOPE_HELIUM_NAMES))
        columns = ModelColumns::slope_helium;
    else
        return false;
    return true;
}

// Whether the names begin as the a and b form does, for the message.
bool begins_as_buhlmann(const ColumnNames& split)
{
    return split.count >= 2 && std::strcmp(split.name[0], "half-time") == 0 && std::strcmp(split.name[1], "a") == 0;
}

// Whether the names go on to a helium column, for the message.
bool names_helium(const ColumnNames& split)
{
    return split.count >= 4 && std::strncmp(split.name[3], "he-", std::strlen("he-")) == 0;
}

// Whether the names begin as the M-value form does and name a helium column
// after its first two, for the message.
bool names_helium_after_m_value(const ColumnNames& split)
{
    if (split.count < 3 || std::strcmp(split.name[0], "half-time") != 0 || std::strcmp(split.name[1], "m-value") != 0)
        return false;
    for (int i = 2; i < split.count; ++i)
        if (std::strncmp(split.name[i], "he-", std::strlen("he-")) == 0)
            return true;
    return false;
}

// The text of a header line after its word: what follows the colon in the
// word, then the rest of the line. Leaves the reader at the next line.
struct HeaderText {
    char text[MAX_HEADER_TEXT + 2] = {};
    bool usable = true;  // neither cut at its capacity nor holding a NUL byte
};

void read_header_text(ModelReader& reader, const Word& word, WordResult result, const HeaderWord& header,
                      HeaderText& line)
{
    int length = std::snprintf(line.text, sizeof line.text, "%s ", word.text + std::strlen(header.word));
    bool too_long = result == WordResult::too_long;
    bool holds_nul = std::strlen(word.text) != static_cast<std::size_t>(word.length);
    int c;
    while ((c = read_char(reader)) != EOF && c != '\n') {
        holds_nul = holds_nul || c == '\0';
        if (length < MAX_HEADER_TEXT)
            line.text[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    line.text[length] = '\0';
    if (c == '\n') {
        ++reader.line;
        reader.line_has_content = false;
    }
    line.usable = !too_long && !holds_nul;
}

bool read_columns(int64_t line, HeaderText& text, ModelColumns& columns, ModelLoadError& error)
{
    ColumnNames split;
    if (text.usable)
        split_column_names(text.text, split);
    if (text.usable && known_columns(split, columns))
        return true;
    if (text.usable && begins_as_buhlmann(split) && names_helium(split))
        return fail(error, line, "expected \"columns: half-time a b he-half-time he-a he-b\"");
    if (text.usable && begins_as_buhlmann(split))
        return fail(error, line, "expected \"columns: half-time a b\"");
    if (text.usable && names_helium_after_m_value(split))
        return fail(error, line, "expected \"columns: half-time m-value slope he-half-time he-m-value he-slope\"");
    return fail(error, line, "expected \"columns: half-time m-value\" or \"columns: half-time m-value slope\"");
}

// The one number of a header line, with nothing else on the line.
bool read_header_number(const HeaderText& text, double& number)
{
    if (!text.usable)
        return false;
    const char* start = text.text;
    while (is_blank(*start))
        ++start;
    std::size_t length = std::strlen(start);
    while (length > 0 && is_blank(start[length - 1]))
        --length;
    return read_decimal_number(start, length, number, DecimalSyntax::with_exponent);
}

bool read_water_vapour(int64_t line, const HeaderText& text, ModelConstants& constants, ModelLoadError& error)
{
    double bar = 0.0;
    if (!read_header_number(text, bar))
        return fail(error, line, "expected \"water-vapour: BAR\"");
    if (!(bar >= MIN_WATER_VAPOUR_BAR && bar <= MAX_WATER_VAPOUR_BAR))
        return fail(error, line, "water vapour must be from %g to %g bar: %g", MIN_WATER_VAPOUR_BAR,
                    MAX_WATER_VAPOUR_BAR, bar);
    constants.water_vapour_bar = bar;
    constants.water_vapour_set = true;
    return true;
}

bool read_surface_n2(int64_t line, const HeaderText& text, ModelConstants& constants, ModelLoadError& error)
{
    double fraction = 0.0;
    if (!read_header_number(text, fraction))
        return fail(error, line, "expected \"surface-n2: FRACTION\"");
    if (!(fraction > 0.0 && fraction <= 1.0))
        return fail(error, line, "surface nitrogen fraction must be above 0 and at most 1: %g", fraction);
    constants.surface_n2_fraction = fraction;
    constants.surface_n2_set = true;
    return true;
}

// The optional header lines before the first compartment, in any order: at
// most one columns line (a second one is read as a misplaced one), one
// water-vapour line and one surface-n2 line. The first word that opens none
// of them is given back for the compartments.
bool read_header_lines(ModelReader& reader, ModelColumns& columns, ModelConstants& constants, ModelLoadError& error)
{
    bool columns_read = false;
    for (;;) {
        Word word;
        const WordResult result = next_word(reader, word);
        const HeaderWord* header = result == WordResult::end_of_file ? nullptr : header_word(word);
        if (header == nullptr || (header->line == HeaderLine::columns && columns_read)) {
            reader.has_pending = true;
            reader.pending_result = result;
            reader.pending = word;
            return true;
        }
        const int64_t line = reader.line;
        HeaderText text;
        read_header_text(reader, word, result, *header, text);
        bool read = false;
        switch (header->line) {
        case HeaderLine::columns:
            columns_read = true;
            read = read_columns(line, text, columns, error);
            break;
        case HeaderLine::water_vapour:
            read = constants.water_vapour_set ? fail(error, line, "repeated water-vapour line")
                                              : read_water_vapour(line, text, constants, error);
            break;
        case HeaderLine::surface_n2:
            read = constants.surface_n2_set ? fail(error, line, "repeated surface-n2 line")
                                            : read_surface_n2(line, text, constants, error);
            break;
        case HeaderLine::none:
            break;
        }
        if (!read)
            return false;
    }
}

bool check_pair(int64_t half_time_line, float half_time, int64_t m_value_line, float m_value, ModelLoadError& error)
{
    if (half_time <= 0.0f)
        return fail(error, half_time_line, "half-time must be positive: %g", static_cast<double>(half_time));
    if (static_cast<double>(m_value) <= SURFACE_N2)
        return fail(error, m_value_line, "M-value must exceed %.2f fsw: %g", SURFACE_N2, static_cast<double>(m_value));
    return true;
}

// A compartment's row as it is read: its half-time and the line it starts on
// (where a missing number is reported), then its nitrogen figures: the
// surface M-value and slope as stored, and Buhlmann's a (bar) and b.
struct CompartmentRow {
    Number half_time;
    int64_t line = 0;
    float m_value = 0.0f;
    float slope = DEFAULT_M_VALUE_SLOPE;
    double a_bar = 0.0;
    double b = 0.0;
};

// The third number of a compartment: its slope, a positive number.
bool read_slope(ModelReader& reader, const CompartmentRow& row, Number& slope, ModelLoadError& error)
{
    const Number& half_time = row.half_time;
    const int64_t pair_line = row.line;
    bool at_end = false;
    if (!read_number(reader, slope, at_end, error, "slope")) {
        if (at_end)
            return fail(error, pair_line, "half-time %g has no slope", half_time.exact);
        return false;
    }
    if (!(slope.value > 0.0f))
        return fail(error, reader.line, "slope must be a positive number: %g", slope.exact);
    return true;
}

// Buhlmann's a (bar) of the line that is the surface M-value m_value_fsw
// (fsw absolute, at 33 fsw) rising by slope fsw per fsw of ambient pressure:
// the line taken back to an ambient pressure of 0, (M0 - 33 x slope) x
// 1.01325 / 33 bar. Its b is 1/slope. The inverse of the conversion of a and
// b to M-value and slope.
double buhlmann_a_bar(double m_value_fsw, double slope)
{
    return bar_from_fsw(m_value_fsw - FSW_PER_ATM * slope);
}

// Buhlmann's a (bar) and b of the compartment of row, after its half-time,
// into row's nitrogen figures: the compartment tolerates a + P/b bar at an
// ambient pressure of P bar, which is the surface M-value (a + 1.01325/b) x
// 33 / 1.01325 fsw rising by 1/b fsw per fsw of ambient pressure.
bool read_buhlmann_coefficients(ModelReader& reader, CompartmentRow& row, ModelLoadError& error)
{
    const Number& half_time = row.half_time;
    const int64_t pair_line = row.line;
    Number a;
    Number b;
    bool at_end = false;
    if (!read_number(reader, a, at_end, error, "a")) {
        if (at_end)
            return fail(error, pair_line, "half-time %g has no a", half_time.exact);
        return false;
    }
    if (!read_number(reader, b, at_end, error, "b")) {
        if (at_end)
            return fail(error, pair_line, "half-time %g has no b", half_time.exact);
        return false;
    }
    if (!(b.value > 0.0f))
        return fail(error, reader.line, "b must be a positive number: %g", b.exact);
    const double surface_m_value = fsw_from_bar(a.exact + SEA_LEVEL_BAR / b.exact);
    row.m_value = static_cast<float>(surface_m_value);
    row.slope = static_cast<float>(1.0 / b.exact);
    if (!(static_cast<double>(row.m_value) > SURFACE_N2))
        return fail(error, reader.line, "a %g and b %g give an M-value of %.2f fsw, which must exceed %.2f fsw",
                    a.exact, b.exact, surface_m_value, SURFACE_N2);
    row.a_bar = a.exact;
    row.b = b.exact;
    return true;
}

// One number of a compartment's helium columns, after its nitrogen ones.
bool read_helium_number(ModelReader& reader, const CompartmentRow& row, const char* what, Number& number,
                        ModelLoadError& error)
{
    bool at_end = false;
    if (!read_number(reader, number, at_end, error, what)) {
        if (at_end)
            return fail(error, row.line, "half-time %g has no %s", row.half_time.exact, what);
        return false;
    }
    if (!(number.exact > 0.0))
        return fail(error, reader.line, "%s must be a positive number: %g", what, number.exact);
    return true;
}

// Compartment i's helium half-time, a and b.
bool read_helium_columns(ModelReader& reader, const CompartmentRow& row, int i, HeliumCoefficients& helium,
                         ModelLoadError& error)
{
    Number he_half_time;
    Number he_a;
    Number he_b;
    if (!read_helium_number(reader, row, "he-half-time", he_half_time, error)
        || !read_helium_number(reader, row, "he-a", he_a, error)
        || !read_helium_number(reader, row, "he-b", he_b, error))
        return false;
    helium.he_half_time_min[i] = he_half_time.exact;
    helium.he_a_bar[i] = he_a.exact;
    helium.he_b[i] = he_b.exact;
    return true;
}

// Compartment i's helium half-time, surface M-value (fsw absolute) and slope,
// kept as Buhlmann's a and b. The slope, like the nitrogen one, must be
// positive also as stored.
bool read_helium_slope_columns(ModelReader& reader, const CompartmentRow& row, int i, HeliumCoefficients& helium,
                               ModelLoadError& error)
{
    Number he_half_time;
    Number he_m_value;
    Number he_slope;
    if (!read_helium_number(reader, row, "he-half-time", he_half_time, error)
        || !read_helium_number(reader, row, "he-m-value", he_m_value, error)
        || !read_helium_number(reader, row, "he-slope", he_slope, error))
        return false;
    if (!(he_slope.value > 0.0f))
        return fail(error, reader.line, "he-slope must be a positive number: %g", he_slope.exact);
    helium.he_half_time_min[i] = he_half_time.exact;
    helium.he_a_bar[i] = buhlmann_a_bar(he_m_value.exact, he_slope.exact);
    helium.he_b[i] = 1.0 / he_slope.exact;
    return true;
}

// One compartment in the file's columns, into row; false at the end of the
// file (at_end set) or on an error.
bool read_compartment(ModelReader& reader, ModelColumns columns, CompartmentRow& row, bool& at_end,
                      ModelLoadError& error)
{
    Number& half_time = row.half_time;
    if (!read_number(reader, half_time, at_end, error, "half-time"))
        return false;
    row.line = reader.line;
    const int64_t pair_line = row.line;
    if (columns == ModelColumns::buhlmann || columns == ModelColumns::buhlmann_helium) {
        if (half_time.value <= 0.0f)
            return fail(error, pair_line, "half-time must be positive: %g", static_cast<double>(half_time.value));
        return read_buhlmann_coefficients(reader, row, error);
    }
    Number m_number;
    bool m_value_at_end = false;
    if (!read_number(reader, m_number, m_value_at_end, error, "M-value")) {
        if (m_value_at_end)
            return fail(error, pair_line, "half-time %g has no M-value", half_time.exact);
        return false;
    }
    if (!check_pair(pair_line, half_time.value, reader.line, m_number.value, error))
        return false;
    row.m_value = m_number.value;
    row.slope = DEFAULT_M_VALUE_SLOPE;
    if (columns != ModelColumns::with_slope && columns != ModelColumns::slope_helium)
        return true;
    Number slope_number;
    if (!read_slope(reader, row, slope_number, error))
        return false;
    row.slope = slope_number.value;
    row.a_bar = buhlmann_a_bar(m_number.exact, slope_number.exact);
    row.b = 1.0 / slope_number.exact;
    return true;
}

}  // namespace

bool load_model(FILE* file, float& sample_period, CompartmentTable& table, ModelConstants& constants,
                ModelLoadError& error)
{
    ModelReader reader {file};
    if (!read_period_line(reader, sample_period, error))
        return false;
    if (sample_period == 0.0f)
        sample_period = DEFAULT_SAMPLE_PERIOD_MIN;

    ModelColumns columns = ModelColumns::pairs;
    constants = ModelConstants {};
    if (!read_header_lines(reader, columns, constants, error))
        return false;

    table.compartment_count = 0;
    for (;;) {
        CompartmentRow row;
        bool at_end = false;
        if (!read_compartment(reader, columns, row, at_end, error))
            return at_end;
        if (table.compartment_count == MAX_COMPARTMENTS)
            return fail(error, row.line, "more than %d compartments", MAX_COMPARTMENTS);
        const int i = table.compartment_count;
        if (columns == ModelColumns::buhlmann_helium || columns == ModelColumns::slope_helium) {
            HeliumCoefficients& helium = constants.helium;
            const bool helium_read = columns == ModelColumns::buhlmann_helium
                ? read_helium_columns(reader, row, i, helium, error)
                : read_helium_slope_columns(reader, row, i, helium, error);
            if (!helium_read)
                return false;
            helium.present = true;
            helium.n2_a_bar[i] = row.a_bar;
            helium.n2_b[i] = row.b;
        }
        table.half_time[i] = row.half_time.value;
        table.m_value[i] = row.m_value;
        table.m_value_slope[i] = row.slope;
        table.uptake_factor[i] = uptake_factor_for(sample_period, row.half_time.value);
        ++table.compartment_count;
    }
}

bool load_model(FILE* file, float& sample_period, CompartmentTable& table, ModelLoadError& error)
{
    ModelConstants constants;
    return load_model(file, sample_period, table, constants, error);
}

namespace {

// Reads one line into line (cut at its capacity); false at the end of the file.
bool read_line(FILE* file, char (&line)[MODEL_DESCRIPTION_SIZE])
{
    int length = 0;
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n')
        if (length < MODEL_DESCRIPTION_SIZE - 1)
            line[length++] = static_cast<char>(c);
    line[length] = '\0';
    return c != EOF || length > 0;
}

const char* skip_blanks(const char* text)
{
    while (*text != '\0' && is_blank(*text))
        ++text;
    return text;
}

}  // namespace

void read_model_description(FILE* file, char (&description)[MODEL_DESCRIPTION_SIZE])
{
    description[0] = '\0';
    char line[MODEL_DESCRIPTION_SIZE];
    for (bool first = true; read_line(file, line); first = false) {
        if (first && line[0] == 's' && line[1] == ':')
            continue;
        const char* text = skip_blanks(line);
        if (*text == '\0')
            continue;
        if (*text != '#')
            return;
        std::snprintf(description, sizeof description, "%s", skip_blanks(text + 1));
        for (int end = static_cast<int>(std::strlen(description)); end > 0 && is_blank(description[end - 1]); --end)
            description[end - 1] = '\0';
        if (description[0] != '\0')
            return;
    }
}
