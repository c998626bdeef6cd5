// The record files as an output of the sample engine: each sample's log line
// (-l) and its recording (-O).
#pragma once

#include "common/program_end.h"
#include "engine/sample_engine.h"
#include "records/log_file.h"

// The log line of a sample, as text or as a CSV row.
enum class LogForm { text, csv };

// Writes each sample's log line to run.log_file (when open) and records the
// sample to run.recording_out (when open), with the signals that end the run
// held back across both, so that a run ended by a signal leaves a recording
// that replays to its log. A failed write ends the run with the file's name
// and the system's reason.
class SampleRecords final : public SampleOutput {
public:
    explicit SampleRecords(LogForm form = LogForm::text)
        : form_(form)
    {
    }
    bool take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd& end) override;

private:
    LogForm form_;
};

// What the log of a run under a planner's conventions adds: the conventions
// on the model line, the helium columns (with pressures and a model's helium
// columns) and the gas column. Nothing for any other run.
LogPlannerHeader planner_log_header(const DiveState& dive);
LogPlannerColumns planner_log_columns(const DiveState& dive);

// The closing line of the log of a run under a planner's conventions with a
// gas set (-x, --gas or a profile's gas): the CNS and OTU of the run. True
// when there is none to write.
bool write_closing_log_line(const DiveState& dive, bool csv, ProgramEnd& end);

// Writes what the recording of the run has open: the leg, or under a
// planner's conventions the stretch. 0, or the errno of a failed write.
int close_recording(DiveState& dive);

// The parts of the two kernels: a sample recorded as the classic kernel
// records it (its gas, then its leg), or as the stretches a sample under a
// planner's conventions went through; the open stretch of such a recording
// written; the log additions of a run under a planner's conventions. 0, or
// the errno of a failed write.
int record_classic_sample(DiveState& dive, float sample_depth_ft);
int record_planner_sample(DiveState& dive);
int close_planner_recording(DiveState& dive);
LogPlannerHeader planner_run_log_header(const DiveState& dive);
LogPlannerColumns planner_run_log_columns(const DiveState& dive);

// Writes the leg the recording of the run has open (when there is one), as
// before the run waits for the user; false, with end filled, when the write
// failed.
bool close_recording_leg(DiveState& dive, ProgramEnd& end);
