// The long options the command line knows, for the hints of its messages: the
// nearest to a long option it does not know, and the one a word given with
// one dash spells.
#pragma once

#include <cstddef>

// The long options known, "--help" and the others.
extern const char* const KNOWN_LONG_OPTIONS[];
extern const std::size_t KNOWN_LONG_OPTION_COUNT;

// Edits beyond which an unknown long option is not taken for a known one.
constexpr int MAX_SUGGESTION_EDITS = 2;

// The known long option nearest to word ("--ndl-tabel", or "--name=value" by
// its name), by edit distance (insertions, deletions, substitutions, and
// swaps of two neighbouring characters), when at most MAX_SUGGESTION_EDITS
// edits away; the first of equally near ones; null when none is that near.
const char* nearest_long_option(const char* word);

// The known long option that word ("-planner", "-gas=50") spells when its one
// dash is taken for two; null for any other word.
const char* long_option_with_one_dash(const char* word);
