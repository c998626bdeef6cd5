// The options of the modes that run without a terminal, taken during the
// option scan and checked right after it.
#pragma once

#include "common/program_end.h"
#include "driver/options.h"
#include "headless/headless_modes.h"
#include "state/run_state.h"

// Takes word, a long option the scanner has just returned, when it is a
// headless one, with its argument from the words that follow: "--plan LEGS"
// or "--plan=LEGS", "--ndl-table [RANGE]" or "--ndl-table=RANGE" (the next
// word is its range unless it begins with '-'), "--batch", "--csv",
// "--list-models". Returns false for any other word.
bool take_headless_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                          HeadlessRequest& request);

// Refuses, right after the option scan, what the mode cannot work with: two
// modes, --csv alone, --batch without -p, a profile or a log where the mode
// has none. False, with end filled, when refused.
bool check_headless_request(const HeadlessRequest& request, const RunState& run, ProgramEnd& end);

// Reads --plan's legs and --ndl-table's range in the display unit in force.
// False, with end filled, when they cannot be read.
bool read_headless_arguments(HeadlessRequest& request, const RunState& run, ProgramEnd& end);
