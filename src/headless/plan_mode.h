// A dive plan from the command line: legs given as DEPTH:MINUTES run as if
// they had been typed at the prompts, then the automatic ascent runs as the
// reply 'd' runs it, sample by sample through the sample engine with the same
// evaluation, without a screen.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "headless/headless_arguments.h"
#include "headless/plan_day.h"
#include "reports/plan_table.h"

// An automatic ascent that has not ended after this many minutes is taken
// never to end (the time to surface shows "INF" from the same figure on).
// The ascent itself ends at a stop that can never clear; this bound only
// holds a plan to a finite time whatever the arithmetic does.
constexpr double MAX_ASCENT_MIN = NO_LIMIT;
// The same bound in samples, for the periods at which 32,000 minutes are more
// samples than a plan can take in a moment (below 0.032 minutes).
constexpr long MAX_ASCENT_SAMPLES = 1000000;

// Runs legs and then the automatic ascent on dive, whose model is loaded and
// whose compartments are saturated at the surface; every leg and every stop
// goes to rows in order, and every sample to the log when one is open. False,
// with end filled, when a leg is shorter than one sample or the log cannot be
// written.
bool run_plan(DiveState& dive, const PlanLegs& legs, PlanRows& rows, PlanEnd& plan_end, ProgramEnd& end);

// The classic kernel's dives of a day for write_plan_day: each dive's legs
// and its automatic ascent run on the engine, sample by sample; a surface
// interval is a leg at the surface (the diver moved there at once from the
// last stop, as a 0 leg on the screen), and before a later dive the plain
// text gives the NDL at its first depth as --ndl-table gives it, with the
// day's compartments and with fresh ones. A contingency is planned from a
// copy of the dive's start with the log off, so the log holds the main
// plans alone; its oxygen peak beyond the limit is one of its warnings. No
// gas is lost: the classic kernel breathes one gas.
class ClassicDayPlanner final : public DayPlanner {
public:
    // contingencies: the day plans contingencies, so each dive's start is kept.
    ClassicDayPlanner(DiveState& dive, bool contingencies);
    ClassicDayPlanner(const ClassicDayPlanner&) = delete;
    ClassicDayPlanner& operator=(const ClassicDayPlanner&) = delete;

    bool check_later_dive(const LaterDive& later, int dive_number, ProgramEnd& end) const override;
    bool breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end) override;
    bool write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings, ProgramEnd& end) override;
    bool day_over() const override;
    const PlannerSettings* lost_gas_settings() const override;
    bool write_contingency(const PlanOutput& output, const ContingencyPlan& contingency, PlanWarnings& warnings,
                           ProgramEnd& end) override;

    // The highest oxygen partial pressure of the day's main plans, for
    // standard error.
    const OxygenPeak& oxygen_peak() const { return oxygen_peak_; }

private:
    DiveState& dive_;
    bool contingencies_;
    bool stop_never_clears_ = false;  // the ascent of the dive planned last
    OxygenPeak oxygen_peak_;
    bool peak_taken_ = false;
};
