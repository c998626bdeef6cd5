// How a plan is worked out: the surface, the water, the water vapour, the
// travel rates, the stops, the gas and the gradient factors. The defaults are
// the simulator's own conventions (sea level, 1 ft of depth = 1 fsw, no water
// vapour, instant moves, stops every 5 ft down to 5 ft, no least stop);
// divers_planner_settings gives the set the open dive planners use.
#pragma once

#include "model/ascent.h"
#include "model/breathing_gas.h"
#include "model/gas_plan_settings.h"
#include "model/gradient_factors.h"
#include "model/model_constants.h"
#include "model/pressure_units.h"
#include "model/vpm_b_settings.h"

// Range of a surface pressure, bar.
constexpr double MIN_SURFACE_PRESSURE_BAR = 0.5;
constexpr double MAX_SURFACE_PRESSURE_BAR = 1.1;
// Highest altitude a surface pressure is worked out for, metres.
constexpr double MAX_ALTITUDE_M = 6000.0;

// The divers' planner set: water vapour at 37 degrees C, bar; rates in metres
// and in feet a minute; the stop grid and the last stop in metres and feet;
// the least minutes at each stop.
constexpr double PLANNER_WATER_VAPOUR_BAR = 0.0627;
constexpr double PLANNER_ASCENT_M_PER_MIN = 10.0;
constexpr double PLANNER_DESCENT_M_PER_MIN = 20.0;
constexpr double PLANNER_ASCENT_FT_PER_MIN = 30.0;
constexpr double PLANNER_DESCENT_FT_PER_MIN = 60.0;
constexpr double PLANNER_STOP_STEP_M = 3.0;
constexpr double PLANNER_STOP_STEP_FT = 10.0;
constexpr double PLANNER_MIN_STOP_MIN = 1.0;

// Most decompression gases a plan carries besides its bottom gas.
constexpr int MAX_DECO_GASES = 5;
// The oxygen partial pressure limit of the decompression gases, atm, unless
// --deco-ppo2 sets it.
constexpr double DEFAULT_DECO_PPO2_ATM = 1.6;

// The equivalent narcotic depth limit: the default in metres and in feet, and
// the range a user may set in each.
constexpr double DEFAULT_END_LIMIT_M = 30.0;
constexpr double DEFAULT_END_LIMIT_FT = 100.0;
constexpr double MIN_END_LIMIT_M = 1.0;
constexpr double MAX_END_LIMIT_M = 100.0;
constexpr double MIN_END_LIMIT_FT = 3.0;
constexpr double MAX_END_LIMIT_FT = 330.0;

// The longest safety stop, minutes, and the deepest: 10 m, or 30 ft.
constexpr double MAX_SAFETY_STOP_MIN = 10.0;
constexpr double MAX_SAFETY_STOP_M = 10.0;
constexpr double MAX_SAFETY_STOP_FT = 30.0;

// The longest stay at a gas switch, minutes.
constexpr double MAX_SWITCH_STOP_MIN = 10.0;

// The END limit of a depth unit (metres per unit): 30 m, or 100 ft.
double default_end_limit(double depth_unit_m);

// The gas density limit, g/l: the level Anthony and Mitchell recommend
// (Anthony G, Mitchell SJ, "Respiratory physiology of rebreather diving",
// Rebreather Forum 3, 2016), and the range a user may set.
constexpr double DEFAULT_DENSITY_LIMIT_G_PER_L = 5.2;
constexpr double MIN_DENSITY_LIMIT_G_PER_L = 1.0;
constexpr double MAX_DENSITY_LIMIT_G_PER_L = 10.0;

// The END limit of a depth unit (metres per unit): 30 m, or 100 ft.
double default_end_limit(double depth_unit_m);

// Most depths at which the ascent rate changes (--ascent-rate R,R2@D2,...).
constexpr int MAX_ASCENT_BANDS = 7;

// A rate of the ascent from a depth up: from from_depth to the depth of the
// next band, or to the surface from the shallowest.
struct AscentBand {
    double rate = 0.0;        // depth units a minute
    double from_depth = 0.0;  // depth units
};

// A decompression gas and the depth (depth units) from which the ascent may
// breathe it.
struct DecoGas {
    BreathingGas gas;
    double switch_depth = 0.0;
};

struct PlannerSettings {
    double surface_pressure_bar = SEA_LEVEL_BAR;  // ambient pressure at the surface
    double water_vapour_bar = 0.0;                // in the lungs: inspired = fraction x (ambient - this)
    // Nitrogen fraction of the air the tissues are saturated with at the
    // surface (the model's surface-n2 line).
    double surface_n2_fraction = N2_FRACTION;
    // Density of the water, kg/l; 0 keeps the simulator's own scale, on which
    // 1 ft of depth is 1 fsw (and 1 m is 1 / 0.3048 fsw).
    double water_density_kg_per_l = 0.0;
    // Metres in one unit of every depth and rate of these settings and of the
    // plan: 1 for metres, METRES_PER_FOOT for feet.
    double depth_unit_m = METRES_PER_FOOT;
    double ascent_rate = 0.0;   // depth units a minute; 0: moves up are instant
    // The slower rates of the shallower water, from the deepest band to the
    // shallowest (their depths decreasing): a band's rate holds from its
    // depth up; ascent_rate holds below the first (none: everywhere).
    AscentBand ascent_band[MAX_ASCENT_BANDS];
    int ascent_band_count = 0;
    double descent_rate = 0.0;  // depth units a minute; 0: moves down are instant
    double stop_step = STOP_SPACING;  // depth units between stops
    double last_stop = STOP_SPACING;  // depth units, a multiple of stop_step
    double min_stop_min = 0.0;        // least minutes at every stop from the first on
    BreathingGas gas;                 // the bottom gas: breathed from leaving the surface, and up to a switch
    GradientFactors gradient;
    // The model's helium coefficients (present false: a nitrogen-only model).
    HeliumCoefficients helium;
    // The decompression gases, in the order given; the ascent switches to
    // the richest one allowed at its depth.
    DecoGas deco_gas[MAX_DECO_GASES];
    int deco_gas_count = 0;
    // The limits of the warnings of a divers' planner: the equivalent
    // narcotic depth (depth units; model_planner_settings and
    // divers_planner_settings set 30 m or 100 ft), whether oxygen counts as
    // narcotic in it, and the density of the gas breathed, g/l.
    double end_limit = 0.0;
    bool oxygen_narcotic = true;
    double density_limit_g_per_l = DEFAULT_DENSITY_LIMIT_G_PER_L;
    // The cylinders and breathing rates of the plan's gas figures; no
    // cylinder: none are shown.
    GasPlanSettings gas_plan;
    // GF99 and the surface GF at the end of every segment of a plan
    // (--readouts).
    bool readouts = false;
    // A safety stop (--safety-stop MINUTES@DEPTH), taken on an ascent that
    // needs no stop; 0 minutes: none. Depth in the settings' unit.
    double safety_stop_min = 0.0;
    double safety_stop_depth = 0.0;
    // A row "switch" where the gas changes, staying switch_stop_min minutes
    // there on the new gas (--switch-stop MINUTES; 0: the row alone).
    bool switch_rows = false;
    double switch_stop_min = 0.0;
    // The ascent worked out on the VPM-B bubble model in place of the
    // gradient factors (--vpm-b CONSERVATISM).
    VpmBSettings vpm_b;
};

// The rate up through water whose deeper end is deeper_depth (depth units):
// the rate of the shallowest band whose depth is at or below it, else the
// ascent rate; depth units a minute.
double ascent_rate_at(const PlannerSettings& settings, double deeper_depth);

// Index of the gas of a plan: 0 the bottom gas, k the decompression gas
// deco_gas[k - 1], SURFACE_AIR_GAS the air breathed at the surface.
constexpr int SURFACE_AIR_GAS = -1;
const BreathingGas& plan_gas(const PlannerSettings& settings, int index);

// The pressure scale an operating depth is worked out on: the run's own,
// as planner_scale gives it.
struct OperatingScale {
    double surface_fsw = FSW_PER_ATM;  // ambient pressure at the surface, fsw absolute
    double fsw_per_depth_unit = 1.0;   // fsw of one unit of depth
};

// The depth (depth units, not rounded) at which a gas of oxygen_percent
// reaches limit_atm on scale, its oxygen partial pressure there being fO2 x
// ambient / 33 fsw: (33 x limit / fO2 - surface) / fsw per unit. At or
// below 0 when the gas passes the limit at the surface already.
double exact_operating_depth(double oxygen_percent, double limit_atm, const OperatingScale& scale);

// The maximum operating depth: exact_operating_depth rounded down to a
// multiple of stop_step, 0 at the least.
double maximum_operating_depth(double oxygen_percent, double limit_atm, const OperatingScale& scale,
                               double stop_step);

// The simulator's own conventions with the model's water vapour and surface
// nitrogen fraction, depths in the unit of depth_unit_m.
PlannerSettings model_planner_settings(const ModelConstants& model, double depth_unit_m);

// The set of the open dive planners: water vapour 0.0627 bar, sea level,
// EN 13319 water, ascent 10 m/min and descent 20 m/min with stops every 3 m
// down to 3 m (30 and 60 ft/min with 10 ft stops when depth_unit_m is
// METRES_PER_FOOT), at least one minute each; the model's surface nitrogen
// fraction.
PlannerSettings divers_planner_settings(const ModelConstants& model, double depth_unit_m);

// Ambient pressure at altitude_m metres above sea level, bar, by the
// barometric formula of the standard atmosphere (troposphere):
//     P = 1.01325 x (1 - 2.25577e-5 x h)^5.25588.
double surface_pressure_at_altitude_bar(double altitude_m);
