// The warnings of a run under a planner's conventions: a gas beyond its
// oxygen limit, hypoxic, too narcotic (its equivalent narcotic depth) or too
// dense where it is breathed, a switch that risks isobaric counter-diffusion,
// a decompression gas never breathed, an oxygen dose past the CNS and OTU
// limits, and a leg that broke the ceiling. Each is a text without the
// "Warning: " a text plan puts before it, with the place in the plan where
// it stands; every one also goes to standard error, in every output form.
#pragma once

#include "common/program_end.h"
#include "model/oxygen_exposure.h"
#include "model/planner.h"
#include "state/depth_units.h"

// Most warnings a plan keeps (more are dropped), and the capacity of each.
constexpr int MAX_PLAN_WARNINGS = 64;
constexpr int PLAN_WARNING_SIZE = 256;

enum class WarningPlace {
    above_rows,     // with the settings, before the rows
    after_segment,  // on a line of its own after the row of segment
    after_end,      // after how the plan ends and its oxygen exposure
    after_cylinder, // on a line of its own after the row of a cylinder (its index in segment)
};

struct PlanWarning {
    WarningPlace place = WarningPlace::above_rows;
    int segment = 0;  // for after_segment: the index of the row it follows; after_cylinder: the cylinder's
    char text[PLAN_WARNING_SIZE] = "";
};

struct PlanWarnings {
    PlanWarning warning[MAX_PLAN_WARNINGS];
    int count = 0;
};

// Most gases a run's warnings tell apart: a plan's bottom gas and its
// decompression gases, and room for the gases of a replayed profile.
constexpr int MAX_GASES_USED = 16;

// Where a gas was breathed below the surface.
struct GasUseEntry {
    BreathingGas gas;
    bool bottom_gas = false;  // the bottom gas: its oxygen warning does not name it
    double deepest = 0.0;     // depth units
    double shallowest = 0.0;  // depth units
};

// The gases of a run, in the order first breathed.
struct GasUse {
    GasUseEntry entry[MAX_GASES_USED];
    int count = 0;
};

// Notes that gas was breathed from from_depth to to_depth (the gases of the
// same make-up and limit are one; beyond MAX_GASES_USED gases a new one is
// not noted).
void note_gas_use(GasUse& use, const BreathingGas& gas, bool bottom_gas, double from_depth, double to_depth);

// Whether use holds a gas of the make-up of gas (its oxygen and helium).
bool gas_used(const GasUse& use, const BreathingGas& gas);

// How the warnings name depths: the unit's name and the decimals of a depth.
struct WarningDepths {
    const char* unit = "ft";
    int decimals = 1;
};

// What add_gas_warnings warns of: each gas's oxygen limit too, or not (a
// run whose oxygen peak is warned of otherwise).
enum class OxygenLimits { warned, left_out };

// The warnings of each gas where it was breathed, in the order of the gases:
// its oxygen beyond its limit at its deepest (the bottom gas unnamed), the
// gas hypoxic at its shallowest (air at the surface is not warned), its
// equivalent narcotic depth and its density beyond their limits at its
// deepest. All above the rows.
void add_gas_warnings(const PlannerSettings& settings, const GasUse& use, const WarningDepths& depths,
                      OxygenLimits limits, PlanWarnings& warnings);

// The warning of a switch from one gas to another at depth that risks
// isobaric counter-diffusion, if it does; after segment.
void add_switch_warning(const BreathingGas& from, const BreathingGas& to, double depth, const WarningDepths& depths,
                        int segment, PlanWarnings& warnings);

// The warnings of an oxygen dose past CNS_CAUTION_PERCENT or
// CNS_LIMIT_PERCENT (the higher one passed), past OTU_DAY_LIMIT OTU, or
// counted at the CNS table's top; after the end.
void add_dose_warnings(const OxygenDose& dose, PlanWarnings& warnings);

// Every warning of plan, breathing as its segments say, with the oxygen
// dose of the whole plan: the gas warnings, each decompression gas never
// breathed, each switch of gas that risks isobaric counter-diffusion (after
// the segment before it), each leg that broke the ceiling (after its last
// row), and the dose warnings.
void find_plan_warnings(const PlannerSettings& settings, const DivePlan& plan, const OxygenDose& dose,
                        const WarningDepths& depths, PlanWarnings& warnings);

// The warning of leg (numbered from 1) that rose to depth, above the ceiling
// of ceiling (both in the unit of depths), after segment.
void add_ceiling_warning(PlanWarnings& warnings, int leg, double depth, double ceiling, const WarningDepths& depths,
                         int segment = 0);

// Appends "decosim: warning: MODE: TEXT" to end's message for each warning,
// in order.
void report_warnings(ProgramEnd& end, const char* mode_word, const PlanWarnings& warnings);

// Appends a dive's warnings to the day's (as room allows); those of a later
// dive (dive_number 2 on) begin "dive N: ".
void append_dive_warnings(PlanWarnings& day, const PlanWarnings& dive_warnings, int dive_number);
