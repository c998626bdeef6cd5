// The no-decompression test of a divers' planner (ascend straight to the
// surface at the ascent rates; every compartment tolerates the surface with
// HIGH on arrival) and the NDL searches built on it.
#pragma once

#include <cmath>

#include "model/limits.h"
#include "model/planner_settings.h"
#include "model/tissue_tolerance.h"

// Result of planner_ndl when no bottom time needs decompression.
constexpr int PLANNER_NO_LIMIT = NO_LIMIT;

// The no-decompression test: from depth, ascend straight to the surface at
// the ascent rates in force on the way; true when on arrival every
// compartment tolerates the surface with HIGH. tissues are not changed.
bool passes_no_decompression_test(const CompartmentTable& table, const PlannerSettings& settings,
                                  const PlannerTissues& tissues, double depth);

// The same test for a diver breathing the gas of scale.
bool passes_no_decompression_test_breathing(const CompartmentTable& table, const PlannerSettings& settings,
                                            const PlannerScale& scale, const PlannerTissues& tissues, double depth);

// The same test on work's scale, with work's shares when it keeps them.
bool passes_no_decompression_test_keeping(const TissueWork& work, const PlannerTissues& tissues, double depth);

// The largest whole minute of bottom time at depth, the descent from the
// surface at the descent rate included, after which the no-decompression
// test passes, for a diver who leaves the surface with tissues;
// PLANNER_NO_LIMIT when every bottom time passes, 0 when none does (the
// descent alone, rounded up to a whole minute, is too long).
int planner_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                double depth);

// The NDL of a diver at depth now, breathing the gas of scale: the largest
// whole minute of staying there after which the no-decompression test
// passes; PLANNER_NO_LIMIT when every stay passes, -1 when decompression is
// needed already.
int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth);

// No hint for the searches below: the search runs in full.
constexpr int NO_NDL_HINT = -2;

// planner_ndl_staying on work's scale with work's shares, its search
// started from hint (the figure of a moment before, or NO_NDL_HINT): when
// staying hint minutes passes the test and hint + 1 fails (or hint - 1
// passes and hint fails), that is the figure, with no search; otherwise the
// search runs in full. With a test that, once failing, fails for every
// longer stay, the figure is planner_ndl_staying's whatever the hint.
int planner_ndl_staying(const TissueWork& work, const PlannerTissues& tissues, double depth, int hint);

// The NDL of a row of depth for a diver at from_depth now, breathing the gas
// of work's scale, counted from now: the travel there at the rates of its
// direction, then the longest whole-minute stay after which the
// no-decompression test passes; PLANNER_NO_LIMIT when every stay passes, -1
// when decompression is needed on arrival (a travel of a fraction of a
// minute counts as the whole minute it runs into). From the surface with the
// bottom gas it is planner_ndl's figure; with no travel,
// planner_ndl_staying's. The stretches keep work's shares when it keeps
// them, and the search starts from hint, as the planner_ndl_staying above.
int planner_ndl_after_travel(const TissueWork& work, const PlannerTissues& tissues, double from_depth, double depth,
                             int hint = NO_NDL_HINT);

// The longest stay a search tries: at PLANNER_NO_LIMIT every stay passes.
constexpr double LONGEST_STAY_MIN = PLANNER_NO_LIMIT - 1;

// The search of the NDLs over a model's test: the largest whole minute t
// from ceil(elapsed_min) on for which passes(t) (staying until t, then the
// model's test of the ascent); PLANNER_NO_LIMIT when saturated_passes()
// (tissues saturated at the depth, the most any stay loads, pass), -1 when
// the first whole minute does not pass. With a hint of a moment before
// (NO_NDL_HINT: none), the stays hint and hint + 1 are tried first, or
// hint - 1 and hint: a passing stay followed by a failing one is the figure
// the search finds when the test, once failing, fails for every longer
// stay; otherwise the search runs in full, doubling the step until a stay
// fails, then halving the gap.
template <typename Passes, typename SaturatedPasses>
int longest_stay_passing(const Passes& passes, const SaturatedPasses& saturated_passes, double elapsed_min, int hint)
{
    const double first = std::ceil(elapsed_min);
    if (!passes(first))
        return -1;
    if (saturated_passes())
        return PLANNER_NO_LIMIT;
    const double hinted = hint;
    if (hinted >= first && hinted + 1.0 <= LONGEST_STAY_MIN) {
        if (hinted == first || passes(hinted)) {
            if (!passes(hinted + 1.0))
                return hint;
        } else if (hinted - 1.0 >= first && (hinted - 1.0 == first || passes(hinted - 1.0))) {
            return hint - 1;
        }
    }
    // The stay passing is first + passing; double the step until it fails,
    // then halve the gap.
    double passing = first;
    double failing = first + 1.0;
    while (passes(failing)) {
        passing = failing;
        if (failing >= LONGEST_STAY_MIN)
            return PLANNER_NO_LIMIT;
        failing = std::fmin(LONGEST_STAY_MIN, first + 2.0 * (failing - first));
    }
    while (failing - passing > 1.0) {
        const double middle = std::floor((passing + failing) / 2.0);
        (passes(middle) ? passing : failing) = middle;
    }
    return static_cast<int>(passing);
}
