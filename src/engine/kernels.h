// The two kernels behind DiveKernel (engine/dive_kernel.h), built on the
// sample engine's steps, the leg sources and the run under a planner's
// conventions; and the start of a run on the planner kernel.
#pragma once

#include "engine/dive_kernel.h"
#include "engine/dive_state.h"
#include "model/planner_settings.h"

// Starts dive under a planner's conventions of settings: the planner
// kernel, its tissues saturated at the surface.
void start_planner_kernel(DiveState& dive, const PlannerSettings& settings);

// How a run of samples (the screen, --batch) starts on its kernel, chosen
// once at start-up with the planner options: the classic kernel as every
// run begins, or the planner kernel under settings, its tissues shown and
// breathed from the start (a gas of -x counting as set).
using RunStart = void (*)(DiveState& dive, const PlannerSettings& settings);
void start_classic_run(DiveState& dive, const PlannerSettings& settings);
void start_planner_run(DiveState& dive, const PlannerSettings& settings);
