// A dive plan from the command line: legs given as DEPTH:MINUTES run as if
// they had been typed at the prompts, then the automatic ascent runs as the
// reply 'd' runs it, sample by sample with the loop's own step and the same
// evaluation, without a screen.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/simulation.h"

// Most legs a plan takes.
constexpr int MAX_PLAN_LEGS = 100;
// Capacity of the text of a plan error.
constexpr int PLAN_ERROR_SIZE = 200;
// An automatic ascent that has not ended after this many minutes is taken
// never to end (the time to surface shows "INF" from the same figure on).
// The ascent itself ends at a stop that can never clear; this bound only
// holds a plan to a finite time whatever the arithmetic does.
constexpr double MAX_ASCENT_MIN = NO_LIMIT;

struct PlanLeg {
    float depth;     // display units, as typed
    double minutes;  // as typed
};

struct PlanLegs {
    PlanLeg leg[MAX_PLAN_LEGS];
    int count = 0;
};

// Reads "DEPTH:MINUTES[,DEPTH:MINUTES...]": each depth a number of display
// units from 0 to the deepest depth the simulator takes (max_depth), each
// duration a number of minutes of 0 or more. Returns false with error filled
// when a leg is not of that form.
bool parse_plan_legs(const char* text, double max_depth, PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE]);

enum class PlanRowKind {
    leg,   // a leg of the plan, as typed
    stop,  // consecutive samples of the automatic ascent at one depth
};

struct PlanRow {
    PlanRowKind kind;
    float depth_ft;
    long samples;
    double run_time_min;  // at the end of the leg, or when leaving the stop
};

// How the plan ends.
struct PlanEnd {
    bool decompression = false;      // a ceiling was left after the legs: the automatic ascent ran
    bool stop_never_clears = false;  // the ascent ended at a stop that can never clear
    bool ascent_unending = false;    // the ascent had not ended after MAX_ASCENT_MIN minutes
    float depth_ft = 0.0f;           // where the diver is left: the last stop, or the last leg's depth
    int16_t limit = NO_LIMIT;        // the status evaluation there (the NDL when no decompression was needed)
    long ascent_samples = 0;
    int stop_count = 0;
    double run_time_min = 0.0;
};

// Receives the rows of a plan as they are worked out.
class PlanRows {
public:
    virtual void add(const PlanRow& row) = 0;

protected:
    ~PlanRows() = default;
};

// Runs legs and then the automatic ascent on simulation, whose model is
// loaded and whose compartments are saturated at the surface; every leg and
// every stop goes to rows in order.
PlanEnd run_plan(Simulation& simulation, const PlanLegs& legs, PlanRows& rows);

// Runs the plan and writes it to out: plain aligned text, or CSV. Returns
// false when the ascent does not end: the legs and the stops before the one
// where it stays are written, the summary is not, and error says why.
bool write_plan(FILE* out, bool csv, Simulation& simulation, const PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE]);
