// Oxygen exposure of a plan: the central nervous system (CNS) toxicity
// clock, as a percentage of the NOAA single-exposure limits, and the
// whole-body (pulmonary) oxygen tolerance units (OTU). Partial pressures in
// atmospheres, times in minutes.
#pragma once

// Below this oxygen partial pressure a gas is hypoxic: too little oxygen to
// breathe safely, atm.
constexpr double HYPOXIC_PPO2_ATM = 0.16;
// No CNS and no OTU accrue at or below this oxygen partial pressure, atm.
constexpr double OXYGEN_TOXICITY_FLOOR_ATM = 0.5;
// The highest partial pressure of the NOAA table, atm: above it the CNS
// clock runs at its limit, and the exposure is flagged.
constexpr double CNS_TABLE_TOP_ATM = 1.6;
// Longest step over which a changing partial pressure is taken at its
// middle value, minutes (6 seconds).
constexpr double OXYGEN_STEP_MIN = 0.1;

// The NOAA single-exposure limit at ppo2_atm, minutes: linear in minutes
// between the table's points (0.6 720, 0.7 570, 0.8 450, 0.9 360, 1.0 300,
// 1.1 240, 1.2 210, 1.3 180, 1.4 150, 1.5 120, 1.6 45), the 0.6 limit from
// 0.5 to 0.6 and the 1.6 limit above 1.6; 0 (no limit) at or below 0.5.
double cns_limit_min(double ppo2_atm);

// CNS percent a minute at ppo2_atm: 100 / limit, 0 at or below 0.5.
double cns_percent_per_min(double ppo2_atm);

// OTU a minute at ppo2_atm: ((ppO2 - 0.5) / 0.5)^0.83, 0 at or below 0.5.
double otu_per_min(double ppo2_atm);

// The CNS clock's warning levels, percent (a caution, then the limit), and
// the OTU of a run beyond which divers' planners warn.
constexpr double CNS_CAUTION_PERCENT = 80.0;
constexpr double CNS_LIMIT_PERCENT = 100.0;
constexpr double OTU_DAY_LIMIT = 300.0;

// Half-time of the CNS clock at the surface, minutes.
constexpr double CNS_SURFACE_HALF_TIME_MIN = 90.0;

// The exposure added up over a plan.
struct OxygenDose {
    double cns_percent = 0.0;
    double otu = 0.0;
    double highest_ppo2_atm = 0.0;
    bool beyond_cns_table = false;  // some minute above CNS_TABLE_TOP_ATM
};

// Adds minutes during which the partial pressure runs linearly from
// start_ppo2_atm to end_ppo2_atm: a constant one at once, a changing one in
// equal steps of at most OXYGEN_STEP_MIN, each at its middle value.
void add_oxygen_exposure(OxygenDose& dose, double start_ppo2_atm, double end_ppo2_atm, double minutes);

// Minutes at the surface on air: the CNS clock decays with its half-time,
// the OTU stay.
void decay_at_surface(OxygenDose& dose, double minutes);
