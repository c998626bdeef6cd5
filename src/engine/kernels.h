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
