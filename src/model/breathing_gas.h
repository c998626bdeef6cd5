// The gas breathed below the surface: air, or nitrox (oxygen-enriched air)
// given by its oxygen percentage, with the oxygen partial pressure that must
// not be exceeded. At the surface (depth 0 ft or less) the diver breathes air.
// The planner also takes trimix: oxygen, helium and nitrogen, the helium given
// by its percentage; everywhere else the helium stays 0.
#pragma once

// Oxygen percentage of air; nitrox lies between it and pure oxygen.
constexpr double AIR_OXYGEN_PERCENT = 21.0;
constexpr double MAX_OXYGEN_PERCENT = 100.0;
// Oxygen partial pressure limit, atmospheres: the usual working limit, and the
// range a user may set.
constexpr double DEFAULT_PPO2_LIMIT_ATM = 1.4;
constexpr double MIN_PPO2_LIMIT_ATM = 1.0;
constexpr double MAX_PPO2_LIMIT_ATM = 1.6;
// Least oxygen percentage of a gas given as OXYGEN/HELIUM.
constexpr double MIN_MIXTURE_OXYGEN_PERCENT = 5.0;

struct BreathingGas {
    double oxygen_percent = AIR_OXYGEN_PERCENT;      // of the gas breathed below the surface
    double helium_percent = 0.0;                     // of the gas breathed below the surface
    double ppo2_limit_atm = DEFAULT_PPO2_LIMIT_ATM;  // oxygen partial pressure limit, atmospheres
};

// Whether a gas holds what only the planner breathes: helium, or less
// oxygen than air.
bool needs_planner(const BreathingGas& gas);

// Nitrogen fraction of what the diver breathes at depth_ft feet: the gas below
// the surface, air at depth_ft <= 0. Nitrox of 21 % gives exactly the fraction
// of air (79 / 100 is the same double as 0.79).
double nitrogen_fraction(const BreathingGas& gas, double depth_ft);

// Inspired nitrogen pressure, fsw absolute, at depth_ft feet, breathing gas
// (air unless given): (depth_ft + 33) x its nitrogen fraction there.
double inspired_pressure(double depth_ft, const BreathingGas& gas = BreathingGas {});

// The same at depth_ft feet while breathing what the diver breathes at
// breathing_ft: a stretch that ends at the surface is breathed on the gas of
// the water below it.
double inspired_pressure(double depth_ft, const BreathingGas& gas, double breathing_ft);

// Oxygen partial pressure of the gas at depth_ft feet, atmospheres:
// (depth_ft + 33) / 33 x oxygen_percent / 100.
double oxygen_pressure_atm(const BreathingGas& gas, double depth_ft);

// Whether depth_ft lies beyond the gas's maximum operating depth: its oxygen
// partial pressure there exceeds the limit.
bool beyond_operating_depth(const BreathingGas& gas, double depth_ft);

// Reads "PERCENT" or "PERCENT:LIMIT" (PERCENT 21 to 100, LIMIT 1.0 to 1.6,
// decimals allowed). Returns nullptr and sets gas, or returns what is wrong
// with the text and leaves gas unchanged.
const char* read_gas_setting(const char* text, BreathingGas& gas);

// The forms a gas setting (-x, an "x:" line) takes, as the refusal of a text
// in none of them says. One object in the whole program (an inline
// variable), so that a caller may tell this refusal by its address.
inline constexpr char PERCENT_FORMS[] = "expected PERCENT or PERCENT:LIMIT";
inline constexpr char GAS_FORMS[] = "expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]";

// Reads what read_gas_setting reads, or "OXYGEN/HELIUM" and
// "OXYGEN/HELIUM:LIMIT" (percentages, OXYGEN from 5 to 100, the two adding
// to at most 100): "21/35" is trimix 21/35, "32/0" is EAN32. Returns nullptr
// and sets gas, or returns what is wrong and leaves gas unchanged.
const char* read_mixture_setting(const char* text, BreathingGas& gas);

// Reads what read_mixture_setting reads, and also a PERCENT or
// PERCENT:LIMIT alone with less oxygen than air (from 5) as OXYGEN/0: the
// reading of a gas breathed under a planner's conventions, which breathe
// hypoxic gases. Returns nullptr and sets gas, or returns what is wrong and
// leaves gas unchanged.
const char* read_planner_mixture_setting(const char* text, BreathingGas& gas);

// Whether text is a percentage alone (PERCENT or PERCENT:LIMIT) with less
// oxygen than air: read as the gas without helium by
// read_planner_mixture_setting, refused by read_mixture_setting.
bool is_hypoxic_nitrox_text(const char* text);

// Whether two gases hold the same oxygen and helium (the same make-up).
bool same_make_up(const BreathingGas& one, const BreathingGas& other);

// Whether two gases are the same: the same make-up and the same ppO2 limit.
bool same_gas(const BreathingGas& one, const BreathingGas& other);

// Capacity of a gas name: "Air", "EAN" and the percentage, or "Tx" and the
// two percentages.
constexpr int GAS_NAME_SIZE = 32;

// "Air" for 21 % without helium, else "EAN" and the percentage ("EAN32",
// "EAN32.5"), or with helium "Tx", oxygen and helium ("Tx18/45").
const char* gas_name(char (&text)[GAS_NAME_SIZE], const BreathingGas& gas);
