// The display unit of depths: depth in display units = depth_ft x factor.
#pragma once

#include <cmath>

// Capacity of a unit name, characters (the field holds one more byte).
constexpr int MAX_UNIT_NAME = 15;

// Deepest depth the simulator takes, feet either side of the surface: larger
// depths (typed, replayed or reached with the depth keys) are held at it.
constexpr float MAX_DEPTH_FT = 10000.0f;

struct DepthUnits {
    char name[MAX_UNIT_NAME + 1] = "ft";
    float factor = 1.0f;  // display units per foot
};

// A depth in feet held to +-MAX_DEPTH_FT; a value that is not a number gives
// the surface.
inline float clamp_depth_ft(double depth_ft)
{
    if (std::isnan(depth_ft))
        return 0.0f;
    return static_cast<float>(std::fmax(-MAX_DEPTH_FT, std::fmin(depth_ft, MAX_DEPTH_FT)));
}

// A depth in display units converted to feet, held to +-MAX_DEPTH_FT; a value
// that is not a number gives the surface.
inline float depth_to_feet(double depth, float factor)
{
    return clamp_depth_ft(depth / factor);
}
