#include "model/model_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "common/printable_text.h"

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

// The word that opens the line naming the columns of the compartments.
constexpr char COLUMNS_WORD[] = "columns:";
constexpr std::size_t COLUMNS_WORD_LENGTH = sizeof COLUMNS_WORD - 1;
// The longest columns line taken after its word, characters.
constexpr int MAX_COLUMNS_TEXT = 127;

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

// The numbers each compartment has in the file.
enum class ModelColumns { pairs, with_slope };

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

bool starts_with_columns_word(const Word& word)
{
    return std::strncmp(word.text, COLUMNS_WORD, COLUMNS_WORD_LENGTH) == 0;
}

// Converts a whole word to a number, as scanf's "%f" would read it; false when
// any byte of the word (a NUL included) is not part of the number.
bool parse_number(const Word& word, Number& number)
{
    char* end = nullptr;
    number.value = std::strtof(word.text, &end);
    if (end == word.text || end != word.text + word.length)
        return false;
    number.exact = std::strtod(word.text, nullptr);
    return true;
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
    if (starts_with_columns_word(word))
        return fail(error, reader.line, "a columns line must come before the first compartment");
    printable_text(word.text, static_cast<std::size_t>(word.length), quoted, sizeof quoted);
    if (!parse_number(word, number))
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
    Word word;
    const WordResult result = next_word(reader, word);
    if (result == WordResult::end_of_file || !starts_with_columns_word(word)) {
        reader.has_pending = true;
        reader.pending_result = result;
        reader.pending = word;
        return true;
    }
    const int64_t line = reader.line;
    // The names: what follows the colon in the word, then the rest of the line.
    // A NUL byte among them makes the line unknown.
    char names[MAX_COLUMNS_TEXT + 2];
    int length = std::snprintf(names, sizeof names, "%s ", word.text + COLUMNS_WORD_LENGTH);
    bool too_long = result == WordResult::too_long;
    bool holds_nul = std::strlen(word.text) != static_cast<std::size_t>(word.length);
    int c;
    while ((c = read_char(reader)) != EOF && c != '\n') {
        holds_nul = holds_nul || c == '\0';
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
    if (too_long || holds_nul || !known_columns(names, columns))
        return fail(error, line, "expected \"columns: half-time m-value\" or \"columns: half-time m-value slope\"");
    return true;
}

bool check_pair(int64_t half_time_line, float half_time, int64_t m_value_line, float m_value, ModelLoadError& error)
{
    if (half_time <= 0.0f)
        return fail(error, half_time_line, "half-time must be positive: %g", static_cast<double>(half_time));
    if (static_cast<double>(m_value) <= SURFACE_N2)
        return fail(error, m_value_line, "M-value must exceed %.2f fsw: %g", SURFACE_N2, static_cast<double>(m_value));
    return true;
}

// The third number of a compartment: its slope, a positive number.
bool read_slope(ModelReader& reader, const Number& half_time, int64_t pair_line, float& slope, ModelLoadError& error)
{
    Number number;
    bool at_end = false;
    if (!read_number(reader, number, at_end, error, "slope")) {
        if (at_end)
            return fail(error, pair_line, "half-time %g has no slope", half_time.exact);
        return false;
    }
    if (!(number.value > 0.0f))
        return fail(error, reader.line, "slope must be a positive number: %g", number.exact);
    slope = number.value;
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
        Number half_time;
        Number m_value;
        float slope = DEFAULT_M_VALUE_SLOPE;
        bool at_end = false;
        if (!read_number(reader, half_time, at_end, error, "half-time"))
            return at_end;
        const int64_t pair_line = reader.line;
        if (!read_number(reader, m_value, at_end, error, "M-value")) {
            if (at_end)
                return fail(error, pair_line, "half-time %g has no M-value", half_time.exact);
            return false;
        }
        if (!check_pair(pair_line, half_time.value, reader.line, m_value.value, error))
            return false;
        if (columns == ModelColumns::with_slope && !read_slope(reader, half_time, pair_line, slope, error))
            return false;
        if (table.compartment_count == MAX_COMPARTMENTS)
            return fail(error, pair_line, "more than %d compartments", MAX_COMPARTMENTS);
        const int i = table.compartment_count;
        table.half_time[i] = half_time.value;
        table.m_value[i] = m_value.value;
        table.m_value_slope[i] = slope;
        table.uptake_factor[i] = uptake_factor_for(sample_period, half_time.value);
        ++table.compartment_count;
    }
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
