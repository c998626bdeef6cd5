// The arguments of the headless modes: --plan's legs and --ndl-table's
// range, read from the command line in the display unit in force.
#pragma once

#include "reports/ndl_table.h"

// Most legs a plan takes.
constexpr int MAX_PLAN_LEGS = 100;
// Capacity of the text of a plan error.
constexpr int PLAN_ERROR_SIZE = 200;
// Capacity of the text of a ladder error.
constexpr int LADDER_ERROR_SIZE = 160;

struct PlanLeg {
    float depth;     // display units, as typed
    double minutes;  // as typed
};

struct PlanLegs {
    PlanLeg leg[MAX_PLAN_LEGS];
    int count = 0;
};

// Most dives a day of --plan takes (--plan LEGS --surface-interval MINUTES
// --plan LEGS ...).
constexpr int MAX_PLAN_DIVES = 10;
// Shortest and longest surface interval between two dives, minutes: up to a
// week.
constexpr double MIN_SURFACE_INTERVAL_MIN = 1.0;
constexpr double MAX_SURFACE_INTERVAL_MIN = 10080.0;

// A dive of the day after the first: the surface interval before it, and
// its legs.
struct LaterDive {
    const char* interval_text = nullptr;  // as given
    const char* plan_text = nullptr;
    double interval_min = 0.0;
    PlanLegs legs;
};

// The deltas of --contingency D:M: the last leg D display units deeper, M
// minutes longer.
struct ContingencyDeltas {
    double depth = 0.0;
    double minutes = 0.0;
};
// The default deltas: 5 m, or 15 ft, and 5 minutes; the largest taken: 30 m
// (100 ft) and 60 minutes.
constexpr double DEFAULT_CONTINGENCY_DEPTH_M = 5.0;
constexpr double DEFAULT_CONTINGENCY_DEPTH_FT = 15.0;
constexpr double DEFAULT_CONTINGENCY_MIN = 5.0;
constexpr double MAX_CONTINGENCY_DEPTH_M = 30.0;
constexpr double MAX_CONTINGENCY_DEPTH_FT = 100.0;
constexpr double MAX_CONTINGENCY_MIN = 60.0;

// Reads "D:M" into deltas (null text: the defaults); metric tells the
// display unit. Both numbers above 0 and at most the largest deltas; false
// with error filled otherwise.
bool parse_contingency(const char* text, bool metric, ContingencyDeltas& deltas, char (&error)[PLAN_ERROR_SIZE]);

// Reads a surface interval: a number of minutes from MIN_SURFACE_INTERVAL_MIN
// to MAX_SURFACE_INTERVAL_MIN. False with error filled otherwise.
bool parse_surface_interval(const char* text, double& minutes, char (&error)[PLAN_ERROR_SIZE]);

// Reads "DEPTH:MINUTES[,DEPTH:MINUTES...]": each depth a number of display
// units from 0 to the deepest depth the simulator takes (max_depth), each
// duration a number of minutes of 0 or more. Returns false with error filled
// when a leg is not of that form.
bool parse_plan_legs(const char* text, double max_depth, PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE]);

// Reads "FROM:TO:STEP" in display units: 0 <= FROM <= TO <= max_depth,
// STEP > 0, and at most MAX_LADDER_ROWS depths. Returns false with error
// filled otherwise.
bool parse_depth_ladder(const char* text, double max_depth, DepthLadder& ladder, char (&error)[LADDER_ERROR_SIZE]);
