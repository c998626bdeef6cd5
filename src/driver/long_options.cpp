/*
 * Finds which known long option a mistyped word probably means, so that a message can hint at it.
 * One search measures the edit distance from the word's name to every entry of KNOWN_LONG_OPTIONS
 * and keeps the nearest; the other looks for an exact match of a name given with one dash. Both
 * cut the word at its '=' first and return pointers into the table, which the caller need not
 * free.
 */
#include "driver/long_options.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "driver/gas_options.h"
#include "driver/planner_options.h"
#include "headless/headless_modes.h"

const char* const KNOWN_LONG_OPTIONS[] = {
    "--help",         "--version",        PLAN_WORD,         NDL_TABLE_WORD,        BATCH_WORD,    CSV_WORD,
    LIST_MODELS_WORD, PLANNER_WORD,       WATER_VAPOUR_WORD, SURFACE_PRESSURE_WORD, ALTITUDE_WORD, WATER_WORD,
    ASCENT_RATE_WORD, DESCENT_RATE_WORD,  STOP_STEP_WORD,    LAST_STOP_WORD,        GAS_WORD,      DECO_PPO2_WORD,
    END_LIMIT_WORD,   DENSITY_LIMIT_WORD, END_OXYGEN_WORD,   SAFETY_STOP_WORD, SWITCH_STOP_WORD, VPM_B_WORD, CYLINDER_WORD,         SAC_WORD,      MIN_GAS_WORD,
    TURN_WORD,        REAL_GAS_WORD,      READOUTS_WORD,
    SURFACE_INTERVAL_WORD, CONTINGENCY_WORD,
};
const std::size_t KNOWN_LONG_OPTION_COUNT = std::size(KNOWN_LONG_OPTIONS);

namespace {

// Characters of a word compared; a longer one is no typing slip of a known
// option.
constexpr std::size_t MAX_COMPARED = 64;

// The length of a word's option name: up to its '=', when it has one.
std::size_t name_length(const char* word)
{
    return std::strcspn(word, "=");
}

// Edits from a (length m) to b (length n), with swaps of neighbours.
int edit_distance(const char* a, std::size_t m, const char* b, std::size_t n)
{
    // Three rows are enough because a swap looks back two rows at most. Both m and n must be at
    // most MAX_COMPARED, or the writes run past a row.
    int row[3][MAX_COMPARED + 1];  // the rows for i - 2, i - 1 and i
    for (std::size_t j = 0; j <= n; ++j)
        row[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= m; ++i) {
        int* const before_last = row[(i + 1) % 3];
        int* const last = row[(i + 2) % 3];
        int* const now = row[i % 3];
        now[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= n; ++j) {
            const int substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            now[j] = std::min({last[j] + 1, now[j - 1] + 1, substitution});
            // A swap of neighbours costs 1 here instead of two substitutions: "--ndl-tabel" is 1
            // edit from "--ndl-table". The test i > 1 also keeps before_last from being read
            // before it has been filled.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                now[j] = std::min(now[j], before_last[j - 2] + 1);
        }
    }
    return row[m % 3][n];
}

}  // namespace

const char* nearest_long_option(const char* word)
{
    const std::size_t length = name_length(word);
    if (length > MAX_COMPARED)
        return nullptr;
    const char* nearest = nullptr;
    // Starting one above the limit makes a word 3 edits away lose the strict comparison below, so
    // null is returned.
    int fewest = MAX_SUGGESTION_EDITS + 1;
    for (const char* known : KNOWN_LONG_OPTIONS) {
        const int edits = edit_distance(word, length, known, std::strlen(known));
        if (edits < fewest) {
            fewest = edits;
            nearest = known;
        }
    }
    return nearest;
}

const char* long_option_with_one_dash(const char* word)
{
    if (word == nullptr || word[0] != '-' || word[1] == '-' || word[1] == '\0')
        return nullptr;
    const std::size_t length = name_length(word + 1);
    for (const char* known : KNOWN_LONG_OPTIONS)
        if (std::strlen(known + 2) == length && std::strncmp(word + 1, known + 2, length) == 0)
            return known;
    return nullptr;
}
