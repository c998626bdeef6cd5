#include "headless/headless_modes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/printable_text.h"
#include "headless/batch_mode.h"
#include "headless/model_lookup.h"
#include "headless/plan_writers.h"
#include "headless/run_watch.h"
#include "records/log_file.h"
#include "records/written_lines.h"
#include "reports/oxygen_peak.h"

namespace {

// How standard output is named in error messages.
constexpr const char* STANDARD_OUTPUT_NAME = "standard output";

// The end of a mode whose results went to out (and standard output): status
// 0, or 1 with the system's reason when they could not be written out.
void finish(FILE* out, const char* name, ProgramEnd& end)
{
    errno = 0;
    if (!written(flush_written(out), name, end))
        return;
    errno = 0;
    if (out != stdout && !written(flush_written(stdout), STANDARD_OUTPUT_NAME, end))
        return;
    stop_with(end, 0);
}

// Bytes of a profile's first line looked at for the form of another program.
constexpr std::size_t FIRST_LINE_LOOKED_AT = 256;

// "XML" or "CSV" when the first line of a profile that could not be replayed
// looks like a dive log of another program (what decosim-import converts);
// null otherwise, and for a profile that cannot be read again (a pipe).
const char* foreign_form(FILE* profile)
{
    if (std::fseek(profile, 0, SEEK_SET) != 0)
        return nullptr;
    char line[FIRST_LINE_LOOKED_AT];
    if (std::fgets(line, sizeof line, profile) == nullptr)
        return nullptr;
    const char* text = line + std::strspn(line, " \t\r\n");
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)  // a byte order mark
        text += 3;
    if (text[0] == '<')
        return "XML";
    return std::strchr(text, ',') != nullptr || std::strchr(text, ';') != nullptr ? "CSV" : nullptr;
}

PlanQuestion plan_question(const HeadlessRequest& request)
{
    PlanQuestion question;
    question.csv = request.csv;
    question.readouts = request.readouts;
    question.legs = &request.legs;
    question.later_dives = request.later_dives;
    question.later_dive_count = request.later_dive_count;
    question.ladder = &request.ladder;
    question.conventions = &request.planner_settings;
    if (request.contingency)
        question.contingency = &request.contingency_deltas;
    return question;
}

}  // namespace

void hint_at_import(const RunState& run, ProgramEnd& end)
{
    if (end.exit_status == 0 || run.profile_in == nullptr || run.profile_in_name == nullptr
        || end.cause != EndCause::profile_form)
        return;
    const char* form = foreign_form(run.profile_in);
    if (form == nullptr)
        return;
    char quoted[FIRST_LINE_LOOKED_AT];
    const std::size_t used = std::strlen(end.message);
    std::snprintf(end.message + used, sizeof end.message - used,
                  "decosim: %s looks like %s: convert it with decosim-import first\n",
                  printable_text(run.profile_in_name, quoted, sizeof quoted), form);
}

void run_headless(DiveState& dive, HeadlessRequest& request, ProgramEnd& end)
{
    RunState& run = dive.run;
    switch (request.mode) {
    case HeadlessMode::list_models: {
        ModelDirectories directories;
        this_program_model_directories(directories);
        list_models(stdout, request.csv, directories);
        finish(stdout, STANDARD_OUTPUT_NAME, end);
        return;
    }
    case HeadlessMode::ndl_table:
        request.plan_writer->write_ndl_table(stdout, dive, plan_question(request));
        finish(stdout, STANDARD_OUTPUT_NAME, end);
        return;
    case HeadlessMode::plan: {
        // Too large for the stack of a small thread; one plan at a time.
        static PlanNotices notices;
        notices.oxygen_peak = OxygenPeak {};
        if (!request.plan_writer->write_plan(stdout, dive, plan_question(request), notices, end))
            return;
        finish(stdout, STANDARD_OUTPUT_NAME, end);
        if (end.exit_status == 0) {
            report_warnings(end, PLAN_WORD, notices.warnings);
            warn_of_oxygen(end, PLAN_WORD, notices.oxygen_peak, run.units);
        }
        return;
    }
    case HeadlessMode::batch: {
        // The log file of -l, or standard output (-l -, or no -l).
        if (run.log_file == nullptr) {
            run.log_file = stdout;
            run.log_name = STANDARD_OUTPUT_NAME;
        }
        // Too large for the stack of a small thread; one run at a time.
        static RunWatch watch;
        if (!replay_profile(dive, request.csv, &watch, end))
            return;
        finish(run.log_file, run.log_name, end);
        if (end.exit_status == 0)
            watch.warn(end, BATCH_WORD, dive);
        return;
    }
    case HeadlessMode::none:
        break;
    }
    stop_with(end, 0);
}
