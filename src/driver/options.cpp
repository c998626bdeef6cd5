#include "driver/options.h"

#include <cstdio>

void report_option_error(const OptionScanner& scanner, int kind)
{
    if (!scanner.option_errors)
        return;
    std::fputs(kind == UNRECOGNIZED_OPTION ? "Unrecognized option\n" : "Missing option argument\n", stderr);
}

namespace {

const char* find_letter(const char* option_string, char c)
{
    for (const char* p = option_string; *p != '\0'; ++p)
        if (*p == c)
            return p;
    return nullptr;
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
    report_option_error(scanner, MISSING_ARGUMENT);
    return '?';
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
        scanner.option_position = 1;
        if (word[1] == '\0') {
            next_word(scanner);
            report_option_error(scanner, UNRECOGNIZED_OPTION);
            return '?';
        }
    }
    const char c = word[scanner.option_position];
    const char* entry = find_letter(option_string, c);
    if (entry == nullptr) {
        report_option_error(scanner, UNRECOGNIZED_OPTION);
        step_past_letter(scanner, word);
        return '?';
    }
    if (entry[1] == ':')
        return take_argument(scanner, argc, argv, c);
    step_past_letter(scanner, word);
    return c;
}
