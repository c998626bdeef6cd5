// Gradient factors (E. Baker, "Clearing up the confusion about deep stops",
// 1998): a compartment is allowed only a share g of the way from the ambient
// pressure to its tolerated pressure,
//
//     T(d, g) = P(d) + g x (M(d) - P(d)),   P(d) = d + 33 fsw absolute,
//
// where M(d) is the compartment's tolerated pressure at d ft (its M-value
// raised by its slope). The no-decompression limit and whether decompression
// is required use HIGH at the surface. The ceiling and the stops use g
// interpolated linearly in depth, from LOW at the dive's first stop to HIGH at
// the surface; the first stop is the deepest one reached in the dive with the
// ceiling worked out with LOW, and deeper than it g stays LOW.
#pragma once

#include <cstdint>

#include "model/compartments.h"

constexpr double MIN_GRADIENT_PERCENT = 1.0;
constexpr double MAX_GRADIENT_PERCENT = 100.0;

struct GradientFactors {
    double low_percent = MAX_GRADIENT_PERCENT;   // at the dive's first stop and deeper
    double high_percent = MAX_GRADIENT_PERCENT;  // at the surface
};

// Whether the factors change anything: both at 100 leave every compartment its
// own tolerated pressure, computed exactly as without them.
bool gradient_factors_in_force(const GradientFactors& factors);

// The factor g (a fraction) at depth_ft feet for the dive's first stop
// first_stop_ft: HIGH at the surface, LOW at the first stop and deeper, linear
// in between; HIGH everywhere while there is no first stop (0).
double gradient_factor_at(const GradientFactors& factors, double depth_ft, float first_stop_ft);

// T(d, g) of compartment i, fsw absolute.
double gradient_tolerated_pressure(const CompartmentTable& table, int i, double depth_ft, double g);

// The pressure compartment i tolerates at the surface with HIGH, as stored:
// its M-value itself when the factors are not in force.
float surface_limit(const CompartmentTable& table, int i, const GradientFactors& factors);

// Whether compartment i at pressure (fsw absolute) tolerates depth_ft with
// factor g; the tolerated pressure is compared as stored, in single precision.
bool tolerates_with_factor(const CompartmentTable& table, int i, float pressure, double depth_ft, double g);

// The first stop, feet, of the compartments at pressures[0..count) with the
// ceiling worked out with LOW alone: the deepest ceiling, rounded up to a
// multiple of the stop spacing; 0 when no compartment exceeds T(0, LOW).
float low_factor_first_stop(const CompartmentTable& table, const float* pressures, const GradientFactors& factors);

// Ceiling of compartment i at pressure (above its surface limit), whole feet
// from 1 up: the shallowest whole foot it tolerates with the factor of that
// depth, for the first stop first_stop_ft (which must be at least the first
// stop of low_factor_first_stop for these pressures).
int16_t gradient_ceiling(const CompartmentTable& table, int i, float pressure, const GradientFactors& factors,
                         float first_stop_ft);

// What read_gradient_setting says of a text not in its form.
inline constexpr char GRADIENT_FORMS[] = "expected LOW:HIGH";

// Reads "LOW:HIGH" (percentages, 1 <= LOW <= HIGH <= 100, decimals allowed).
// Returns nullptr and sets factors, or returns what is wrong with the text and
// leaves factors unchanged.
const char* read_gradient_setting(const char* text, GradientFactors& factors);

// Capacity of the factors as text, "30/85".
constexpr int GRADIENT_TEXT_SIZE = 40;

// "LOW/HIGH" with each percentage as "%g".
const char* gradient_text(char (&text)[GRADIENT_TEXT_SIZE], const GradientFactors& factors);
