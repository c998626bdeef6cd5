// The record files as an output of the sample engine: each sample's log line
// (-l) and its recording (-O).
#pragma once

#include "common/program_end.h"
#include "engine/sample_engine.h"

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

// Writes the leg the recording of the run has open (when there is one), as
// before the run waits for the user; false, with end filled, when the write
// failed.
bool close_recording_leg(DiveState& dive, ProgramEnd& end);
