// The log file: a header, then one line per simulated sample with the depth
// and every compartment's loading (percent of the allowed nitrogen) or
// pressure.
#pragma once

#include <cstdio>

#include "model/compartments.h"
#include "state/run_state.h"

// The model line, the column titles and one label per compartment. Returns 0,
// or the system's error number when a write or the flush failed.
int write_log_header(FILE* file, const RunState& run, const CompartmentTable& table);

// The depth in display units, a tab, then per compartment "%-5d " of the
// truncated percentage or "%-5.1f " of the pressure in display units. Each line
// is passed on to the file at once, so a killed run loses none. Returns 0, or
// the system's error number when a write or the flush failed.
int write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table);
