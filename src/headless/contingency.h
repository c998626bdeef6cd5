// The plans of --contingency: after the main plan, the same dive with each
// decompression gas lost (one at a time), its last leg deeper, longer, both,
// and cut short at half its minutes. Each is the plan of modified legs (and
// settings without the lost gas), made by the kernel's own plan path.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/program_end.h"
#include "headless/headless_arguments.h"
#include "model/planner_settings.h"
#include "reports/plan_warnings.h"

// Capacity of a contingency's name: "lost EAN50", "+5 m +5 min", "abort".
constexpr int CONTINGENCY_NAME_SIZE = 48;

struct ContingencyPlan {
    char name[CONTINGENCY_NAME_SIZE] = "";
    PlanLegs legs;
    int lost_gas = -1;  // the decompression gas left out (index in deco_gas); -1: none
};

// How many contingencies a plan has with deco_gas_count decompression
// gases: one per gas lost and the four of the last leg.
int contingency_count(int deco_gas_count);

// What the contingencies of a plan are made from: its legs, the deltas of
// the last leg, the settings whose decompression gases may be lost (null:
// none), and the display unit their names give.
struct ContingencySource {
    const PlanLegs& main;
    const ContingencyDeltas& deltas;
    const PlannerSettings* settings;
    const char* unit;
};

// The contingency number index (0 to contingency_count - 1) of source:
// first the gases lost in the order given, then the last leg D deeper, M
// minutes longer, both, and the abort at half its minutes.
void make_contingency(const ContingencySource& source, int index, ContingencyPlan& plan);

// settings without the decompression gas lost, and without its cylinder.
void lose_gas(PlannerSettings& settings, int lost_gas);

// Adds the warnings of a contingency to the plan's, each led by its name.
void append_contingency_warnings(PlanWarnings& all, const PlanWarnings& contingency, const char* name);

// A contingency that could not be planned: the refusal in end (as the
// separate --plan would give it) becomes the warning "not planned: ..." in
// warnings, in plain text a block with its name and the reason, and end is
// cleared: the other plans go on.
void note_unplanned(FILE* out, bool csv, const char* name, ProgramEnd& end, PlanWarnings& warnings);

// The CSV of a plan with contingencies: each plan's rows are written to a
// buffer, then copied to the output with a first column Plan holding the
// plan's name.
class LedCsv {
public:
    LedCsv() = default;
    LedCsv(const LedCsv&) = delete;
    LedCsv& operator=(const LedCsv&) = delete;
    ~LedCsv();

    // The buffer for the next plan's rows; null when it cannot be opened.
    FILE* open();
    // What the buffer's first line is: the title row (led by "Plan"), a
    // title row to drop (the main plan's stands above), or a row.
    enum class FirstLine {
        title,
        dropped,
        row,
    };
    // Copies the buffer to out, each line led by name.
    void copy(FILE* out, const char* name, FirstLine first_line);

private:
    FILE* file_ = nullptr;
    char* text_ = nullptr;
    std::size_t length_ = 0;
};
