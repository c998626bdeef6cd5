// The modes that run without a terminal: --plan, --ndl-table, --batch and
// --list-models, with --csv. Results go to standard output, errors to
// standard error with exit status 1; no terminal is needed (TERM may be
// unset, standard input and output may be pipes).
#pragma once

#include <cstdio>

#include "driver/headless_plan.h"
#include "driver/ndl_table.h"
#include "driver/options.h"
#include "driver/simulation.h"

enum class HeadlessMode {
    none,  // the interactive program
    plan,
    ndl_table,
    batch,
    list_models,
};

struct HeadlessRequest {
    HeadlessMode mode = HeadlessMode::none;
    const char* mode_word = "";              // the option that chose the mode, for messages
    const char* second_mode_word = nullptr;  // a second mode asked for: refused
    const char* plan_text = nullptr;         // --plan's legs
    const char* ladder_text = nullptr;       // --ndl-table's range; null: the default ladder
    bool csv = false;
    bool log_to_standard_output = false;  // -l - (in a headless mode)
    const char* log_name = nullptr;       // the -l argument in force
    PlanLegs legs;                        // read from plan_text
    DepthLadder ladder {};                // read from ladder_text
};

// Takes word, a long option the scanner has just returned, when it is a
// headless one, with its argument from the words that follow: "--plan LEGS"
// or "--plan=LEGS", "--ndl-table [RANGE]" or "--ndl-table=RANGE" (the next
// word is its range unless it begins with '-'), "--batch", "--csv",
// "--list-models". Returns false for any other word.
bool take_headless_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                          HeadlessRequest& request);

// Refuses, right after the option scan, what the mode cannot work with
// (ending the program with a message and status 1): two modes, --csv alone,
// --batch without -p, a profile or a log where the mode has none.
void check_headless_request(const HeadlessRequest& request, const RunState& run);

// Reads --plan's legs and --ndl-table's range in the display unit in force,
// or refuses them (message and status 1).
void read_headless_arguments(HeadlessRequest& request, const RunState& run);

// Runs the mode on simulation (the model loaded, the compartments saturated)
// and ends the program: status 0, or 1 when the output cannot be written.
[[noreturn]] void run_headless(Simulation& simulation, HeadlessRequest& request);
