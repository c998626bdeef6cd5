// The option scanner: letters grouped or alone, arguments attached to their
// letter or in the next word, scanning stopping at the first word that does
// not begin with '-'.
#pragma once

#include <cstdint>

// Kinds of option error.
constexpr int UNRECOGNIZED_OPTION = 1;
constexpr int MISSING_ARGUMENT = 2;

// Command-line words the scanner can reach with its 16-bit word index.
constexpr int MAX_SCANNED_WORDS = INT16_MAX;

// The scanner's state, kept between calls.
struct OptionScanner {
    int16_t option_index = 1;               // command-line word being scanned; word 0 is the program
    int16_t option_position = 0;            // next character in that word; 0: start a new word
    const char* option_argument = nullptr;  // argument of the letter just returned, inside its word
    bool option_errors = true;              // report errors on standard error
};

// Writes "Unrecognized option\n" (kind UNRECOGNIZED_OPTION) or "Missing option
// argument\n" (any other kind) to standard error when errors are reported.
void report_option_error(const OptionScanner& scanner, int kind);

// The next option letter; '?' after an error (an unknown letter, a lone "-",
// or a letter whose argument is missing); -1 when the options are over. A
// letter followed by ':' in option_string takes an argument, left in
// scanner.option_argument.
int16_t get_option(OptionScanner& scanner, int argc, char* const argv[], const char* option_string);
