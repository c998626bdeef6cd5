// Pressures in bar and in feet of sea water (fsw), and the pressure of a
// column of water. The model computes in fsw absolute with 1 atm = 33 fsw =
// 1.01325 bar; these are the only conversions between the two.
#pragma once

#include "model/compartments.h"

// The standard atmosphere, bar: FSW_PER_ATM fsw.
constexpr double SEA_LEVEL_BAR = 1.01325;
// Standard gravity over 100: the bar per metre of water of a density of 1 kg/l.
constexpr double BAR_PER_METRE_PER_KG_PER_L = 0.0980665;
constexpr double METRES_PER_FOOT = 0.3048;

// Water densities, kg/l: sea water, fresh water, and the EN 13319 figure that
// dive computers use.
constexpr double SALT_WATER_KG_PER_L = 1.030;
constexpr double FRESH_WATER_KG_PER_L = 1.000;
constexpr double EN13319_WATER_KG_PER_L = 1.020;

// bar x 33 / 1.01325 (multiplied first, so that 1.01325 bar is 33 fsw exactly).
inline double fsw_from_bar(double bar)
{
    return bar * FSW_PER_ATM / SEA_LEVEL_BAR;
}

// fsw x 1.01325 / 33.
inline double bar_from_fsw(double fsw)
{
    return fsw * SEA_LEVEL_BAR / FSW_PER_ATM;
}

// Pressure of one metre of water of density kg_per_l, fsw.
inline double fsw_per_metre(double kg_per_l)
{
    return fsw_from_bar(kg_per_l * BAR_PER_METRE_PER_KG_PER_L);
}
