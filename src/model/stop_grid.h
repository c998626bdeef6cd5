// The grid of decompression stops: every stop depth is a multiple of
// STOP_SPACING feet, and the first stop of a ceiling is the ceiling rounded up
// to the grid. The automatic ascent, the time to surface and the gradient
// factors' first stop all round on it.
#pragma once

#include <cmath>
#include <cstdint>

// Largest ceiling held, whole feet (the 16-bit range).
constexpr int16_t MAX_CEILING_FT = INT16_MAX;

// Distance between two stops, feet; every stop depth is a multiple of it.
constexpr double STOP_SPACING = 5.0;

// A depth within this share of a stop step of a multiple of it lies on the
// stop grid (a divers' planner's grid of any step).
constexpr double GRID_TOLERANCE = 1e-9;

// Depth of the first stop for a ceiling of max_ceiling feet, feet.
inline float first_stop(int16_t max_ceiling)
{
    return static_cast<float>(std::ceil(max_ceiling / STOP_SPACING) * STOP_SPACING);
}
