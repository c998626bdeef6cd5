#include "driver/options.h"

#include <cstdio>

#include "common/printable_text.h"

namespace {
// Capacity of an option's text quoted in a message.
constexpr std::size_t QUOTED_OPTION_SIZE = 128;
}  // namespace

void report_option_error(const OptionScanner& scanner, int kind, const char* option)
{
    if (!scanner.option_errors)
        return;
    char quoted[QUOTED_OPTION_SIZE];
    printable_text(option, quoted, sizeof quoted);
    if (kind == UNRECOGNIZED_OPTION)
        std::fprintf(stderr, "decosim: unrecognized option '%s'\n", quoted);
    else
        std::fprintf(stderr, "decosim: missing option argument for '%s'\n", quoted);
}

namespace {

// The letter's entry in option_string; none for a ':', which only marks the
// letters that take an argument.
const char* find_letter(const char* option_string, char c)
{
    if (c == ':')
        return nullptr;
    for (const char* p = option_string; *p != '\0'; ++p)
        if (*p == c)
            return p;
    return nullptr;
}

void report_letter_error(const OptionScanner& scanner, int kind, char letter)
{
    const char option[] = {'-', letter, '\0'};
    report_option_error(scanner, kind, option);
}

void next_word(OptionScanner& scanner)
{
    ++scanner.option_index;
    scanner.option_position = 0;
}

// Moves past the letter just looked at, to the next word when it was the last
// of its word.
void step_past_letter(OptionScanner& scanner, const char* word)
{
    ++scanner.option_position;
    if (word[scanner.option_position] == '\0')
        next_word(scanner);
}

int16_t take_argument(OptionScanner& scanner, int argc, char* const argv[], char letter)
{
    const char* word = argv[scanner.option_index];
    ++scanner.option_position;
    if (word[scanner.option_position] != '\0') {
        scanner.option_argument = word + scanner.option_position;
        next_word(scanner);
        return letter;
    }
    ++scanner.option_index;
    if (scanner.option_index < argc) {
        scanner.option_argument = argv[scanner.option_index];
        next_word(scanner);
        return letter;
    }
    scanner.option_position = 0;
    report_letter_error(scanner, MISSING_ARGUMENT, letter);
    return '?';
}

// A word that begins with '-' and is either "-" alone or "--" and more.
int16_t whole_word_option(OptionScanner& scanner, const char* word)
{
    next_word(scanner);
    if (word[1] == '\0' || word[2] == '\0') {
        report_option_error(scanner, UNRECOGNIZED_OPTION, word);
        return '?';
    }
    scanner.option_argument = word;
    return LONG_OPTION;
}

}  // namespace

int16_t get_option(OptionScanner& scanner, int argc, char* const argv[], const char* option_string)
{
    // The word index is 16 bits wide: words beyond its range are not scanned.
    if (argc > MAX_SCANNED_WORDS)
        argc = MAX_SCANNED_WORDS;
    if (scanner.option_index >= argc)
        return -1;
    const char* word = argv[scanner.option_index];
    if (scanner.option_position == 0) {
        if (word[0] != '-')
            return -1;
        if (word[1] == '\0' || word[1] == '-')
            return whole_word_option(scanner, word);
        scanner.option_position = 1;
    }
    const char c = word[scanner.option_position];
    const char* entry = find_letter(option_string, c);
    if (entry == nullptr) {
        report_letter_error(scanner, UNRECOGNIZED_OPTION, c);
        step_past_letter(scanner, word);
        return '?';
    }
    if (entry[1] == ':')
        return take_argument(scanner, argc, argv, c);
    step_past_letter(scanner, word);
    return c;
}
