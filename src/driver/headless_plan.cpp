/*
 * Turns a text such as "30:20,10:5" into legs, simulates them followed by an automatic ascent, and
 * prints the result as a table with a summary. The simulation does no formatting: it passes each
 * finished segment to a PlanRows, which here writes the row at once, and returns the totals in a
 * PlanEnd. Legs and ascent share one per-sample step that advances the model and then refreshes
 * the evaluation the ascent decides by. The run changes the simulation it is given, so a plan
 * starts from whatever state the compartments are in.
 */
#include "driver/headless_plan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/simulation_loop.h"
#include "driver/startup_files.h"
#include "driver/table_output.h"
#include "model/sample_view.h"
#include "records/log_file.h"

namespace {

constexpr char LEG_SEPARATOR = ',';
constexpr char DEPTH_MINUTES_SEPARATOR = ':';
// Capacity of one leg's text in an error message.
constexpr int LEG_TEXT_SIZE = 64;

// Reads the whole of text[0..length) as a finite number.
bool read_number(const char* text, std::size_t length, double& value)
{
    char number[LEG_TEXT_SIZE];
    // One byte is kept for the terminator, so at most 63 characters are read. The copy is needed
    // because the text goes on after this number with a separator, not a terminator.
    if (length == 0 || length >= sizeof number)
        return false;
    std::memcpy(number, text, length);
    number[length] = '\0';
    // strtod skips leading blanks, so "30: 20" would pass without this test.
    if (number[0] == ' ' || number[0] == '\t')
        return false;
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would reject a good number.
    errno = 0;
    value = std::strtod(number, &end);
    // The end test rejects trailing characters such as "20x". The finite test rejects "inf" and
    // "nan", which strtod accepts.
    return end == number + length && std::isfinite(value) && errno != ERANGE;
}

// Returns false so that the parser can report and fail in one statement. The length limits what is
// printed, since the leg is not terminated where it ends; at most 64 characters are shown.
bool leg_error(char (&error)[PLAN_ERROR_SIZE], int number, const char* text, std::size_t length, const char* what)
{
    const int shown = length < LEG_TEXT_SIZE ? static_cast<int>(length) : LEG_TEXT_SIZE;
    std::snprintf(error, sizeof error, "leg %d \"%.*s\" %s", number, shown, text, what);
    return false;
}

bool parse_leg(const char* text, std::size_t length, int number, double max_depth, PlanLeg& leg,
               char (&error)[PLAN_ERROR_SIZE])
{
    // For "30:20" the length is 5 and the colon is at 2, leaving 5 - 2 - 1 = 2 characters of
    // minutes. In "30:20:5" the first colon splits, and "20:5" then fails as a number.
    const char* colon = static_cast<const char*>(std::memchr(text, DEPTH_MINUTES_SEPARATOR, length));
    double depth = 0.0;
    double minutes = 0.0;
    if (colon == nullptr || !read_number(text, static_cast<std::size_t>(colon - text), depth)
        || !read_number(colon + 1, length - static_cast<std::size_t>(colon - text) - 1, minutes))
        return leg_error(error, number, text, length, "is not DEPTH:MINUTES (two numbers)");
    if (depth < 0.0 || depth > max_depth)
        return leg_error(error, number, text, length, "has a depth outside 0 to the deepest depth taken");
    if (minutes < 0.0)
        return leg_error(error, number, text, length, "has a negative duration");
    leg.depth = static_cast<float>(depth);
    leg.minutes = minutes;
    return true;
}

// One pass of the loop without a screen: a sample of the pending leg with the
// loop's own step, the evaluation the next automatic ascent step uses, and
// the sample's log line when there is a log.
void simulate_sample(Simulation& simulation)
{
    RunState& run = simulation.run;
    --run.samples_left;
    advance_sample(run, simulation.compartments, no_key_pressed);
    // Has to follow the advance, so that the view describes the state after this sample and not
    // before it.
    evaluate_current_depth(simulation.compartments, run.inspired_n2, run.limits, simulation.view, run.deco);
    if (run.log_file != nullptr)
        check_written(write_log_sample(run.log_file, run, simulation.compartments), run.log_name);
}

// Multiplies the whole count instead of adding a period per sample, which would let rounding
// errors build up over a long run.
double run_time(long samples, float sample_period)
{
    return static_cast<double>(samples) * sample_period;
}

// Samples of the automatic ascent grouped into stops, one row per depth.
struct StopTracker {
    float depth_ft = 0.0f;
    long samples = 0;
};

// Reports the samples gathered at one depth as a row and starts counting again. With none gathered
// it does nothing, which covers the first depth of the ascent and a dive that needs no ascent
// stop. The depth is left for the caller to set.
void close_stop(StopTracker& stop, long total_samples, float sample_period, PlanRows& rows, PlanEnd& end)
{
    if (stop.samples == 0)
        return;
    rows.add({PlanRowKind::stop, stop.depth_ft, stop.samples, run_time(total_samples, sample_period)});
    ++end.stop_count;
    stop.samples = 0;
}

}  // namespace

bool parse_plan_legs(const char* text, double max_depth, PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE])
{
    legs.count = 0;
    const char* start = text;
    for (int number = 1;; ++number) {
        const char* comma = std::strchr(start, LEG_SEPARATOR);
        // The text after the last comma is a leg too, so "30:20," fails on an empty second leg, as
        // an empty text does on its first.
        const std::size_t length = comma != nullptr ? static_cast<std::size_t>(comma - start) : std::strlen(start);
        // Tested before parsing, because the leg is written straight into the array at this index.
        if (legs.count == MAX_PLAN_LEGS) {
            std::snprintf(error, sizeof error, "more than %d legs", MAX_PLAN_LEGS);
            return false;
        }
        if (!parse_leg(start, length, number, max_depth, legs.leg[legs.count], error))
            return false;
        ++legs.count;
        if (comma == nullptr)
            return true;
        start = comma + 1;
    }
}

// Simulates the legs in order, then ascends one sample at a time until no further ascent leg
// starts or the time limit is passed. Rows come out in time order, and their run times count from
// the first leg's first sample.
PlanEnd run_plan(Simulation& simulation, const PlanLegs& legs, PlanRows& rows)
{
    RunState& run = simulation.run;
    const float period = run.sample_period;
    long samples = 0;
    // The evaluation of the first screen, before any sample.
    evaluate_current_depth(simulation.compartments, run.inspired_n2, run.limits, simulation.view, run.deco);

    for (int i = 0; i < legs.count; ++i) {
        start_leg(run, legs.leg[i].depth, legs.leg[i].minutes);
        // Saved for the row, since the loop below counts samples_left down to 0.
        const long leg_samples = run.samples_left;
        while (run.samples_left > 0) {
            simulate_sample(simulation);
            ++samples;
        }
        rows.add({PlanRowKind::leg, run.depth_ft, leg_samples, run_time(samples, period)});
    }

    PlanEnd end;
    StopTracker stop;
    // Switched on only now, so that the given legs run as written.
    run.autodecompress = 1;
    for (;;) {
        // Decides from the evaluation left by the previous sample. A result other than started
        // ends the ascent; the case where the stop never clears is noted for the summary, and a
        // first call that starts nothing leaves decompression unset.
        const AscentLeg leg = take_ascent_leg(run, simulation.compartments);
        if (leg == AscentLeg::stop_never_clears)
            end.stop_never_clears = true;
        if (leg != AscentLeg::started)
            break;
        end.decompression = true;
        // A new depth closes the previous stop before its own first sample is counted. After 3
        // samples at 20 ft and a move to 10 ft, the row reads 20 ft, 3 samples, with the run time
        // at which the diver left 20 ft.
        if (run.depth_ft != stop.depth_ft)
            close_stop(stop, samples, period, rows, end);
        stop.depth_ft = run.depth_ft;
        simulate_sample(simulation);
        ++samples;
        ++stop.samples;
        ++end.ascent_samples;
        // Bounds an ascent that would otherwise keep this loop running. The limit applies to the
        // ascent time alone, not to the legs.
        if (run_time(end.ascent_samples, period) > MAX_ASCENT_MIN) {
            end.ascent_unending = true;
            break;
        }
    }
    // The last stop has no later depth change to close it. An unending ascent is reported as an
    // error instead, so its unfinished stop gets no row.
    if (!end.ascent_unending)
        close_stop(stop, samples, period, rows, end);
    end.depth_ft = run.depth_ft;
    // Comes from the evaluation after the last sample, so without an ascent it is the limit at the
    // depth where the legs ended.
    end.limit = simulation.view.limit;
    end.run_time_min = run_time(samples, period);
    return end;
}

namespace {

// The plan's rows as a table of segments.
class PlanTable final : public PlanRows {
public:
    // The title carries the unit name because the rows convert their depths from feet to that
    // unit.
    PlanTable(FILE* out, bool csv, const RunState& run)
        : run_(run)
        , minute_decimals_(decimals_for(run.sample_period))
    {
        std::snprintf(depth_title_, sizeof depth_title_, "Depth (%s)", run.units.name);
        columns_[0] = {"Segment", 7, true};
        columns_[1] = {depth_title_, 10};
        columns_[2] = {"Minutes", 9};
        columns_[3] = {"Samples", 8};
        columns_[4] = {"Run time (min)", 14};
        output_ = {out, csv, columns_, COLUMN_COUNT};
    }

    void header() { write_table_header(output_); }

    void add(const PlanRow& row) override
    {
        write(row.kind == PlanRowKind::leg ? "leg" : "stop", row.depth_ft, row.samples, row.run_time_min);
    }

    // The summary row of CSV: the ascent (or the ascent that ended at a stop
    // that never clears), or the NDL where none was needed.
    void summary(const PlanEnd& end)
    {
        if (end.decompression) {
            // Uses the stop rows' columns: the samples are those of the whole ascent, so they
            // equal the sum of the stop rows, while the run time includes the legs.
            write(end.stop_never_clears ? "never-clears" : "ascent", end.depth_ft, end.ascent_samples,
                  end.run_time_min);
            return;
        }
        char depth[CELL_SIZE];
        char ndl[CELL_SIZE];
        char run_time_text[CELL_SIZE];
        format_cell(depth, "%.1f", static_cast<double>(end.depth_ft) * run_.units.factor);
        if (end.limit >= NO_LIMIT)
            format_cell(ndl, "INF");
        else
            format_cell(ndl, "%d", end.limit);
        format_cell(run_time_text, "%.*f", minute_decimals_, end.run_time_min);
        // The limit goes under Minutes, and Samples stays empty because no samples belong to it.
        const char* cells[COLUMN_COUNT] = {"ndl", depth, ndl, "", run_time_text};
        write_table_row(output_, cells);
    }

    int minute_decimals() const { return minute_decimals_; }

private:
    static constexpr int COLUMN_COUNT = 5;

    // Minutes covers this segment alone, computed from its samples; the run time is the total at
    // the segment's end. Both use the same number of decimals.
    void write(const char* segment, float depth_ft, long samples, double run_time_min)
    {
        char depth[CELL_SIZE];
        char minutes[CELL_SIZE];
        char sample_count[CELL_SIZE];
        char run_time_text[CELL_SIZE];
        format_cell(depth, "%.1f", static_cast<double>(depth_ft) * run_.units.factor);
        format_cell(minutes, "%.*f", minute_decimals_, run_time(samples, run_.sample_period));
        format_cell(sample_count, "%ld", samples);
        format_cell(run_time_text, "%.*f", minute_decimals_, run_time_min);
        const char* cells[COLUMN_COUNT] = {segment, depth, minutes, sample_count, run_time_text};
        write_table_row(output_, cells);
    }

    const RunState& run_;
    int minute_decimals_;
    char depth_title_[CELL_SIZE];
    OutputColumn columns_[COLUMN_COUNT];
    TableOutput output_;
};

void write_text_summary(FILE* out, const RunState& run, const PlanEnd& end, int decimals)
{
    const double depth = static_cast<double>(end.depth_ft) * run.units.factor;
    // The limit is printed only without an ascent, where it still describes the depth the legs
    // ended at.
    if (!end.decompression) {
        if (end.limit >= NO_LIMIT)
            std::fprintf(out, "\nNo decompression needed. NDL at %.1f %s: no limit.\n", depth, run.units.name);
        else
            std::fprintf(out, "\nNo decompression needed. NDL at %.1f %s: %d min.\n", depth, run.units.name, end.limit);
        return;
    }
    std::fprintf(out, "\nAscent: %.*f min (%ld samples) in %d stop%s.\n", decimals,
                 run_time(end.ascent_samples, run.sample_period), end.ascent_samples, end.stop_count,
                 end.stop_count == 1 ? "" : "s");
    if (end.stop_never_clears)
        std::fprintf(out, "End: at %.1f %s, run time %.*f min: the stop at %.1f %s never clears.\n", depth,
                     run.units.name, decimals, end.run_time_min, depth, run.units.name);
    else
        std::fprintf(out, "End: at %.1f %s, run time %.*f min, no ceiling left.\n", depth, run.units.name, decimals,
                     end.run_time_min);
}

}  // namespace

bool write_plan(FILE* out, bool csv, Simulation& simulation, const PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE])
{
    const RunState& run = simulation.run;
    PlanTable table(out, csv, run);
    // CSV output leaves out these lines, so that it begins with its header row.
    if (!csv) {
        std::fprintf(out, "Model: %s   Sample period: %g min   Depths in %s", run.model_name,
                     static_cast<double>(run.sample_period), run.units.name);
        write_settings_fields(out, run.deco);
        std::fputs("\n\n", out);
    }
    table.header();
    // Rows are written while this runs, so by the time a failure is known the table is already
    // partly in out. The caller gets false and the reason in error, and no summary follows.
    const PlanEnd end = run_plan(simulation, legs, table);
    if (end.ascent_unending) {
        std::snprintf(error, sizeof error,
                      "the automatic ascent has not ended after %.0f min (the diver is at %.1f %s)", MAX_ASCENT_MIN,
                      static_cast<double>(end.depth_ft) * run.units.factor, run.units.name);
        return false;
    }
    if (csv)
        table.summary(end);
    else
        write_text_summary(out, run, end, table.minute_decimals());
    return true;
}
