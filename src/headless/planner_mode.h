// --plan and --ndl-table as divers' planners work a dive out (--planner and
// the options of its parts): the legs go to the planner, which travels at the
// rates, stops on its grid and ends at the surface; the limits count the
// descent. Nothing here runs samples: the sample period changes nothing.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "headless/headless_arguments.h"
#include "model/planner_settings.h"
#include "reports/ndl_table.h"
#include "reports/plan_warnings.h"

// Plans legs with settings from the surface, the compartments of dive
// saturated there as settings say, and writes the plan to out: plain aligned
// text, or CSV. False, with end filled and nothing written, when a leg is
// shorter than its travel or the ascent needs more stops than a plan holds.
// warnings gets the plan's warnings, for standard error.
bool write_planner_dive_plan(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                             const PlanLegs& legs, PlanWarnings& warnings, ProgramEnd& end);

// The same for a day of dives: first, then each of later[0..later_count)
// after its surface interval, breathed on air at the surface with the
// tissues and the oxygen dose carried on (the CNS decaying, the OTU summed).
// Each dive gets its own table, its run time from its own start; before a
// later dive, in plain text, the interval and the NDL at its first depth
// (descent included) with the day's tissues and with fresh ones; in CSV a
// row "interval", and every row leads with the dive's number. A later dive's
// warnings name it.
// With contingency, each dive's table is followed by its contingencies (each
// decompression gas lost, the last leg deeper, longer, both, and the abort
// at half its minutes), each planned as that dive with its legs so changed:
// in plain text a compact block each, in CSV every row of every plan led by
// a Plan column (main, then the contingency's name). A contingency's
// warnings are led by its name.
bool write_planner_day(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                       const PlanLegs& first, const LaterDive* later, int later_count, PlanWarnings& warnings,
                       ProgramEnd& end, const ContingencyDeltas* contingency = nullptr);

// Writes the no-decompression limit of each depth of ladder for a diver who
// leaves the surface saturated as settings say.
void write_planner_ndl_table(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                             const DepthLadder& ladder);

