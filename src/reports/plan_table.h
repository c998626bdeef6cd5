// The table of a dive plan: one row per leg and per stop of the automatic
// ascent, then a summary of how the plan ends; plain aligned text under a
// header, or CSV.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/limits.h"
#include "model/readouts.h"
#include "reports/oxygen_peak.h"
#include "reports/plan_warnings.h"
#include "reports/table_output.h"
#include "state/run_state.h"

enum class PlanRowKind {
    leg,   // a leg of the plan, as typed
    stop,  // consecutive samples of the automatic ascent at one depth
};

struct PlanRow {
    PlanRowKind kind;
    float depth_ft;
    long samples;
    double run_time_min;  // at the end of the leg, or when leaving the stop
    // A leg: its number (from 1), and the deepest ceiling the diver was
    // above during it, display units (0: never above one).
    int leg = 0;
    double passed_ceiling = 0.0;
    Readouts readouts;  // at the row's end, with --readouts
};

// How the plan ends.
struct PlanEnd {
    bool decompression = false;      // a ceiling was left after the legs: the automatic ascent ran
    bool stop_never_clears = false;  // the ascent ended at a stop that can never clear
    bool ascent_unending = false;    // the ascent had not ended within its bound
    float depth_ft = 0.0f;           // where the diver is left: the last stop, or the last leg's depth
    Limit limit;                     // the status evaluation there (the NDL when no decompression was needed)
    long ascent_samples = 0;
    int stop_count = 0;
    double run_time_min = 0.0;
    Readouts readouts;  // there, with --readouts
};

// Receives the rows of a plan as they are worked out.
class PlanRows {
public:
    virtual void add(const PlanRow& row) = 0;

protected:
    ~PlanRows() = default;
};

// The plan's rows as a table of segments written to a file as they come. A
// leg that took the diver above the ceiling is followed, in plain text, by
// its warning on a line of its own; every such warning is also added to
// warnings, for standard error.
class PlanTable final : public PlanRows {
public:
    // With readouts, GF99 and the surface GF of each row's end follow its run
    // time: whole percent in plain text, three decimals in CSV.
    // In a day of dives dive_number (from 1) leads every CSV row, and a later
    // dive's text leaves the model line to the first.
    PlanTable(const PlanOutput& output, const RunState& run, PlanWarnings& warnings, bool readouts = false);

    // The model line (plain text only) and the title row.
    void header();
    void add(const PlanRow& row) override;
    // How the plan ended: the CSV summary row, or the text's closing lines.
    void summary(const PlanEnd& end);
    // The CSV row of the surface interval before this dive: minutes and
    // samples at the surface.
    void interval(long samples);
    // The highest oxygen partial pressure of the rows so far.
    const OxygenPeak& oxygen_peak() const { return oxygen_peak_; }

private:
    static constexpr int COLUMN_COUNT = 5;
    static constexpr int READOUT_COLUMN_COUNT = 2;
    // Plain text marks, after the last column, a row whose oxygen partial
    // pressure passes the limit; CSV keeps its five columns (and the
    // readouts').
    static constexpr int TEXT_COLUMN_COUNT = COLUMN_COUNT + READOUT_COLUMN_COUNT + 1;

    void write(const char* segment, float depth_ft, long samples, double run_time_min, const Readouts& readouts);
    // Writes cells (the columns after the Dive column), led by the dive's
    // number in a day's CSV.
    void write_cells(const char* const* cells);
    void csv_summary(const PlanEnd& end);
    void text_summary(const PlanEnd& end);
    void warn_of_passed_ceiling(const PlanRow& row);

    const RunState& run_;
    int minute_decimals_;
    char depth_title_[CELL_SIZE];
    OutputColumn columns_[TEXT_COLUMN_COUNT + 1];
    TableOutput output_;
    OxygenPeak oxygen_peak_;
    PlanWarnings& warnings_;
    int first_broken_leg_ = 0;  // the first leg that took the diver above the ceiling; 0: none
    bool readouts_;
    int dive_number_;
    bool lead_;  // CSV rows lead with the dive's number
    char dive_text_[CELL_SIZE];
};
