// The log file: a header, then one line per simulated sample with the depth
// and every compartment's loading (percent of the allowed nitrogen) or
// pressure.
#pragma once

#include <cstdio>

#include "model/compartments.h"
#include "records/log_block.h"
#include "records/log_line.h"
#include "state/run_state.h"

// The fields -x and -g add to the model line, when they were given:
// "   Gas: EAN32   ppO2 limit: 1.4" and "   GF: 30/85".
void write_settings_fields(FILE* file, const DecoSettings& deco);

// The model line, the column titles and one label per compartment. Returns 0,
// or the system's error number when a write or the flush failed.
int write_log_header(FILE* file, const RunState& run, const CompartmentTable& table);

// The form of the log's sample lines that run asks for (-P, the display
// unit), as text columns or with csv as CSV rows.
LogLineForm log_line_form(const RunState& run, bool csv);

// The depth in display units, a tab, then per compartment "%-5d " of the
// truncated percentage or "%-5.1f " of the pressure in display units. Each line
// is passed on to the file at once, so a killed run loses none. Returns 0, or
// the system's error number when a write or the flush failed.
int write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table);

// The log as CSV: a header row "Depth (UNIT)" and one column per compartment
// ("c01 (%)", or with pressures "c01 (UNIT sea water abs.)"), then one row
// per sample with the values of write_log_sample, unpadded. Each returns 0,
// or the system's error number when a write or the flush failed.
int write_log_csv_header(FILE* file, const RunState& run, const CompartmentTable& table);
int write_log_csv_sample(FILE* file, const RunState& run, const CompartmentTable& table);

// The sample line of form (write_log_sample's or write_log_csv_sample's) for
// a depth of depth_ft feet, added to the batch run's block. Returns 0, or the
// system's error number when writing the block failed.
int add_log_sample(LogBlock& block, const LogLineForm& form, float depth_ft, const CompartmentTable& table);
