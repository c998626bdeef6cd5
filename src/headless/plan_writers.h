// How --plan and --ndl-table work a dive out: with the classic kernel (the
// legs run sample by sample, the automatic ascent's stops, the closed-form
// NDL), or as a divers' planner does (travel at the rates, the stop grid,
// the NDL with the descent). Start-up chooses one, with the kernel; the
// modes ask it and never ask which one it is.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "headless/headless_arguments.h"
#include "model/planner_settings.h"
#include "reports/ndl_table.h"
#include "reports/oxygen_peak.h"
#include "reports/plan_warnings.h"

// What --plan and --ndl-table were asked: the form of the output, the
// readouts, the legs,
// the ladder of depths, and the conventions of a divers' planner (for the
// writer that follows them).
struct PlanQuestion {
    bool csv = false;
    bool readouts = false;  // GF99 and the surface GF at the end of every row
    const PlanLegs* legs = nullptr;
    // The dives of the day after the first, each after its surface interval.
    const LaterDive* later_dives = nullptr;
    int later_dive_count = 0;
    const DepthLadder* ladder = nullptr;
    const PlannerSettings* conventions = nullptr;
    // --contingency: after the main plan, the plans for what goes wrong, with
    // these deltas; null: the main plan alone.
    const ContingencyDeltas* contingency = nullptr;
};

// What a plan leaves for standard error: its warnings, and the highest
// oxygen partial pressure of the plans whose tables do not warn of it.
struct PlanNotices {
    PlanWarnings warnings;
    OxygenPeak oxygen_peak;
};

class PlanWriter {
public:
    // Writes the plan of the question's legs to out (and the log's header
    // to -l's file where the writer logs the plan), and what it leaves for
    // standard error into notices. False, with end filled, when the plan
    // cannot be made or written.
    virtual bool write_plan(FILE* out, DiveState& dive, const PlanQuestion& question, PlanNotices& notices,
                            ProgramEnd& end) const = 0;
    // Writes the no-decompression limit of each depth of the question's
    // ladder.
    virtual void write_ndl_table(FILE* out, DiveState& dive, const PlanQuestion& question) const = 0;

protected:
    ~PlanWriter() = default;
};

const PlanWriter& classic_plan_writer();
const PlanWriter& planner_plan_writer();
