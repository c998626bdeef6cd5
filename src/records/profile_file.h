// Dive profile files: an optional unit line "u:<name>:<factor>" at the very
// start, then records of a depth in display units and whole minutes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "state/depth_units.h"

// What the unit line gave.
enum class UnitLineResult {
    none,             // no unit line: the file was rewound, units unchanged
    name_only,        // a name but no factor: the name replaced, the factor kept
    name_and_factor,  // both replaced
    empty_file,       // nothing to read; units unchanged
};

// Reads the optional unit line with "u:%[^:]:%f" into units; a name longer
// than MAX_UNIT_NAME characters is cut to that length.
UnitLineResult read_profile_units(FILE* file, DepthUnits& units);

// Writes "u:%s:%.4f\n" with the unit name and factor.
void write_profile_units(FILE* file, const DepthUnits& units);

// What reading one record gave.
enum class ProfileRecordResult {
    record,        // depth and minutes read
    depth_at_end,  // a last depth with no minutes before the end of the file
    end_of_file,   // no more records
    unreadable,    // text that is not a depth and a whole number of minutes
};

// One record: depth (display units) and minutes (clamped to the 16-bit range).
struct ProfileRecord {
    float depth = 0.0f;
    int16_t minutes = 0;
};

// Reads the next record with "%f %d". On unreadable, line holds the line of
// the offending text when the file can tell it (0 otherwise).
ProfileRecordResult read_profile_record(FILE* file, ProfileRecord& record, int& line);

// Minutes recorded for a leg of samples samples: samples x sample_period,
// truncated toward zero.
int16_t recorded_minutes(int16_t samples, float sample_period);

// Writes one record "%.1f %d\n": the depth as typed (display units) and the
// leg's whole minutes, and passes it on to the file at once.
void write_profile_record(FILE* file, float depth, int16_t samples, float sample_period);
