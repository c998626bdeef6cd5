// The option scanner: letters grouped or alone, arguments attached to their
// letter or in the next word, scanning stopping at the first word that does
// not begin with '-'. A word beginning with "--" is a long option, never a
// group of letters.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of option error.
constexpr int UNRECOGNIZED_OPTION = 1;
constexpr int MISSING_ARGUMENT = 2;

// What get_option returns for a long option ("--" and a name); the whole word
// is left in option_argument.
constexpr int16_t LONG_OPTION = 0x100;

// Command-line words the scanner can reach with its 16-bit word index.
constexpr int MAX_SCANNED_WORDS = INT16_MAX;

// The scanner's state, kept between calls.
struct OptionScanner {
    int16_t option_index = 1;               // command-line word being scanned; word 0 is the program
    std::size_t option_position = 0;        // next character in that word; 0: start a new word
    const char* option_argument = nullptr;  // argument of the letter just returned, inside its word
    bool option_errors = true;              // report errors on standard error
};

// Writes "decosim: unrecognized option 'OPTION'" (kind UNRECOGNIZED_OPTION) or
// "decosim: missing option argument for 'OPTION'" (any other kind) to
// standard error when errors are reported; the option text is quoted with
// non-printable bytes escaped.
void report_option_error(const OptionScanner& scanner, int kind, const char* option);

// The next option letter; LONG_OPTION for a word "--NAME"; '?' after an error
// (an unknown letter, a lone "-" or "--", or a letter whose argument is
// missing); -1 when the options are over. A letter followed by ':' in
// option_string takes an argument, left in scanner.option_argument. Words of
// any length are scanned.
int16_t get_option(OptionScanner& scanner, int argc, char* const argv[], const char* option_string);
