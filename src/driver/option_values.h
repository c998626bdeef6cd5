// The values of the -s, -u and -r options: the whole argument must be the value,
// and values the simulation cannot work with are refused. Each function
// returns nullptr when the value is good, or the reason it is not, for the
// message "decosim: -s ARGUMENT: REASON".
#pragma once

#include "state/run_state.h"

// Largest unit factor, display units per foot: beyond it the depth axis and
// the depths shown run out of range.
constexpr double MAX_UNIT_FACTOR = 1e6;
// Factors of the units that need none on the command line, display units per
// foot: metres and feet.
constexpr float METRE_UNITS_PER_FOOT = 0.3048f;
constexpr float FEET_PER_FOOT = 1.0f;

// Reads a sample period in minutes. 0 means "not given" and leaves
// period_min 0. Refused: text that is not wholly a number, a negative or
// infinite period, one that rounds to 0 in single precision, and one longer
// than MAX_SAMPLE_PERIOD_MIN.
const char* read_sample_period(const char* argument, float& period_min);

// Reads "NAME:FACTOR" into units (the name cut to MAX_UNIT_NAME characters),
// or "m" or "ft" alone with their own factor. Refused: any other name without
// a factor, and a factor that is not wholly a number. The factor's range is
// checked by unit_factor_error once every source of the unit has been read.
const char* read_units(const char* argument, DepthUnits& units);

// Refused: a factor that is not a positive number, or above MAX_UNIT_FACTOR.
const char* unit_factor_error(float factor);

// Reads a pace in samples a second. Refused: text that is not wholly a
// number, and a pace outside MIN_PACE_RATE..MAX_PACE_RATE.
const char* read_pace_rate(const char* argument, float& rate);
