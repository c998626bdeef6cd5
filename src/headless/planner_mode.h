// --plan and --ndl-table as divers' planners work a dive out (--planner and
// the options of its parts): the legs go to the planner, which travels at the
// rates, stops on its grid and ends at the surface; the limits count the
// descent. Nothing here runs samples: the sample period changes nothing.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "headless/headless_arguments.h"
#include "headless/plan_day.h"
#include "model/planner_settings.h"
#include "reports/ndl_table.h"
#include "reports/plan_warnings.h"
#include "reports/planner_table.h"

// The planner kernel's dives of a day for write_plan_day: each dive planned
// with settings from the tissues the day left (saturated at the surface as
// settings say before the first). A surface interval is breathed on air at
// the surface, the tissues, the nuclei and the oxygen dose carried on (the
// CNS decaying, the OTU summed); before a later dive the plain text gives
// the NDL at its first depth (descent included) with the day's tissues and
// with fresh ones. A contingency may lose each decompression gas, its
// cylinder with it. A later dive whose legs do not cover their travels is
// refused; a dive is refused, nothing of it written, when a leg is shorter
// than its travel or the ascent needs more stops than a plan holds.
class PlannerDayPlanner final : public DayPlanner {
public:
    PlannerDayPlanner(const DiveState& dive, const PlannerSettings& settings);
    PlannerDayPlanner(const PlannerDayPlanner&) = delete;
    PlannerDayPlanner& operator=(const PlannerDayPlanner&) = delete;

    bool check_later_dive(const LaterDive& later, int dive_number, ProgramEnd& end) const override;
    bool breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end) override;
    bool write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings, ProgramEnd& end) override;
    bool day_over() const override;
    const PlannerSettings* lost_gas_settings() const override;
    bool write_contingency(const PlanOutput& output, const ContingencyPlan& contingency, PlanWarnings& warnings,
                           ProgramEnd& end) override;

private:
    const DiveState& dive_;
    const PlannerSettings& settings_;
    PlannerTissues tissues_;  // where the dive planned next, or last, starts
    // The notes of the dive planned next or last: its number and the day's
    // oxygen dose before it.
    PlannerPlanNotes notes_;
};

// Writes the no-decompression limit of each depth of ladder for a diver who
// leaves the surface saturated as settings say.
void write_planner_ndl_table(FILE* out, bool csv, const DiveState& dive, const PlannerSettings& settings,
                             const DepthLadder& ladder);

