// The plan of a dive or of an ascent on the model the settings choose: the
// M-value model with its gradient factors, or the VPM-B bubble model, which
// also carries each compartment's nuclei from one plan to the next.
#pragma once

#include "model/planner.h"

// plan_dive on the settings' model; nuclei, the nuclei the dive starts with
// on the bubble model (null: fresh ones).
bool plan_dive_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerLeg* legs,
                        int leg_count, const PlannerTissues& start, const BubbleNuclei* nuclei, DivePlan& plan);

// plan_ascent on the settings' model for the diver now (their nuclei and
// minutes into the dive on the bubble model), keeping shares where given.
bool plan_ascent_on_model(const CompartmentTable& table, const PlannerSettings& settings, const DiverNow& now,
                          DivePlan& plan, ShareCache* shares = nullptr);

// The NDL of a diver who leaves the surface with tissues and nuclei for
// depth, on the settings' model: planner_ndl, or vpm_b_ndl.
int ndl_on_model(const CompartmentTable& table, const PlannerSettings& settings, const PlannerTissues& tissues,
                 const BubbleNuclei& nuclei, double depth);

// The NDL of the diver now, breathing the gas of work's scale, for depth,
// on the settings' model: planner_ndl_after_travel's figure with work's
// shares and hint, or vpm_b_ndl_after_travel's.
int ndl_after_travel_on_model(const TissueWork& work, const DiverNow& now, double depth, int hint);

// The ceiling shown for a diver with tissues on work's scale, depth units, on
// the settings' model: the deepest depth the tissues tolerate with LOW, or
// on the bubble model the first stop of ascent, the bubble model's ascent
// from here (0 without decompression).
double shown_ceiling_on_model(const TissueWork& work, const PlannerTissues& tissues, const DivePlan& ascent);

// The NDL of the diver staying at their depth now, on the settings' model:
// planner_ndl_staying's figure with work's shares and hint, or the bubble
// model's.
int ndl_staying_on_model(const TissueWork& work, const DiverNow& now, int hint);

// What the bars and the log's percent count each compartment's loading
// against, into table: the M-values, or on the bubble model the tension the
// nuclei of dive allow at ambient_fsw.
void show_allowances_on_model(const PlannerSettings& settings, const BubbleDive& dive, const PlannerTissues& tissues,
                              double ambient_fsw, CompartmentTable& table);

// The ceiling a diver at depth with tissues on work's scale who owes
// decompression is judged against: with the gradient factor of the dive's
// first stop first_stop, or on the bubble model shown_ceiling, the first
// stop of its ascent from here.
double judged_ceiling_on_model(const TissueWork& work, const PlannerTissues& tissues, double depth, double first_stop,
                               double shown_ceiling);
