// The steps a plan is made of, shared by the plans of every model that
// stops on the run's grid: a segment recorded, a travel at the rate of its
// direction, a gas switch, the stop above a depth, the legs of a dive and an
// ascent that needs no stop.
#pragma once

#include "model/plan_gases.h"
#include "model/planner.h"

// Appends a segment and adds its minutes to the run time, with the readouts
// at its end when the settings ask for them; false when the plan is full.
bool plan_add_segment(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing,
                      DivePlan& plan, PlanSegmentKind kind, double start_depth, double depth, double minutes);

// Ascends from depth to to_depth at the ascent rate, switching where the
// ascent passes a switch depth; every stretch is a segment of kind, the last
// one of last_kind.
bool plan_ascend_switching(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                           DivePlan& plan, double depth, double to_depth, PlanSegmentKind kind,
                           PlanSegmentKind last_kind);

// Switches to gas at depth, with the settings' switch row and its minutes.
bool plan_take_switch(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                      DivePlan& plan, double depth, int gas);

// The stop above depth on the settings' grid; the surface from the last stop
// up.
double plan_next_stop_above(const PlannerSettings& settings, double depth);

// The legs of a dive on the bottom gas, as plan_dive takes them; depth is
// where they leave the diver. False when a leg is shorter than its travel or
// there are too many legs.
bool plan_dive_legs(const CompartmentTable& table, const PlannerSettings& settings, const Breathing& breathing,
                    const PlannerLeg* legs, int leg_count, DivePlan& plan, double& depth);

// An ascent that needs no stop, with the settings' safety stop.
bool plan_no_stop_ascent(const CompartmentTable& table, const PlannerSettings& settings, Breathing& breathing,
                         DivePlan& plan, double depth);

// A plan emptied to start from tissues.
void plan_start(DivePlan& plan, const PlannerTissues& tissues);
