/*
 * Collects the options of the runs without a terminal, checks that they fit together, and parses
 * their arguments. take_headless_option only records texts and flags while the scan goes on, so
 * most mistakes are noted in the request and reported later. check_headless_request then turns
 * those notes into messages, and read_headless_arguments parses the texts, relying on the check to
 * have refused a missing first plan. A day of several dives is built up through pending_interval,
 * which links a surface interval to the plan that follows it.
 */
#include "driver/headless_options.h"

#include <cstring>

#include "common/printable_text.h"
#include "state/depth_units.h"

namespace {

// Capacity of a command-line word quoted in a message.
constexpr std::size_t QUOTED_WORD_SIZE = 256;

// The argument of a long option given as "--word=ARGUMENT", or null.
const char* attached_argument(const char* word, const char* name)
{
    // The '=' must come straight after the name: "--plan=30:20" gives "30:20". "--plan=" gives an
    // empty text, which is not null.
    const std::size_t length = std::strlen(name);
    if (std::strncmp(word, name, length) == 0 && word[length] == '=')
        return word + length + 1;
    return nullptr;
}

bool names(const char* word, const char* name)
{
    return std::strcmp(word, name) == 0 || attached_argument(word, name) != nullptr;
}

// The first mode stays in force. The same mode again only sets a flag, and the first different one
// is kept for the message about two modes.
void choose_mode(HeadlessRequest& request, HeadlessMode mode, const char* word)
{
    if (request.mode == HeadlessMode::none) {
        request.mode = mode;
        request.mode_word = word;
    } else if (request.mode == mode) {
        request.mode_repeated = true;
    } else if (request.second_mode_word == nullptr) {
        request.second_mode_word = word;
    }
}

void next_word(OptionScanner& scanner)
{
    ++scanner.option_index;
    scanner.option_position = 0;
}

// The dive after a --surface-interval.
void add_later_dive(HeadlessRequest& request, const char* plan_text)
{
    // The first dive lives in plan_text and not in this array, so the array takes one dive fewer
    // than the day's limit.
    if (request.later_dive_count == MAX_PLAN_DIVES - 1) {
        request.too_many_dives = true;
    } else {
        LaterDive& dive = request.later_dives[request.later_dive_count++];
        dive.interval_text = request.pending_interval;
        dive.plan_text = plan_text;
    }
    // Cleared even when the dive was dropped, so that a further plan is not taken as the one
    // following this interval.
    request.pending_interval = nullptr;
}

// A --surface-interval stands between two --plans: after a dive, before the
// next.
void take_surface_interval(HeadlessRequest& request, const char* text)
{
    // The first mistake is kept and later intervals are ignored, so the message concerns the
    // earliest problem.
    if (request.interval_refusal != nullptr)
        return;
    // The order matters: a missing value is reported before the position of the option is judged.
    // Nothing ends here; the reason waits for check_headless_request.
    if (text == nullptr)
        request.interval_refusal = "needs a value";
    else if (request.plan_text == nullptr)
        request.interval_refusal = "needs a dive before it (--plan LEGS --surface-interval MINUTES --plan LEGS)";
    else if (request.pending_interval != nullptr)
        request.interval_refusal = "is given twice between two dives";
    else
        request.pending_interval = text;
}

// --contingency's deltas, and the last leg of every dive that D deeper the
// simulator still takes.
bool read_contingency(HeadlessRequest& request, const char* unit, double max_depth, ProgramEnd& end)
{
    char error[PLAN_ERROR_SIZE];
    const bool metric = std::strcmp(unit, "m") == 0;
    if (!parse_contingency(request.contingency_text, metric, request.contingency_deltas, error))
        return fail(end, "decosim: %s %s\n", CONTINGENCY_WORD, error);
    // Index 0 stands for the first dive, held in request.legs, and index d for later_dives[d - 1].
    for (int d = 0; d <= request.later_dive_count; ++d) {
        const PlanLegs& legs = d == 0 ? request.legs : request.later_dives[d - 1].legs;
        // Without this test an empty plan would index the leg before the first.
        if (legs.count == 0)
            continue;
        // With a last leg at 40 and a depth delta of 3, 43 is compared with the limit. Only the
        // last leg is tested, and a depth equal to the limit passes.
        const double deeper = static_cast<double>(legs.leg[legs.count - 1].depth) + request.contingency_deltas.depth;
        if (deeper > max_depth)
            return fail(end, "decosim: %s: the last leg %g %s deeper (%g %s) passes the deepest depth (%g %s)\n",
                        CONTINGENCY_WORD, request.contingency_deltas.depth, unit, deeper, unit, max_depth, unit);
    }
    return true;
}

// Usable only once a mode is chosen, because the message opens with mode_word.
bool refuse(const HeadlessRequest& request, const char* what, ProgramEnd& end)
{
    return fail(end, "decosim: %s %s\n", request.mode_word, what);
}

}  // namespace

bool take_headless_option(const char* word, OptionScanner& scanner, int argc, char* const argv[],
                          HeadlessRequest& request)
{
    if (names(word, PLAN_WORD)) {
        const char* text = attached_argument(word, PLAN_WORD);
        // Legs are required, so the next word is taken whatever it begins with. At the end of the
        // command line the text stays null and is refused later.
        if (text == nullptr && scanner.option_index < argc) {
            text = argv[scanner.option_index];
            next_word(scanner);
        }
        // A waiting interval makes this plan a later dive. It bypasses choose_mode, which would
        // otherwise record the plan as a repeated mode.
        if (request.pending_interval != nullptr)
            add_later_dive(request, text);
        else if (request.mode == HeadlessMode::plan && request.plan_text != nullptr)
            choose_mode(request, HeadlessMode::plan, PLAN_WORD);
        else {
            choose_mode(request, HeadlessMode::plan, PLAN_WORD);
            request.plan_text = text;
        }
        return true;
    }
    if (names(word, SURFACE_INTERVAL_WORD)) {
        const char* text = attached_argument(word, SURFACE_INTERVAL_WORD);
        if (text == nullptr && scanner.option_index < argc) {
            text = argv[scanner.option_index];
            next_word(scanner);
        }
        take_surface_interval(request, text);
        return true;
    }
    if (names(word, CONTINGENCY_WORD)) {
        request.contingency = true;
        request.contingency_text = attached_argument(word, CONTINGENCY_WORD);
        // The deltas are optional, so a following word that begins with '-' is left for the
        // scanner as the next option.
        if (request.contingency_text == nullptr && scanner.option_index < argc
            && argv[scanner.option_index][0] != '-') {
            request.contingency_text = argv[scanner.option_index];
            next_word(scanner);
        }
        return true;
    }
    if (names(word, NDL_TABLE_WORD)) {
        choose_mode(request, HeadlessMode::ndl_table, NDL_TABLE_WORD);
        request.ladder_text = attached_argument(word, NDL_TABLE_WORD);
        // The range is optional too, and a null text later selects the default ladder.
        if (request.ladder_text == nullptr && scanner.option_index < argc && argv[scanner.option_index][0] != '-') {
            request.ladder_text = argv[scanner.option_index];
            next_word(scanner);
        }
        return true;
    }
    // The remaining options take no value and must match exactly, so "--batch=x" falls through to
    // false.
    if (std::strcmp(word, BATCH_WORD) == 0)
        choose_mode(request, HeadlessMode::batch, BATCH_WORD);
    else if (std::strcmp(word, LIST_MODELS_WORD) == 0)
        choose_mode(request, HeadlessMode::list_models, LIST_MODELS_WORD);
    else if (std::strcmp(word, CSV_WORD) == 0)
        request.csv = true;
    else if (std::strcmp(word, READOUTS_WORD) == 0)
        request.readouts = true;
    else
        return false;
    return true;
}

// Returns at the first conflict found, so the general faults of the command line come before the
// needs of the single modes.
bool check_headless_request(const HeadlessRequest& request, const RunState& run, ProgramEnd& end)
{
    if (request.second_mode_word != nullptr)
        return fail(end, "decosim: %s and %s cannot be used together\n", request.mode_word, request.second_mode_word);
    if (request.mode_repeated)
        return refuse(request, "is given twice", end);
    // A stray word is refused here only for a headless mode; the interactive program passes this
    // test.
    if (request.mode != HeadlessMode::none && request.stray_word != nullptr) {
        char quoted[QUOTED_WORD_SIZE];
        return fail(end, "decosim: %s: unexpected word \"%s\" after the options\n", request.mode_word,
                    printable_text(request.stray_word, quoted, sizeof quoted));
    }
    // An interval leaves one of three traces: a completed later dive, one still waiting, or a
    // refusal. Testing all three catches the option in another mode however it was used.
    const bool intervals = request.later_dive_count > 0 || request.pending_interval != nullptr
                           || request.interval_refusal != nullptr;
    if (intervals && request.mode != HeadlessMode::plan)
        return fail(end, "decosim: %s goes with %s\n", SURFACE_INTERVAL_WORD, PLAN_WORD);
    if (request.interval_refusal != nullptr)
        return fail(end, "decosim: %s %s\n", SURFACE_INTERVAL_WORD, request.interval_refusal);
    // An interval still waiting after the scan had no plan behind it, since add_later_dive clears
    // it.
    if (request.pending_interval != nullptr)
        return fail(end, "decosim: %s needs a dive after it (--plan LEGS --surface-interval MINUTES --plan LEGS)\n",
                    SURFACE_INTERVAL_WORD);
    if (request.too_many_dives)
        return fail(end, "decosim: %s: a day takes at most %d dives\n", PLAN_WORD, MAX_PLAN_DIVES);
    if (request.readouts && request.mode != HeadlessMode::plan && request.mode != HeadlessMode::batch
        && request.mode != HeadlessMode::none)
        return fail(end, "decosim: %s goes with %s, %s or the screen\n", READOUTS_WORD, PLAN_WORD, BATCH_WORD);
    if (request.contingency && request.mode != HeadlessMode::plan)
        return fail(end, "decosim: %s goes with %s\n", CONTINGENCY_WORD, PLAN_WORD);
    switch (request.mode) {
    case HeadlessMode::none:
        if (request.csv)
            return fail(end, "decosim: %s goes with %s, %s, %s or %s\n", CSV_WORD, PLAN_WORD, NDL_TABLE_WORD, BATCH_WORD,
                            LIST_MODELS_WORD);
        break;
    case HeadlessMode::plan:
        // Happens when the plan option was the last word of the command line.
        if (request.plan_text == nullptr)
            return refuse(request, "needs the legs: DEPTH:MINUTES[,DEPTH:MINUTES...]", end);
        if (run.profile_in != nullptr)
            return refuse(request, "takes its legs from the command line, not from a profile (-p)", end);
        // The plan already goes to standard output, and a log there would be mixed into it.
        if (request.log_to_standard_output)
            return refuse(request, "writes the plan to standard output: give -l a file name", end);
        break;
    case HeadlessMode::ndl_table:
        if (run.profile_in != nullptr)
            return refuse(request, "replays no profile (-p)", end);
        if (request.log_name != nullptr)
            return refuse(request, "writes no log (-l)", end);
        break;
    case HeadlessMode::batch:
        if (run.profile_in == nullptr)
            return refuse(request, "needs a profile to replay: -p FILE", end);
        break;
    case HeadlessMode::list_models:
        if (request.log_name != nullptr)
            return refuse(request, "writes no log (-l)", end);
        break;
    }
    return true;
}

// Call it after check_headless_request, which ensures that plan_text is set in plan mode. Modes
// other than the plan and the table have nothing to parse and return true.
bool read_headless_arguments(HeadlessRequest& request, const RunState& run, ProgramEnd& end)
{
    // The limit is converted to the display unit because the legs and the range are typed in that
    // unit.
    const double max_depth = static_cast<double>(MAX_DEPTH_FT) * run.units.factor;
    if (request.mode == HeadlessMode::plan) {
        char error[PLAN_ERROR_SIZE];
        if (!parse_plan_legs(request.plan_text, max_depth, request.legs, error))
            return fail(end, "decosim: %s: %s\n", PLAN_WORD, error);
        for (int d = 0; d < request.later_dive_count; ++d) {
            LaterDive& dive = request.later_dives[d];
            if (!parse_surface_interval(dive.interval_text, dive.interval_min, error))
                return fail(end, "decosim: %s %s\n", SURFACE_INTERVAL_WORD, error);
            // The first plan was checked for null earlier, but a later dive's text can still be
            // null here and must be caught before parsing. Dives are numbered from 1 with the
            // first outside the array, so index 0 is dive 2.
            if (dive.plan_text == nullptr)
                return fail(end, "decosim: %s needs the legs of dive %d: DEPTH:MINUTES[,DEPTH:MINUTES...]\n",
                            PLAN_WORD, d + 2);
            if (!parse_plan_legs(dive.plan_text, max_depth, dive.legs, error))
                return fail(end, "decosim: %s (dive %d): %s\n", PLAN_WORD, d + 2, error);
        }
        // Runs after the loop because it needs the last leg of each dive already parsed.
        if (request.contingency && !read_contingency(request, run.units.name, max_depth, end))
            return false;
    } else if (request.mode == HeadlessMode::ndl_table) {
        char error[LADDER_ERROR_SIZE];
        if (request.ladder_text == nullptr)
            request.ladder = default_ladder(run.units.factor);
        else if (!parse_depth_ladder(request.ladder_text, max_depth, request.ladder, error))
            return fail(end, "decosim: %s: %s\n", NDL_TABLE_WORD, error);
    }
    return true;
}
