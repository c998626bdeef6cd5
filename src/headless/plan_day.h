// The one way --plan works a day out, whichever kernel plans its dives: the
// dives in order with their surface intervals between them, each dive's
// table, its contingencies after it, the CSV rows led by their plan's name,
// and the warnings of every plan named by its dive. What a kernel does for
// one dive, one interval or one contingency is behind DayPlanner.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "headless/contingency.h"
#include "headless/headless_arguments.h"
#include "model/planner_settings.h"
#include "reports/plan_warnings.h"
#include "reports/table_output.h"

// What a kernel does for the day of dives it plans. The day stands where
// the last call left it: after a dive, at its end; after an interval, at the
// start of the next dive.
class DayPlanner {
public:
    // Whether dive dive_number (2 on), after its interval, can be run; end
    // filled when not. Every later dive is checked before anything is
    // written.
    virtual bool check_later_dive(const LaterDive& later, int dive_number, ProgramEnd& end) const = 0;
    // The surface interval before the dive output numbers: the day moves on
    // over it, and output gets it (in plain text the interval and the NDL at
    // the dive's first depth, in CSV its row). False with end filled when it
    // cannot.
    virtual bool breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end) = 0;
    // Plans the dive of legs from where the day stands, writes its table to
    // output and its warnings to warnings; the day moves on to the dive's
    // end. False with end filled when it cannot be planned or written.
    virtual bool write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings,
                            ProgramEnd& end) = 0;
    // Whether the dive just planned ends the day (its ascent stays at a
    // stop that never clears).
    virtual bool day_over() const = 0;
    // The settings whose decompression gases a contingency may lose; null
    // when the kernel plans no lost gas.
    virtual const PlannerSettings* lost_gas_settings() const = 0;
    // Plans contingency from where the dive just planned started: in plain
    // text a compact block to output, in CSV its rows; its warnings to
    // warnings. The day stays at the end of the dive. False with end filled
    // when it cannot be planned.
    virtual bool write_contingency(const PlanOutput& output, const ContingencyPlan& contingency,
                                   PlanWarnings& warnings, ProgramEnd& end) = 0;

protected:
    ~DayPlanner() = default;
};

// What the day is: its dives, the form of the output, and the contingencies'
// deltas (null: the main plans alone).
struct PlanDay {
    bool csv = false;
    const char* unit = "";  // the display unit, for the contingencies' names
    const PlanLegs* first = nullptr;
    // The dives after the first, each after its surface interval.
    const LaterDive* later = nullptr;
    int later_count = 0;
    const ContingencyDeltas* contingency = nullptr;
};

// Writes the plans of day to out with planner: every later dive checked
// first, then each dive (after its interval) with its table and, with
// contingencies, each contingency after it: in plain text a block each, in
// CSV every row led by a column Plan ("main", then the contingency's name).
// warnings gets every dive's warnings, a later dive's named by it, a
// contingency's by its name. A dive whose ascent never clears ends the day.
// False with end filled when a dive cannot be planned or written (the rows
// before it are written).
bool write_plan_day(FILE* out, const PlanDay& day, DayPlanner& planner, PlanWarnings& warnings, ProgramEnd& end);
