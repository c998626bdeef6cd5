// The log file: a header, then one line per simulated sample with the depth
// and every compartment's loading (percent of the allowed nitrogen) or
// pressure.
#pragma once

#include <cstdio>

#include "model/compartments.h"
#include "records/log_block.h"
#include "model/planner_settings.h"
#include "records/log_line.h"
#include "state/run_state.h"

// The fields -x and -g add to the model line, when they were given:
// "   Gas: EAN32   ppO2 limit: 1.4" and "   GF: 30/85".
void write_settings_fields(FILE* file, const DecoSettings& deco);

// The model line, the column titles and one label per compartment. Returns 0,
// or the system's error number when a write or the flush failed.
// What a run under a planner's conventions adds to the log's header: the
// conventions at the end of the model line ("   Planner: planner,...", as
// the convention lines of a profile name them), and the labels of the
// columns after the compartments: with helium_columns h01, h02, ..., then
// "gas", then with cylinder_columns "cyl1 (bar)", ... for each cylinder
// given (numbered as given).
struct LogPlannerHeader {
    const PlannerSettings* settings = nullptr;  // null: no planner, the header as ever
    bool helium_columns = false;
    bool cylinder_columns = false;
    bool readout_columns = false;  // --readouts: GF99, SurfGF, TTS@+5, Delta+5 last
    bool bubble_columns = false;   // --vpm-b: the ceiling and the time to surface at the very end
};

int write_log_header(FILE* file, const RunState& run, const CompartmentTable& table,
                     const LogPlannerHeader& planner = LogPlannerHeader {});

// The form of the log's sample lines that run asks for (-P, the display
// unit), as text columns or with csv as CSV rows.
LogLineForm log_line_form(const RunState& run, bool csv, const LogPlannerColumns& planner = LogPlannerColumns {});

// The depth in display units, a tab, then per compartment "%-5d " of the
// truncated percentage or "%-5.1f " of the pressure in display units. Each line
// is passed on to the file at once, so a killed run loses none. Returns 0, or
// the system's error number when a write or the flush failed.
int write_log_sample(FILE* file, const RunState& run, const CompartmentTable& table,
                     const LogPlannerColumns& planner = LogPlannerColumns {});

// The log as CSV: a header row "Depth (UNIT)" and one column per compartment
// ("c01 (%)", or with pressures "c01 (UNIT sea water abs.)"), then one row
// per sample with the values of write_log_sample, unpadded. Each returns 0,
// or the system's error number when a write or the flush failed.
int write_log_csv_header(FILE* file, const RunState& run, const CompartmentTable& table,
                         const LogPlannerHeader& planner = LogPlannerHeader {});
int write_log_csv_sample(FILE* file, const RunState& run, const CompartmentTable& table,
                         const LogPlannerColumns& planner = LogPlannerColumns {});

// The closing line of a log under a planner's conventions with a gas set:
// "Oxygen: CNS 12.3 %, OTU 45.6\n" (CSV: "Oxygen,CNS 12.3 %,OTU 45.6").
int write_log_oxygen_line(FILE* file, bool csv, double cns_percent, double otu);

// The sample line of form (write_log_sample's or write_log_csv_sample's) for
// a depth of depth_ft feet, added to the batch run's block. Returns 0, or the
// system's error number when writing the block failed.
int add_log_sample(LogBlock& block, const LogLineForm& form, float depth_ft, const CompartmentTable& table);
