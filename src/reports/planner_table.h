// The table of a plan worked out as divers' planners do: the settings in the
// header, then one row per segment (the descent, the bottom, each stretch of
// ascent, each stop and the final ascent to the surface) with its minutes and
// the run time at its end, then how the plan ends; plain aligned text, or
// CSV with the rows alone.
#pragma once

#include <cstdio>

#include "model/planner.h"
#include "reports/plan_warnings.h"
#include "state/run_state.h"

// What the plan's table says besides its segments.
struct PlannerPlanNotes {
    double legs_end_min = 0.0;  // run time at the end of the legs, where the ascent begins
    // A gas was set (-x or --gas): the oxygen exposure is shown, in plain
    // text after the plan, in CSV as the columns Gas, CNS (%) and OTU.
    bool show_exposure = false;
};

// The first column of a segment's row: "descent", "bottom", "ascent", "stop"
// or "surface" (the final ascent); only a stop's names a stop.
const char* planner_segment_name(PlanSegmentKind kind);

// The lines that say how a plan is worked out: the surface pressure, the
// water, the water vapour, the rates and the stops, each line ending with
// its line end.
void write_planner_settings(FILE* out, const RunState& run, const PlannerSettings& settings);

// Writes plan (planned, or ended at a stop that never clears): in plain text
// the model line, the settings and the warnings that stand above the rows,
// the rows (with a Gas column when the plan has decompression gases), each
// followed by its own warnings, and how the plan ends below them, with its
// oxygen exposure when shown, then the warnings of the end; in CSV the rows,
// and a "never-clears" row where the plan stays. Warnings are the caller's
// to report on standard error.
void write_planner_plan(FILE* out, bool csv, const RunState& run, const PlannerSettings& settings, const DivePlan& plan,
                        const PlannerPlanNotes& notes, const PlanWarnings& warnings);

// The oxygen dose of the whole of plan.
OxygenDose planner_plan_dose(const PlannerSettings& settings, const DivePlan& plan);
