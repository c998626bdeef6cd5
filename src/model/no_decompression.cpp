#include "model/no_decompression.h"

#include <algorithm>
#include <cmath>

#include "model/travel_rates.h"

namespace {

// The largest whole minute t (counted from elapsed_min minutes before the
// tissues were at depth) such that staying at depth until t and then
// ascending straight to the surface passes the no-decompression test;
// PLANNER_NO_LIMIT when every stay passes, -1 when the first whole minute
// does not. The stretches keep their shares in work's shares when it keeps
// them. With a hint of a moment before (NO_NDL_HINT: none), the stays hint
// and hint + 1 are tried first, or hint - 1 and hint: a passing stay
// followed by a failing one is the figure the search finds when the test,
// once failing, fails for every longer stay; otherwise the search runs in
// full.
int longest_passing_stay(const TissueWork& work, const PlannerTissues& at_depth, double depth, double elapsed_min,
                         int hint = NO_NDL_HINT)
{
    const auto passes = [&](double minutes) {
        PlannerTissues stayed = at_depth;
        travel_keeping(work, stayed, depth, depth, minutes - elapsed_min);
        return passes_no_decompression_test_keeping(work, stayed, depth);
    };

    // Tissues saturated at the depth are the most any stay loads.
    const PlannerScale& scale = work.scale;
    PlannerTissues saturated = at_depth;
    for (int i = 0; i < saturated.count; ++i) {
        saturated.n2_pressure_fsw[i] = breathed_n2_pressure_fsw(scale, depth);
        saturated.he_pressure_fsw[i] = scale.helium != nullptr ? breathed_he_pressure_fsw(scale, depth) : 0.0;
    }
    const auto saturated_passes = [&] { return passes_no_decompression_test_keeping(work, saturated, depth); };
    return longest_stay_passing(passes, saturated_passes, elapsed_min, hint);
}

}  // namespace

bool passes_no_decompression_test_keeping(const TissueWork& work, const PlannerTissues& tissues, double depth)
{
    PlannerTissues arrived = tissues;
    travel_at_rates(work, arrived, depth, 0.0);
    const double high = high_fraction(work.settings.gradient);
    for (int i = 0; i < arrived.count; ++i)
        if (over_tolerated(inert_pressure(arrived, i),
                           tissue_tolerated_fsw(work.table, work.scale, arrived, i, work.scale.surface_fsw, high)))
            return false;
    return true;
}

bool passes_no_decompression_test(const CompartmentTable& table, const PlannerSettings& settings,
                                  const PlannerTissues& tissues, double depth)
{
    return passes_no_decompression_test_breathing(table, settings, planner_scale(settings), tissues, depth);
}

bool passes_no_decompression_test_breathing(const CompartmentTable& table, const PlannerSettings& settings,
                                            const PlannerScale& scale, const PlannerTissues& tissues, double depth)
{
    return passes_no_decompression_test_keeping({table, settings, scale, nullptr}, tissues, depth);
}

int planner_ndl(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                double depth)
{
    const PlannerScale scale = planner_scale(settings);
    const double descent_min = travel_minutes(depth, settings.descent_rate);
    PlannerTissues descended = tissues;
    travel(table, scale, descended, 0.0, depth, descent_min);
    return std::max(0, longest_passing_stay({table, settings, scale, nullptr}, descended, depth, descent_min));
}

int planner_ndl_staying(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                        const PlannerTissues& tissues, double depth)
{
    return longest_passing_stay({table, settings, scale, nullptr}, tissues, depth, 0.0);
}

int planner_ndl_staying(const TissueWork& work, const PlannerTissues& tissues, double depth, int hint)
{
    return longest_passing_stay(work, tissues, depth, 0.0, hint);
}

int planner_ndl_after_travel(const TissueWork& work, const PlannerTissues& tissues, double from_depth, double depth,
                             int hint)
{
    PlannerTissues arrived = tissues;
    const double travel_min = travel_at_rates(work, arrived, from_depth, depth);
    return longest_passing_stay(work, arrived, depth, travel_min, hint);
}
