#include "model/model_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// The longest number text accepted; a longer word is not a number.
constexpr int MAX_NUMBER_TEXT = 63;
constexpr float DEFAULT_SAMPLE_PERIOD_MIN = 1.0f;

// The word that opens the line naming the columns of the compartments.
constexpr char COLUMNS_WORD[] = "columns:";
constexpr std::size_t COLUMNS_WORD_LENGTH = sizeof COLUMNS_WORD - 1;
// The longest columns line taken after its word, characters.
constexpr int MAX_COLUMNS_TEXT = 127;

enum class WordResult { word, end_of_file, too_long };

// Reading position in the model file, with the line count for error reports.
struct ModelReader {
    FILE* file;
    int line = 1;
    bool line_has_content = false;  // a non-blank character was seen on this line
    // A word read ahead and given back, returned by the next read.
    bool has_pending = false;
    WordResult pending_result = WordResult::end_of_file;
    char pending[MAX_NUMBER_TEXT + 1] = {};
};

// The numbers each compartment has in the file.
enum class ModelColumns { pairs, with_slope };

bool fail(ModelLoadError& error, int line, const char* format, ...)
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
    while ((c = std::getc(reader.file)) != EOF && c != '\n') { }
    if (c == '\n') {
        ++reader.line;
        reader.line_has_content = false;
    }
}

// Reads the next white-space delimited word into text, skipping comment lines.
// reader.line is the line on which the word starts when it returns.
WordResult next_word(ModelReader& reader, char (&text)[MAX_NUMBER_TEXT + 1])
{
    int c;
    for (;;) {
        c = std::getc(reader.file);
        if (c == EOF)
            return WordResult::end_of_file;
        if (c == '\n') {
            ++reader.line;
            reader.line_has_content = false;
        } else if (c == '#' && !reader.line_has_content) {
            skip_rest_of_line(reader);
        } else if (!is_blank(c)) {
            break;
        }
    }
    reader.line_has_content = true;
    int length = 0;
    bool too_long = false;
    for (; c != EOF && !is_blank(c); c = std::getc(reader.file)) {
        if (length < MAX_NUMBER_TEXT)
            text[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    text[length] = '\0';
    if (c != EOF)
        std::ungetc(c, reader.file);
    return too_long ? WordResult::too_long : WordResult::word;
}

// The next word, or the one given back.
WordResult take_word(ModelReader& reader, char (&text)[MAX_NUMBER_TEXT + 1])
{
    if (!reader.has_pending)
        return next_word(reader, text);
    reader.has_pending = false;
    std::memcpy(text, reader.pending, sizeof text);
    return reader.pending_result;
}

bool starts_with_columns_word(const char* text)
{
    return std::strncmp(text, COLUMNS_WORD, COLUMNS_WORD_LENGTH) == 0;
}

// Converts a whole word to a float, as scanf's "%f" would read it; false when
// any part of the word is not the number.
bool parse_number(const char* text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == '\0';
}

// Reads one number into value; false at the end of the file (nothing read) or
// on an error, which error then describes.
bool read_number(ModelReader& reader, float& value, bool& at_end, ModelLoadError& error, const char* what)
{
    char text[MAX_NUMBER_TEXT + 1];
    at_end = false;
    switch (take_word(reader, text)) {
    case WordResult::end_of_file:
        at_end = true;
        return false;
    case WordResult::too_long:
        return fail(error, reader.line, "%s is not a number: \"%.20s...\"", what, text);
    case WordResult::word:
        break;
    }
    if (starts_with_columns_word(text))
        return fail(error, reader.line, "a columns line must come before the first compartment");
    if (!parse_number(text, value))
        return fail(error, reader.line, "%s is not a number: \"%s\"", what, text);
    if (!std::isfinite(value))
        return fail(error, reader.line, "%s is not a finite number: \"%s\"", what, text);
    return true;
}

// Skips blanks and tabs; false unless a word follows on the same line.
bool skip_to_word_on_line(ModelReader& reader)
{
    int c;
    while ((c = std::getc(reader.file)) == ' ' || c == '\t') { }
    if (c == EOF)
        return false;
    std::ungetc(c, reader.file);
    return !is_blank(c);
}

// The period line, recognised only when the file starts with "s:"; its number
// must stand on that line. Leaves the reader at the first byte of the pairs.
bool read_period_line(ModelReader& reader, float& sample_period, ModelLoadError& error)
{
    const int first = std::getc(reader.file);
    const int second = first == 's' ? std::getc(reader.file) : EOF;
    if (first != 's' || second != ':') {
        std::rewind(reader.file);
        return true;
    }
    reader.line_has_content = true;
    if (!skip_to_word_on_line(reader))
        return fail(error, reader.line, "sample-period line \"s:\" without a number");
    float period_min = 0.0f;
    bool at_end = false;
    if (!read_number(reader, period_min, at_end, error, "sample period"))
        return false;
    if (period_min < 0.0f)
        return fail(error, reader.line, "sample period must not be negative: %g", period_min);
    if (sample_period == 0.0f)
        sample_period = period_min;
    return true;
}

// Whether the names after "columns:" are "half-time m-value", optionally
// followed by "slope"; sets columns when they are.
bool known_columns(char* names, ModelColumns& columns)
{
    constexpr const char* SEPARATORS = " \t\r\v\f";
    constexpr int MAX_NAMES = 3;
    const char* found[MAX_NAMES] = {};
    int count = 0;
    for (char* name = std::strtok(names, SEPARATORS); name != nullptr; name = std::strtok(nullptr, SEPARATORS)) {
        if (count == MAX_NAMES)
            return false;
        found[count++] = name;
    }
    if (count < 2 || std::strcmp(found[0], "half-time") != 0 || std::strcmp(found[1], "m-value") != 0)
        return false;
    if (count == 2) {
        columns = ModelColumns::pairs;
        return true;
    }
    columns = ModelColumns::with_slope;
    return std::strcmp(found[2], "slope") == 0;
}

// The optional columns line before the first compartment: the word
// "columns:" and the names of the columns on the same line. When the first
// word is not it, the word is given back for the compartments.
bool read_columns_line(ModelReader& reader, ModelColumns& columns, ModelLoadError& error)
{
    char word[MAX_NUMBER_TEXT + 1];
    const WordResult result = next_word(reader, word);
    if (result == WordResult::end_of_file || !starts_with_columns_word(word)) {
        reader.has_pending = true;
        reader.pending_result = result;
        std::memcpy(reader.pending, word, sizeof word);
        return true;
    }
    const int line = reader.line;
    // The names: what follows the colon in the word, then the rest of the line.
    char names[MAX_COLUMNS_TEXT + 2];
    int length = std::snprintf(names, sizeof names, "%s ", word + COLUMNS_WORD_LENGTH);
    bool too_long = result == WordResult::too_long;
    int c;
    while ((c = std::getc(reader.file)) != EOF && c != '\n') {
        if (length < MAX_COLUMNS_TEXT)
            names[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    names[length] = '\0';
    if (c == '\n') {
        ++reader.line;
        reader.line_has_content = false;
    }
    if (too_long || !known_columns(names, columns))
        return fail(error, line, "expected \"columns: half-time m-value\" or \"columns: half-time m-value slope\"");
    return true;
}

bool check_pair(int half_time_line, float half_time, int m_value_line, float m_value, ModelLoadError& error)
{
    if (half_time <= 0.0f)
        return fail(error, half_time_line, "half-time must be positive: %g", half_time);
    if (static_cast<double>(m_value) <= SURFACE_N2)
        return fail(error, m_value_line, "M-value must exceed %.2f fsw: %g", SURFACE_N2, m_value);
    return true;
}

// The third number of a compartment: its slope, a positive number.
bool read_slope(ModelReader& reader, float half_time, int pair_line, float& slope, ModelLoadError& error)
{
    bool at_end = false;
    if (!read_number(reader, slope, at_end, error, "slope")) {
        if (at_end)
            return fail(error, pair_line, "half-time %g has no slope", half_time);
        return false;
    }
    if (!(slope > 0.0f))
        return fail(error, reader.line, "slope must be a positive number: %g", slope);
    return true;
}

}  // namespace

bool load_model(FILE* file, float& sample_period, CompartmentTable& table, ModelLoadError& error)
{
    ModelReader reader {file};
    if (!read_period_line(reader, sample_period, error))
        return false;
    if (sample_period == 0.0f)
        sample_period = DEFAULT_SAMPLE_PERIOD_MIN;

    ModelColumns columns = ModelColumns::pairs;
    if (!read_columns_line(reader, columns, error))
        return false;

    table.compartment_count = 0;
    for (;;) {
        float half_time = 0.0f;
        float m_value = 0.0f;
        float slope = DEFAULT_M_VALUE_SLOPE;
        bool at_end = false;
        if (!read_number(reader, half_time, at_end, error, "half-time"))
            return at_end;
        const int pair_line = reader.line;
        if (!read_number(reader, m_value, at_end, error, "M-value")) {
            if (at_end)
                return fail(error, pair_line, "half-time %g has no M-value", half_time);
            return false;
        }
        if (!check_pair(pair_line, half_time, reader.line, m_value, error))
            return false;
        if (columns == ModelColumns::with_slope && !read_slope(reader, half_time, pair_line, slope, error))
            return false;
        if (table.compartment_count == MAX_COMPARTMENTS)
            return fail(error, pair_line, "more than %d compartments", MAX_COMPARTMENTS);
        const int i = table.compartment_count;
        table.half_time[i] = half_time;
        table.m_value[i] = m_value;
        table.m_value_slope[i] = slope;
        table.uptake_factor[i] = uptake_factor_for(sample_period, half_time);
        ++table.compartment_count;
    }
}
