// One sample line of the log, formatted into the caller's buffer without
// printf: byte for byte what "%.1f\t" of the depth and "%-5d " (percent) or
// "%-5.1f " (pressure) of each compartment give, or in CSV form "%.1f" and
// ",%d" or ",%.1f". Pure functions: no allocation, no I/O.
#pragma once

#include "model/sample_view.h"

#include <cstdint>

#include "model/breathing_gas.h"
#include "model/compartments.h"
#include "model/gas_plan_settings.h"

// Longest text of one field: "%.1f" of -DBL_MAX is a sign, 309 digits, the
// point and one digit ("%d" of INT_MIN takes 11, "-nan" 4).
constexpr int LOG_FIELD_MAX = 312;
// Room a field needs in a buffer: the text and the terminating zero that the
// snprintf of the rare fields (see format_tenths) writes after it.
constexpr int LOG_FIELD_SIZE = LOG_FIELD_MAX + 1;
// Room a whole line needs, newline included: the depth, MAX_COMPARTMENTS
// fields and as many helium fields, each with its separator or padding, and
// the gas column.
// Columns of the readouts at the end of a line: GF99, SurfGF, TTS@+5, Delta+5.
constexpr int LOG_READOUT_COLUMNS = 4;
// Columns of the bubble model at the very end: the ceiling and the time to
// surface of its ascent.
constexpr int LOG_BUBBLE_COLUMNS = 2;
constexpr int LOG_LINE_SIZE
    = (2 * MAX_COMPARTMENTS + 1 + MAX_CYLINDERS + LOG_READOUT_COLUMNS + LOG_BUBBLE_COLUMNS) * (LOG_FIELD_SIZE + 1)
      + GAS_NAME_SIZE + 2;

// The columns a run under a planner's conventions adds after the
// compartments: with pressures and helium in the run, each compartment's
// helium (the compartment columns then hold its nitrogen alone), and the
// name of the gas breathed. Both point into the run's state, which keeps
// them up to date; null: no such columns.
struct LogPlannerColumns {
    const double* n2_pressure_fsw = nullptr;  // with he_pressure_fsw
    const double* he_pressure_fsw = nullptr;
    const char* gas_name = nullptr;
    // With -P and --cylinder, after the gas: the pressure left in each
    // cylinder given, bar, indexed as GasPlanSettings::cylinder.
    const GasPlanSettings* gas_plan = nullptr;
    const double* cylinder_left_bar = nullptr;
    // With --readouts, last: GF99 and the surface GF (percent), the time to
    // surface after 5 more minutes and its difference from the time to
    // surface now (minutes), of the sample's view.
    const SampleView* readouts = nullptr;
    // With --vpm-b, at the very end: the ceiling (display units) and the
    // time to surface (whole minutes, 0 without decompression) of the
    // sample's view, which the bubble model's ascent gives.
    const SampleView* bubble = nullptr;
};

// Which line: the padded text columns or CSV; percent of the allowed
// nitrogen or pressures; the display unit's factor (display units per foot).
struct LogLineForm {
    bool csv = false;
    bool pressures = false;
    float factor = 1.0f;
    LogPlannerColumns planner;
};

// "%.1f" of value into out (LOG_FIELD_SIZE bytes), no terminating zero;
// returns the length. Correctly rounded from the exact binary value, an exact
// tie to the even tenth (0.25 gives "0.2"), the sign of -0.0 and of negative
// values that round to zero kept ("-0.0"). Values of 1e14 and beyond, and
// those that are not finite, are left to snprintf.
int format_tenths(char* out, double value);

// "%d" of value into out (at least 11 bytes), no terminating zero; returns the
// length.
int format_whole(char* out, int value);

// Loading of compartment i as logged: percent of its allowance, truncated
// toward zero, held to the range of int.
int logged_percent(const CompartmentTable& table, int i);

// The sample line for a depth of depth_ft feet and the compartments of table,
// newline included, into out (LOG_LINE_SIZE bytes); returns its length.
int format_log_line(char* out, const LogLineForm& form, float depth_ft, const CompartmentTable& table);
