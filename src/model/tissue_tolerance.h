// What the tissues of a divers' planner tolerate: the M-value line of each
// compartment (M0 + slope x depth, Bühlmann's a + P/b, with helium a and b
// weighted by the compartment's two gases), the gradient factors between
// LOW and HIGH, and the ceilings they give.
#pragma once

#include "model/compartments.h"
#include "model/gradient_factors.h"
#include "model/tissue_ramps.h"

// LOW and HIGH as fractions.
double low_fraction(const GradientFactors& factors);
double high_fraction(const GradientFactors& factors);

// The inert gas of compartment i: nitrogen and helium.
double inert_pressure(const PlannerTissues& tissues, int i);

// Whether a compartment's pressure is over the pressure it tolerates, both
// compared as stored, in single precision, as every other judgment of the
// model compares them.
bool over_tolerated(double pressure, double tolerated);

// Pressure compartment i tolerates at ambient_fsw with gradient factor g (a
// fraction): ambient + g x (M - ambient), M = M-value + slope x (ambient -
// 33 fsw), which at any surface pressure is Buhlmann's a + P/b.
double planner_tolerated_fsw(const CompartmentTable& table, int i, double ambient_fsw, double g);

// The same for compartment i of tissues, whose nitrogen and helium weight
// Buhlmann's a and b: a = (a_N2 p_N2 + a_He p_He) / (p_N2 + p_He), likewise
// b, M = a + P/b. Without helium in the compartment it is
// planner_tolerated_fsw to the bit.
double tissue_tolerated_fsw(const CompartmentTable& table, const PlannerScale& scale, const PlannerTissues& tissues,
                            int i, double ambient_fsw, double g);

// The gradient factor (a fraction) at depth for a first stop at first_stop:
// LOW there and deeper, HIGH at the surface, linear in depth between; HIGH
// when first_stop is 0.
double planner_gradient_factor(const GradientFactors& factors, double depth, double first_stop);

// The deepest depth (depth units, not rounded; 0 or less: none) at which
// some compartment of tissues tolerates the ambient pressure with LOW.
double planner_ceiling(const CompartmentTable& table, const PlannerSettings& settings, const PlannerScale& scale,
                       const PlannerTissues& tissues);

// Loading of compartment i above surface_n2_fsw as a fraction of its margin
// to what it tolerates at the surface (its M-value there, with helium
// weighted): 0 at surface_n2_fsw, 1 at that M-value.
double planner_loading_fraction(const CompartmentTable& table, const PlannerScale& scale,
                                const PlannerTissues& tissues, double surface_n2_fsw, int i);

// The ceiling (depth units) of the moment for a diver at depth: the deepest
// depth some compartment of tissues tolerates, on work's scale, with the
// gradient factor of depth for an ascent whose first stop is first_stop
// (LOW there and deeper, HIGH at the surface), as a plan judges a leg that
// rises above it.
double planner_ceiling_for_first_stop(const TissueWork& work, const PlannerTissues& tissues, double depth,
                                      double first_stop);

