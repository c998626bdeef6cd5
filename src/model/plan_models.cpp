/*
 * Sends each planning question to the M-value planner or the VPM-B planner, as settings.vpm_b.on
 * decides. Both branches answer in the same form, so callers need not know the model, though some
 * arguments matter to only one of them.
 */
#include "model/plan_models.h"

#include "model/vpm_b_plan.h"

#include <cmath>

namespace {

// The returned reference may point into fresh, so the caller must keep fresh alive as long as it
// uses the result.
const BubbleNuclei& nuclei_or_fresh(const PlannerSettings& settings, const PlannerTissues& tissues,
                                    const BubbleNuclei* nuclei, BubbleNuclei& fresh)
{
    if (nuclei != nullptr)
        return *nuclei;
    start_nuclei(settings.vpm_b, tissues.count, fresh);
    return fresh;
}

}  // namespace

bool plan_dive_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs,
                        int leg_count, const PlannerTissues& start, const BubbleNuclei* nuclei, DivePlan& plan)
{
    if (!settings.vpm_b.on)
        return plan_dive(table, settings, legs, leg_count, start, plan);
    // Lives on this stack frame until the plan is made; it is filled only when nuclei is null.
    BubbleNuclei fresh;
    return plan_vpm_b_dive(table, settings, legs, leg_count, start, nuclei_or_fresh(settings, start, nuclei, fresh),
                           plan);
}

bool plan_ascent_on_model(const CompartmentTable& table, const PlannerSettings& settings, const DiverNow& now,
                          DivePlan& plan, ShareCache* shares)
{
    if (!settings.vpm_b.on)
        return plan_ascent(table, settings, now.tissues, now.depth, now.gas, plan, shares);
    // shares goes unused on the bubble model.
    return plan_vpm_b_ascent(table, settings, now, plan);
}

int ndl_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 const BubbleNuclei& nuclei, double depth)
{
    if (!settings.vpm_b.on)
        return planner_ndl(table, settings, tissues, depth);
    return vpm_b_ndl(table, settings, tissues, nuclei, depth);
}

int ndl_after_travel_on_model(const TissueWork& work, const DiverNow& now, double depth, int hint)
{
    if (work.settings.vpm_b.on)
        return vpm_b_ndl_after_travel(work, now, depth, hint);
    return planner_ndl_after_travel(work, now.tissues, now.depth, depth, hint);
}

double shown_ceiling_on_model(const TissueWork& work, const PlannerTissues& tissues, const DivePlan& ascent)
{
    // ascent must already hold the bubble model's plan from the diver's present state, since
    // nothing is computed here; the M-value branch ignores it.
    if (work.settings.vpm_b.on)
        return ascent.decompression ? ascent.first_stop : 0.0;
    // A negative ceiling, meaning the tissues tolerate less than surface pressure, is shown as 0.
    return std::fmax(0.0, planner_ceiling(work.table, work.settings, work.scale, tissues));
}

int ndl_staying_on_model(const TissueWork& work, const DiverNow& now, int hint)
{
    if (work.settings.vpm_b.on)
        return vpm_b_ndl_after_travel(work, now, now.depth, hint);
    return planner_ndl_staying(work, now.tissues, now.depth, hint);
}

void show_allowances_on_model(const PlannerSettings& settings, const BubbleDive& dive, const PlannerTissues& tissues,
                              double ambient_fsw, CompartmentTable& table)
{
    // The flag is rewritten on every call, but allowance_fsw keeps its old values when the flag is
    // false, so check the flag before reading them.
    table.bubble_allowance = settings.vpm_b.on;
    if (table.bubble_allowance)
        bubble_allowances(dive.nuclei, dive.dive_clock_min, tissues, ambient_fsw, table.allowance_fsw);
}

double judged_ceiling_on_model(const TissueWork& work, const PlannerTissues& tissues, double depth, double first_stop,
                               double shown_ceiling)
{
    // Passes back the caller's figure, so shown_ceiling has to be current; tissues, depth and
    // first_stop play no part.
    if (work.settings.vpm_b.on)
        return shown_ceiling;
    return planner_ceiling_for_first_stop(work, tissues, depth, first_stop);
}
