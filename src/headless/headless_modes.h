// The modes that run without a terminal: --plan, --ndl-table, --batch and
// --list-models, with --csv. Results go to standard output; errors are
// returned for the top of the program to print (exit status 1). No terminal
// is needed (TERM may be unset, standard input and output may be pipes).
#pragma once

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "engine/kernels.h"
#include "headless/headless_arguments.h"
#include "headless/plan_writers.h"
#include "model/planner_settings.h"
#include "reports/ndl_table.h"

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
    bool mode_repeated = false;              // the mode's option given twice: refused
    const char* stray_word = nullptr;        // the first word left after the options: refused in a mode
    const char* plan_text = nullptr;         // --plan's legs
    const char* ladder_text = nullptr;       // --ndl-table's range; null: the default ladder
    bool csv = false;
    bool readouts = false;  // --readouts: GF99 and the surface GF of every row of a plan
    bool contingency = false;                  // --contingency: the plans for what goes wrong after the main one
    const char* contingency_text = nullptr;    // its D:M; null: the default deltas
    ContingencyDeltas contingency_deltas;      // read from contingency_text
    bool log_to_standard_output = false;  // -l - (in a headless mode)
    const char* log_name = nullptr;       // the -l argument in force
    PlanLegs legs;                        // read from plan_text
    // The dives of the day after the first, each after its surface interval.
    LaterDive later_dives[MAX_PLAN_DIVES - 1];
    int later_dive_count = 0;
    const char* pending_interval = nullptr;    // a --surface-interval that no --plan has followed yet
    const char* interval_refusal = nullptr;    // why a --surface-interval cannot stand where it was given
    bool too_many_dives = false;
    DepthLadder ladder {};                // read from ladder_text
    // The kernel, chosen once at start-up with the planner options: how a
    // run of samples starts on it, how --plan and --ndl-table work the dive
    // out, and the conventions of the planner kernel.
    RunStart start_run = start_classic_run;
    const PlanWriter* plan_writer = &classic_plan_writer();
    PlannerSettings planner_settings;
    // A planner option was given, whose depths a diver may read as metres:
    // start-up says which unit they are in when nothing chose it.
    bool note_default_unit = false;
};

// The option words of the modes, as messages name them.
constexpr const char* PLAN_WORD = "--plan";
constexpr const char* NDL_TABLE_WORD = "--ndl-table";
constexpr const char* BATCH_WORD = "--batch";
constexpr const char* CSV_WORD = "--csv";
constexpr const char* READOUTS_WORD = "--readouts";
constexpr const char* CONTINGENCY_WORD = "--contingency";
constexpr const char* SURFACE_INTERVAL_WORD = "--surface-interval";
constexpr const char* LIST_MODELS_WORD = "--list-models";

// Runs the mode on dive (the model loaded, the compartments saturated; for
// --list-models neither is needed) and fills end with how the program ends:
// status 0 once every result is written out, or 1 with the message when a
// record cannot be read or an output cannot be written.
void run_headless(DiveState& dive, HeadlessRequest& request, ProgramEnd& end);

// Adds to a refusal of the replayed profile that reads no depth or unit line
// in it ("decosim: FILE:LINE: expected ...") the hint to convert it when its
// first line looks like another program's dive log: "decosim: FILE looks
// like CSV: convert it with decosim-import first" (or XML). Any other end
// stays as it is.
void hint_at_import(const RunState& run, ProgramEnd& end);
