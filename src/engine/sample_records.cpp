#include "engine/sample_records.h"

#include <csignal>
#include <cstdio>

#include "common/signal_lists.h"
#include "engine/dive_kernel.h"
#include "records/log_file.h"
#include "records/run_recording.h"

namespace {

bool write_log_line(const DiveState& dive, LogForm form, ProgramEnd& end)
{
    const RunState& run = dive.run;
    if (run.log_file == nullptr)
        return true;
    const LogPlannerColumns columns = planner_log_columns(dive);
    const int error = form == LogForm::csv ? write_log_csv_sample(run.log_file, run, dive.compartments, columns)
                                           : write_log_sample(run.log_file, run, dive.compartments, columns);
    return written(error, run.log_name, end);
}

// Most minutes one record holds: the reader holds minutes to 16 bits.
constexpr double MAX_RECORDED_MINUTES = INT16_MAX;

// The record of the open piece: a stay, or a ramp (a move at once when it
// has no minutes); a whole stretch with the stretch's own minutes.
void format_open_piece(const RecordedPiece& recorded, char (&text)[RECORDED_LEG_TEXT_SIZE])
{
    const DivePiece& piece = recorded.piece;
    const bool whole = piece.starts_stretch && piece.ends_stretch;
    format_recorded_stretch(text, piece.to_depth, whole ? piece.stretch_minutes : recorded.minutes,
                            piece.from_depth != piece.to_depth);
}

// Writes the open piece, followed by moved (a "k:" line) when given.
int write_open_piece(DiveState& dive, const char* moved = "")
{
    RecordedPiece& recorded = dive.recorded;
    if (!recorded.open)
        return 0;
    recorded.open = false;
    char text[RECORDED_LEG_TEXT_SIZE + RECORDED_DEPTH_TEXT_SIZE + 4];
    char piece[RECORDED_LEG_TEXT_SIZE];
    format_open_piece(recorded, piece);
    std::snprintf(text, sizeof text, "%s%s", piece, moved);
    return write_recorded_text(dive.recording, text);
}

// A move by a depth key: a "k:" line after the record of the piece before
// it, so that its replay makes it at the end of the same sample (a leg's move
// at once, a ramp of no minutes, is made at the start of the next).
int record_depth_key(DiveState& dive, const DivePiece& move)
{
    char moved[RECORDED_DEPTH_TEXT_SIZE + 4];
    format_recorded_depth_key(moved, move.to_depth);
    return write_open_piece(dive, moved);
}

// Whether piece goes on where the open piece ends, in the same stretch, on
// the same gas, within what a record holds.
bool continues_open_piece(const RecordedPiece& recorded, const DivePiece& piece)
{
    const DivePiece& open = recorded.piece;
    return recorded.open && open.serial == piece.serial && open.to_depth == piece.from_depth && open.minutes > 0.0
        && piece.minutes > 0.0 && same_gas(open.mix, piece.mix) && recorded.minutes + piece.minutes <= MAX_RECORDED_MINUTES;
}

// Under a planner's conventions the recording holds the stretches the run
// went through, each whole where it can be, with an "x:" line before the
// first on another gas: its replay goes through the same stretches.
int record_planner_pieces(DiveState& dive)
{
    const PlannerDive& planner = *dive.planner;
    RecordedPiece& recorded = dive.recorded;
    for (int k = 0; k < planner.piece_count; ++k) {
        const DivePiece& piece = planner.piece[k];
        if (continues_open_piece(recorded, piece)) {
            recorded.minutes += piece.minutes;
            recorded.piece.to_depth = piece.to_depth;
            recorded.piece.ends_stretch = piece.ends_stretch;
            continue;
        }
        // Every sample goes through some minutes before its key, so a record
        // is open for the move's line to follow.
        if (piece.depth_key && recorded.open) {
            if (const int error = record_depth_key(dive, piece))
                return error;
            continue;
        }
        if (const int error = write_open_piece(dive))
            return error;
        if (const int error = record_gas(dive.recording, piece.mix))
            return error;
        recorded = {true, piece, piece.minutes};
    }
    if (!recorded.open)
        return 0;
    char text[RECORDED_LEG_TEXT_SIZE];
    format_open_piece(recorded, text);
    hold_recorded_text(dive.recording, text);
    return 0;
}

bool record_run_sample(DiveState& dive, float sample_depth_ft, ProgramEnd& end)
{
    const RunState& run = dive.run;
    if (run.recording_out == nullptr)
        return true;
    return written(dive.kernel->record_sample(dive, sample_depth_ft), run.recording_out_name, end);
}

}  // namespace

int record_classic_sample(DiveState& dive, float sample_depth_ft)
{
    const RunState& run = dive.run;
    if (const int error = record_gas(dive.recording, run.deco.gas))
        return error;
    return record_sample(dive.recording, sample_depth_ft, run.depth_ft);
}

int record_planner_sample(DiveState& dive)
{
    return record_planner_pieces(dive);
}

int close_planner_recording(DiveState& dive)
{
    return write_open_piece(dive);
}

bool SampleRecords::take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd& end)
{
    if (dive.run.recording_out == nullptr)
        return write_log_line(dive, form_, end);
    sigset_t previous;
    hold_back_signals(previous);
    const bool ok = write_log_line(dive, form_, end) && record_run_sample(dive, sample_depth_ft, end);
    let_signals_through(previous);
    return ok;
}

LogPlannerHeader planner_log_header(const DiveState& dive)
{
    LogPlannerHeader header = dive.kernel->log_header(dive);
    header.readout_columns = dive.run.readouts_logged != 0;
    return header;
}

LogPlannerColumns planner_log_columns(const DiveState& dive)
{
    LogPlannerColumns columns = dive.kernel->log_columns(dive);
    if (dive.run.readouts_logged != 0)
        columns.readouts = &dive.view;
    return columns;
}

LogPlannerHeader planner_run_log_header(const DiveState& dive)
{
    LogPlannerHeader header;
    header.settings = &dive.planner->settings;
    header.helium_columns = dive.run.log_pressures != 0 && dive.planner->settings.helium.present;
    header.cylinder_columns = dive.run.log_pressures != 0 && dive.cylinders;
    header.bubble_columns = dive.planner->settings.vpm_b.on;
    return header;
}

LogPlannerColumns planner_run_log_columns(const DiveState& dive)
{
    LogPlannerColumns columns;
    const PlannerDive& planner = *dive.planner;
    columns.gas_name = planner.sample_gas_name;
    if (planner_run_log_header(dive).helium_columns) {
        columns.n2_pressure_fsw = planner.tissues.n2_pressure_fsw;
        columns.he_pressure_fsw = planner.tissues.he_pressure_fsw;
    }
    if (dive.run.log_pressures != 0 && dive.cylinders) {
        columns.gas_plan = &planner.settings.gas_plan;
        columns.cylinder_left_bar = dive.cylinders->left_bar;
    }
    if (planner.settings.vpm_b.on)
        columns.bubble = &dive.view;
    return columns;
}

bool write_closing_log_line(const DiveState& dive, bool csv, ProgramEnd& end)
{
    const RunState& run = dive.run;
    const OxygenDose* dose = dive.kernel->closing_dose(dive);
    if (run.log_file == nullptr || dose == nullptr)
        return true;
    return written(write_log_oxygen_line(run.log_file, csv, dose->cns_percent, dose->otu), run.log_name, end);
}

int close_recording(DiveState& dive)
{
    return dive.kernel->close_recording(dive);
}

bool close_recording_leg(DiveState& dive, ProgramEnd& end)
{
    const RunState& run = dive.run;
    if (run.recording_out == nullptr)
        return true;
    return written(close_recording(dive), run.recording_out_name, end);
}
