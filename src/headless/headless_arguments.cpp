#include "headless/headless_arguments.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/decimal_number.h"
#include "common/printable_text.h"

namespace {

constexpr char LEG_SEPARATOR = ',';
constexpr char DEPTH_MINUTES_SEPARATOR = ':';
// Capacity of one leg's text in an error message.
constexpr int LEG_TEXT_SIZE = 64;

// One leg's text in a list of legs: where it starts, its length, and its
// number in the list (from 1).
struct LegText {
    const char* text;
    std::size_t length;
    int number;
};

bool leg_error(char (&error)[PLAN_ERROR_SIZE], const LegText& leg, const char* what)
{
    char quoted[LEG_TEXT_SIZE + 1];
    printable_text(leg.text, leg.length < LEG_TEXT_SIZE ? leg.length : LEG_TEXT_SIZE, quoted, sizeof quoted);
    std::snprintf(error, sizeof error, "leg %d \"%s\" %s", leg.number, quoted, what);
    return false;
}

bool parse_leg(const LegText& leg_text, double max_depth, PlanLeg& leg, char (&error)[PLAN_ERROR_SIZE])
{
    const char* const text = leg_text.text;
    const std::size_t length = leg_text.length;
    const char* colon = static_cast<const char*>(std::memchr(text, DEPTH_MINUTES_SEPARATOR, length));
    double depth = 0.0;
    double minutes = 0.0;
    if (colon == nullptr || !read_decimal_number(text, static_cast<std::size_t>(colon - text), depth)
        || !read_decimal_number(colon + 1, length - static_cast<std::size_t>(colon - text) - 1, minutes))
        return leg_error(error, leg_text, "is not DEPTH:MINUTES (two numbers)");
    if (depth < 0.0 || depth > max_depth)
        return leg_error(error, leg_text, "has a depth outside 0 to the deepest depth taken");
    if (minutes < 0.0)
        return leg_error(error, leg_text, "has a negative duration");
    leg.depth = static_cast<float>(depth);
    leg.minutes = minutes;
    return true;
}

constexpr char RANGE_SEPARATOR = ':';
// Characters of a range quoted in an error message.
constexpr std::size_t LADDER_TEXT_SHOWN = 60;
// A quotient this close below a whole number counts as that number when the
// rows of a ladder are counted (0.1 steps from 10 to 11 are 11 rows).
constexpr double ROW_COUNT_TOLERANCE = 1e-9;

// Reads the next number of "FROM:TO:STEP" up to the separator or the end;
// moves text past it.
bool read_field(const char*& text, bool last, double& value)
{
    const char* separator = last ? nullptr : std::strchr(text, RANGE_SEPARATOR);
    if (!last && separator == nullptr)
        return false;
    const std::size_t length = last ? std::strlen(text) : static_cast<std::size_t>(separator - text);
    if (!read_decimal_number(text, length, value))
        return false;
    text = last ? text + length : separator + 1;
    return true;
}

bool ladder_error(char (&error)[LADDER_ERROR_SIZE], const char* text, const char* what)
{
    char quoted[LADDER_TEXT_SHOWN + 1];
    const std::size_t length = std::strlen(text);
    printable_text(text, length < LADDER_TEXT_SHOWN ? length : LADDER_TEXT_SHOWN, quoted, sizeof quoted);
    std::snprintf(error, sizeof error, "\"%s\" %s", quoted, what);
    return false;
}

}  // namespace

bool parse_plan_legs(const char* text, double max_depth, PlanLegs& legs, char (&error)[PLAN_ERROR_SIZE])
{
    legs.count = 0;
    const char* start = text;
    for (int number = 1;; ++number) {
        const char* comma = std::strchr(start, LEG_SEPARATOR);
        const std::size_t length = comma != nullptr ? static_cast<std::size_t>(comma - start) : std::strlen(start);
        if (legs.count == MAX_PLAN_LEGS) {
            std::snprintf(error, sizeof error, "more than %d legs", MAX_PLAN_LEGS);
            return false;
        }
        if (!parse_leg({start, length, number}, max_depth, legs.leg[legs.count], error))
            return false;
        ++legs.count;
        if (comma == nullptr)
            return true;
        start = comma + 1;
    }
}

bool parse_depth_ladder(const char* text, double max_depth, DepthLadder& ladder, char (&error)[LADDER_ERROR_SIZE])
{
    const char* rest = text;
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;
    if (!read_field(rest, false, from) || !read_field(rest, false, to) || !read_field(rest, true, step))
        return ladder_error(error, text, "is not FROM:TO:STEP (three numbers)");
    if (from < 0.0 || to > max_depth)
        return ladder_error(error, text, "reaches outside 0 to the deepest depth taken");
    if (from > to)
        return ladder_error(error, text, "is empty: FROM is deeper than TO");
    if (!(step > 0.0))
        return ladder_error(error, text, "has a STEP that is not positive");
    if (step < MIN_LADDER_STEP)
        return ladder_error(error, text, "has a STEP finer than the depths shown (0.0001)");
    const double rows = std::floor((to - from) / step + ROW_COUNT_TOLERANCE) + 1.0;
    if (!(rows <= MAX_LADDER_ROWS)) {
        static_assert(MAX_LADDER_ROWS == 10000, "the reason below names this limit");
        return ladder_error(error, text, "gives more than 10000 depths");
    }
    ladder = {from, to, step, static_cast<int>(rows)};
    return true;
}

bool parse_contingency(const char* text, bool metric, ContingencyDeltas& deltas, char (&error)[PLAN_ERROR_SIZE])
{
    const double max_depth = metric ? MAX_CONTINGENCY_DEPTH_M : MAX_CONTINGENCY_DEPTH_FT;
    deltas.depth = metric ? DEFAULT_CONTINGENCY_DEPTH_M : DEFAULT_CONTINGENCY_DEPTH_FT;
    deltas.minutes = DEFAULT_CONTINGENCY_MIN;
    if (text == nullptr)
        return true;
    const char* colon = std::strchr(text, ':');
    if (colon != nullptr && read_decimal_number(text, static_cast<std::size_t>(colon - text), deltas.depth)
        && read_decimal_number(colon + 1, deltas.minutes) && deltas.depth > 0.0 && deltas.depth <= max_depth
        && deltas.minutes > 0.0 && deltas.minutes <= MAX_CONTINGENCY_MIN)
        return true;
    char quoted[PLAN_ERROR_SIZE / 2];
    std::snprintf(error, sizeof error, "%s: expected D:M, D above 0 and at most %g %s, M above 0 and at most %g min",
                  printable_text(text, quoted, sizeof quoted), max_depth, metric ? "m" : "ft", MAX_CONTINGENCY_MIN);
    return false;
}

bool parse_surface_interval(const char* text, double& minutes, char (&error)[PLAN_ERROR_SIZE])
{
    if (read_decimal_number(text, minutes) && minutes >= MIN_SURFACE_INTERVAL_MIN
        && minutes <= MAX_SURFACE_INTERVAL_MIN)
        return true;
    char quoted[PLAN_ERROR_SIZE / 2];
    std::snprintf(error, sizeof error, "%s: the interval must be a number of minutes from %g to %g",
                  printable_text(text, quoted, sizeof quoted), MIN_SURFACE_INTERVAL_MIN, MAX_SURFACE_INTERVAL_MIN);
    return false;
}
