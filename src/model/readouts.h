// What a dive computer shows of the tissues beside the ceiling, for the
// M-value models: GF99, how far the most loaded compartment has gone from
// the ambient pressure towards its M-value (at a gradient factor of 100 %),
// and the surface GF, the same at the surface pressure. Definitions as
// dive-deco and Subsurface use them: for each compartment
//     (tissue inert-gas pressure - P) / (M(P) - P) x 100,
// M(P) = a + P/b with a and b weighted by the compartment's nitrogen and
// helium (the same line as M0 + slope x depth), P the ambient pressure; the
// readout is the largest over the compartments, 0 when none is
// supersaturated.
#pragma once

#include "model/compartments.h"
#include "model/pressure_scale.h"
#include "model/tissue_tolerance.h"

struct Readouts {
    double gf99_percent = 0.0;
    double surface_gf_percent = 0.0;
};

// The gradient of the tissues at the ambient pressure ambient_fsw, percent
// (0 when no compartment is supersaturated).
double gradient_percent(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                        double ambient_fsw);

// GF99 at depth (depth units of scale) and the surface GF, for the planner's
// tissues.
Readouts tissue_readouts(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                         double depth);

// The same for the classic kernel's compartments at depth_ft feet, on its
// scale: the ambient pressure depth + 33 fsw, the M-value M0 + slope x depth.
Readouts classic_readouts(const CompartmentTable& table, float depth_ft);
