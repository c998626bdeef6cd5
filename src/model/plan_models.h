// The plan of a dive or of an ascent on the model the settings choose: the
// M-value model with its gradient factors, or the VPM-B bubble model, which
// also carries each compartment's nuclei from one plan to the next.
#pragma once

#include "model/planner.h"

// plan_dive on the settings' model; nuclei, the nuclei the dive starts with
// on the bubble model (null: fresh ones).
bool plan_dive_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs,
                        int leg_count, const PlannerTissues& start, const BubbleNuclei* nuclei, DivePlan& plan);

// plan_ascent on the settings' model for a diver dive_time_min minutes into
// the dive with nuclei (null: fresh ones), keeping shares where given.
bool plan_ascent_on_model(const CompartmentTable& table, const PlannerSettings& settings,
                          const PlannerTissues& tissues, const BubbleNuclei* nuclei, double dive_time_min,
                          double depth, int gas, DivePlan& plan, ShareCache* shares = nullptr);

// The NDL of a diver who leaves the surface with tissues and nuclei for
// depth, on the settings' model: planner_ndl, or vpm_b_ndl.
int ndl_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 const BubbleNuclei& nuclei, double depth);
