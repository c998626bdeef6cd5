// What a plan's gas figures are worked out from: the cylinder of each gas,
// the breathing rates, the minimum gas rule, the turn pressure rule and the
// system the figures are shown in. model/gas_plan.h works them out.
#pragma once

// Conversions of the imperial figures: litres in a cubic foot, psi in a bar.
constexpr double LITRES_PER_CUBIC_FOOT = 28.3168;
constexpr double PSI_PER_BAR = 14.5038;

// Surface consumption, litres a minute: on the legs and on the ascent
// (Subsurface's defaults).
constexpr double DEFAULT_BOTTOM_SAC_L_PER_MIN = 20.0;
constexpr double DEFAULT_DECO_SAC_L_PER_MIN = 17.0;
// Minimum gas: the SAC factor (stress, and two divers breathing one supply)
// and the minutes of solving a problem at the bottom (Subsurface's defaults).
constexpr double DEFAULT_MIN_GAS_FACTOR = 4.0;
constexpr double DEFAULT_PROBLEM_SOLVING_MIN = 4.0;
// A cylinder should end a dive with at least this much, bar.
constexpr double END_PRESSURE_FLOOR_BAR = 10.0;

// Most cylinders: one for the bottom gas and for each decompression gas
// (1 + MAX_DECO_GASES; checked where both are known).
constexpr int MAX_CYLINDERS = 6;

// The system the cylinders and the SAC are given in, and the results shown in.
enum class GasUnits {
    metric,    // litres and bar
    imperial,  // cubic feet and psi
};

enum class TurnRule {
    halves,  // turn when half the gas above the minimum gas is breathed
    thirds,  // turn when a third of it is breathed
};

struct Cylinder {
    bool present = false;    // false: the gas is planned without gas figures
    double volume_l = 0.0;   // water volume, litres
    double start_bar = 0.0;  // gauge pressure at the start of the dive, bar
    // Imperial: the rated volume, cubic feet, as the diver names the cylinder.
    double rated_cuft = 0.0;
};

struct GasPlanSettings {
    // Indexed as the plan indexes its gases: 0 the bottom gas, k the
    // decompression gas k.
    Cylinder cylinder[MAX_CYLINDERS];
    int cylinder_count = 0;  // cylinders given, skipped ones (--cylinder -) included; 0: no gas planned
    double bottom_sac_l_per_min = DEFAULT_BOTTOM_SAC_L_PER_MIN;
    double deco_sac_l_per_min = DEFAULT_DECO_SAC_L_PER_MIN;
    double min_gas_factor = DEFAULT_MIN_GAS_FACTOR;
    double problem_solving_min = DEFAULT_PROBLEM_SOLVING_MIN;
    TurnRule turn = TurnRule::halves;
    GasUnits units = GasUnits::metric;
    bool real_gas = false;  // litres and bar with the compressibility of the gas, not the ideal law
};
