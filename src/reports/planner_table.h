// The table of a plan worked out as divers' planners do: the settings in the
// header, then one row per segment (the descent, the bottom, each stretch of
// ascent, each stop and the final ascent to the surface) with its minutes and
// the run time at its end, then how the plan ends; plain aligned text, or
// CSV with the rows alone.
#pragma once

#include <cstdio>

#include "model/planner.h"
#include "reports/day_interval.h"
#include "reports/plan_warnings.h"
#include "state/run_state.h"

// What the plan's table says besides its segments.
struct PlannerPlanNotes {
    double legs_end_min = 0.0;  // run time at the end of the legs, where the ascent begins
    // A gas was set (-x or --gas): the oxygen exposure is shown, in plain
    // text after the plan, in CSV as the columns Gas, CNS (%) and OTU.
    bool show_exposure = false;
    // In a day of dives (--surface-interval): the dive's number from 1 (0: a
    // single plan; CSV rows then lead with a Dive column, a later dive's
    // text leaves the model and its settings to the first), and the day's
    // oxygen dose before the dive, from which the dive's goes on.
    int dive_number = 0;
    OxygenDose start_dose;
    // The model's compartments, whose half-times the bubble model's line
    // compares with Baker's (null: no comparison).
    const CompartmentTable* compartments = nullptr;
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

// The surface interval before a later dive of a day, with that dive's NDL at
// its first depth (descent included) with the day's tissues and with fresh
// ones (PLANNER_NO_LIMIT: none). In plain text: "Surface interval: M min", then "Dive N" and "NDL at D UNIT:
// N min (fresh: M min)"; in CSV a row "interval" of the dive that follows,
// at 0 for its minutes, its other cells empty.
void write_planner_interval(FILE* out, bool csv, const RunState& run, const PlannerSettings& settings,
                            const DayInterval& interval);

// The oxygen dose of the whole of plan, from start.
OxygenDose planner_plan_dose(const PlannerSettings& settings, const DivePlan& plan,
                             const OxygenDose& start = OxygenDose {});
