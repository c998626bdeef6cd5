// The gas of a plan: the cylinders the diver carries, one for each gas of the
// plan (the bottom gas first, then each decompression gas), how much each
// segment breathes from its gas's cylinder, and what is left, the minimum gas
// and the turn pressure.
//
// Gas is counted in litres at the surface (1 bar, the ideal gas law: a
// cylinder of V litres at P bar gauge holds V x P litres). A segment breathes
//     SAC x its mean ambient pressure (bar, on the plan's pressure scale) x
//     its minutes,
// a linear travel at the pressure of its mid-depth (a travel up whose rate
// changes on the way, each stretch at its own). The legs breathe at the
// bottom SAC, the ascent from its first row on at the deco SAC; a stretch at
// the surface (a leg at 0, a surface interval) breathes air, from no
// cylinder. Subsurface counts the same figure in atm (1 atm = 1.01325 bar),
// so its litres are 1.3 % fewer than these.
//
// Minimum gas, Subsurface's rule for the bottom gas:
//     factor x (problem-solving minutes x bottom SAC x ambient bar at the end
//     of the last leg + the bottom gas the ascent breathes, at the deco SAC,
//     up to its first switch);
// and ours for each decompression gas: factor / 2 x what the ascent breathes
// from it (a buddy's share).
//
// The turn pressure of the bottom gas's cylinder: start - (start - minimum
// gas) / 2 by halves, / 3 by thirds.
//
// With the real-gas law the litres a cylinder of V litres holds at P bar
// gauge are V x (Pa / Z(Pa) - Ps / Z(Ps)), Pa = P + Ps absolute, Ps = 1.01325
// bar, Z the compressibility factor of its gas at CYLINDER_KELVIN: each of
// oxygen, nitrogen and helium by the Beattie-Bridgeman equation of state,
//     P = R T / v^2 x (1 - c / (v T^3)) x (v + B0 (1 - b / v))
//         - A0 (1 - a / v) / v^2,
// with Beattie and Bridgeman's constants (1928), the mix by Amagat's law of
// additive volumes, Z = sum of fraction x Z of the gas at the same pressure
// and temperature. What is left is the pressure that holds what was not
// breathed. Subsurface fits Z with cubic virial polynomials of the pressure
// for the same three gases at 300 K (core/gas-model.cpp, from Perry's
// Chemical Engineers' Handbook); at 300 K the two agree within 0.3 % for air,
// EAN50, oxygen and Tx18/45 up to 232 bar.
#pragma once

#include "model/breathing_gas.h"
#include "model/gas_plan_settings.h"

// The temperature of the gas in a cylinder, kelvin: 20 degrees C.
constexpr double CYLINDER_KELVIN = 293.15;

// The compressibility factor Z = P v / (R T) of gas at absolute_bar and
// kelvin, as the real-gas law above works it out.
double compressibility_factor(const BreathingGas& gas, double absolute_bar, double kelvin);

// The litres (at the surface) a cylinder of volume_l holds of gas at
// gauge_bar, by the real-gas law.
double real_gas_litres(double volume_l, const BreathingGas& gas, double gauge_bar);

// The gauge pressure, bar, at which that cylinder holds litres of gas.
double real_gas_pressure_bar(double volume_l, const BreathingGas& gas, double litres);

// Whether any gas of the plan has a cylinder.
bool plans_gas(const GasPlanSettings& settings);

// Water volume, litres, of a cylinder rated at rated_cuft cubic feet of gas
// at rated_psi: rated litres / rated bar (80 cuft at 3000 psi: 10.95 l).
double water_volume_from_rating_l(double rated_cuft, double rated_psi);

// What the plan leaves in one cylinder, and why it warns.
struct CylinderUse {
    double start_l = 0.0;  // litres in it at the start
    double used_l = 0.0;   // litres breathed from it
    double used_bar = 0.0;
    double left_bar = 0.0;      // at the surface; 0 when emptied
    double legs_end_bar = 0.0;  // left at the end of the last leg; 0 when emptied by then
    double min_gas_l = 0.0;
    double min_gas_bar = 0.0;
    bool has_turn = false;  // the bottom gas's cylinder only
    double turn_bar = 0.0;
    bool emptied = false;        // the plan breathes more than it holds
    bool below_min_gas = false;  // what is left is below its minimum gas
    bool below_turn = false;     // below the turn pressure at the end of the last leg
    bool below_floor = false;    // below END_PRESSURE_FLOOR_BAR at the end
};

struct GasPlan {
    CylinderUse cylinder[MAX_CYLINDERS];  // indexed as GasPlanSettings::cylinder
};

struct DivePlan;
struct PlanSegment;
struct PlannerSettings;

// Whether segment belongs to the legs: it ends by legs_end_min, the run time
// at the end of the last leg.
bool on_the_legs(const PlanSegment& segment, double legs_end_min);

// Mean ambient pressure of segment, bar: the pressure at its mid-depth.
double segment_mean_ambient_bar(const PlannerSettings& settings, const PlanSegment& segment);

// Litres a segment of a plan breathes at sac_l_per_min from its gas's
// cylinder; 0 at the surface. A travel up across a depth where the ascent
// rate changes breathes stretch by stretch, each at its own mid-depth.
double segment_gas_l(const PlannerSettings& settings, const PlanSegment& segment, double sac_l_per_min);

// The same for a segment over which the depth changes linearly, whatever
// the rates (a sample's piece of the dive): at its mid-depth.
double linear_segment_gas_l(const PlannerSettings& settings, const PlanSegment& segment, double sac_l_per_min);

// The same at the SAC of its place in the plan (the legs end at legs_end_min).
double planned_segment_gas_l(const PlannerSettings& settings, const GasPlanSettings& gas, const PlanSegment& segment,
                             double legs_end_min);

// The litres (at the surface) cylinder c of gas holds of mix at gauge_bar,
// and the gauge pressure, bar, at which it holds litres: by the ideal law, or
// with gas.real_gas by the real-gas law.
double cylinder_litres(const GasPlanSettings& gas, int c, const BreathingGas& mix, double gauge_bar);
double cylinder_bar_holding(const GasPlanSettings& gas, int c, const BreathingGas& mix, double litres);

// The minimum gas of cylinder c, litres, by the rules above, for plan
// (whose legs end at legs_end_min; the ascent is every segment after them),
// the problem solved at problem_depth (depth units).
double minimum_gas_l(const PlannerSettings& settings, const GasPlanSettings& gas, const DivePlan& plan,
                     double legs_end_min, double problem_depth, int c);

// Works out every cylinder's use over plan, whose legs end at legs_end_min.
void plan_gas_use(const PlannerSettings& settings, const GasPlanSettings& gas, const DivePlan& plan,
                  double legs_end_min, GasPlan& result);

// The rounding of what is shown: a whole number of steps, up (what is used,
// the minimum gas, the turn pressure) or down (what is left). A value within a
// millionth of a step of a whole number of steps is that number.
double rounded_up(double value, double step);
double rounded_down(double value, double step);
