#include "model/plan_models.h"

#include "model/vpm_b_plan.h"

#include <cmath>

namespace {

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
    BubbleNuclei fresh;
    return plan_vpm_b_dive(table, settings, legs, leg_count, start, nuclei_or_fresh(settings, start, nuclei, fresh),
                           plan);
}

bool plan_ascent_on_model(const CompartmentTable& table, const PlannerSettings& settings,
                          const PlannerTissues& tissues, const BubbleNuclei* nuclei, double dive_time_min,
                          double depth, int gas, DivePlan& plan, ShareCache* shares)
{
    if (!settings.vpm_b.on)
        return shares != nullptr ? plan_ascent(table, settings, tissues, depth, gas, plan, *shares)
                                 : plan_ascent(table, settings, tissues, depth, gas, plan);
    BubbleNuclei fresh;
    return plan_vpm_b_ascent(table, settings, tissues, nuclei_or_fresh(settings, tissues, nuclei, fresh),
                             dive_time_min, depth, gas, plan);
}

int ndl_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 const BubbleNuclei& nuclei, double depth)
{
    if (!settings.vpm_b.on)
        return planner_ndl(table, settings, tissues, depth);
    return vpm_b_ndl(table, settings, tissues, nuclei, depth);
}

int ndl_after_travel_on_model(const CompartmentTable& table, const PlannerSettings& settings,
                              const PlannerScale& scale, const PlannerTissues& tissues, const BubbleNuclei& nuclei,
                              double dive_time_min, double from_depth, double depth, int gas, ShareCache& shares,
                              int hint)
{
    if (settings.vpm_b.on)
        return vpm_b_ndl_after_travel(table, settings, scale, tissues, nuclei, dive_time_min, from_depth, depth, gas,
                                      hint);
    return planner_ndl_after_travel({table, settings, scale, &shares}, tissues, from_depth, depth, hint);
}

double shown_ceiling_on_model(const CompartmentTable& table, const PlannerSettings& settings,
                              const PlannerScale& scale, const PlannerTissues& tissues, const DivePlan& ascent)
{
    if (settings.vpm_b.on)
        return ascent.decompression ? ascent.first_stop : 0.0;
    return std::fmax(0.0, planner_ceiling(table, settings, scale, tissues));
}

int ndl_staying_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                         const PlannerTissues& tissues, const BubbleNuclei& nuclei, double dive_time_min,
                         double depth, int gas, ShareCache& shares, int hint)
{
    if (settings.vpm_b.on)
        return vpm_b_ndl_after_travel(table, settings, scale, tissues, nuclei, dive_time_min, depth, depth, gas, hint);
    return planner_ndl_staying({table, settings, scale, &shares}, tissues, depth, hint);
}

void show_allowances_on_model(const PlannerSettings& settings, const BubbleDive& dive, const PlannerTissues& tissues,
                              double ambient_fsw, CompartmentTable& table)
{
    table.bubble_allowance = settings.vpm_b.on;
    if (table.bubble_allowance)
        bubble_allowances(dive.nuclei, dive.dive_clock_min, tissues, ambient_fsw, table.allowance_fsw);
}

double judged_ceiling_on_model(const CompartmentTable& table, const PlannerSettings& settings,
                               const PlannerScale& scale, const PlannerTissues& tissues, double depth,
                               double first_stop, double shown_ceiling)
{
    if (settings.vpm_b.on)
        return shown_ceiling;
    return planner_ceiling_for_first_stop({table, settings, scale, nullptr}, tissues, depth, first_stop);
}
