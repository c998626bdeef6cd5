// A dive plan from the command line: legs given as DEPTH:MINUTES run as if
// they had been typed at the prompts, then the automatic ascent runs as the
// reply 'd' runs it, sample by sample through the sample engine with the same
// evaluation, without a screen.
#pragma once

#include <cstdio>

#include "common/program_end.h"
#include "engine/dive_state.h"
#include "headless/headless_arguments.h"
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

// Runs the plan and writes it to out: plain aligned text, or CSV; the highest
// oxygen partial pressure of its legs and stops goes to oxygen_peak, and the
// warning of each leg that took the diver above the ceiling to warnings.
// False with end filled when the log cannot be written or the ascent does not
// end (the legs and the stops before the one where it stays are written, the
// summary is not).
bool write_plan(FILE* out, bool csv, DiveState& dive, const PlanLegs& legs, OxygenPeak& oxygen_peak,
                PlanWarnings& warnings, ProgramEnd& end);

// The same for a day of dives: first, then each of later[0..later_count)
// after its surface interval, run on the engine as a leg at the surface
// (the diver moved there at once from the last stop, as a 0 leg on the
// screen). Each dive gets its own table, its run time from its own start;
// before a later dive, in plain text, the interval and the NDL at its first
// depth as --ndl-table gives it, with the day's compartments and with fresh
// ones; in CSV a row "interval", every row led by the dive's number. A later
// dive's warnings name it; oxygen_peak is the day's. A dive whose stop never
// clears ends the day.
// With contingency, each dive's table is followed by its contingencies (the
// last leg deeper, longer, both, and the abort at half its minutes), each
// planned as that dive with its legs so changed: in plain text a compact
// block each, in CSV every row of every plan led by a Plan column (main,
// then the contingency's name). A contingency's warnings and oxygen peak are
// led by its name; the log holds the main plans alone.
bool write_plan_day(FILE* out, bool csv, DiveState& dive, const PlanLegs& first, const LaterDive* later,
                    int later_count, OxygenPeak& oxygen_peak, PlanWarnings& warnings, ProgramEnd& end,
                    const ContingencyDeltas* contingency = nullptr);

