// The display unit of depths: depth in display units = depth_ft x factor.
#pragma once

// Capacity of a unit name, characters (the field holds one more byte).
constexpr int MAX_UNIT_NAME = 15;

struct DepthUnits {
    char name[MAX_UNIT_NAME + 1] = "ft";
    float factor = 1.0f;  // display units per foot
};
