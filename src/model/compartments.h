// The tissue compartments: the table loaded from the model file, the
// per-sample nitrogen update and the loading fraction shown by the log and the
// percent bar graph.
//
// Units throughout the model: depth in feet of sea water (fsw), pressure in
// fsw absolute, time in minutes. Stored values are single precision; the
// arithmetic is carried out in double precision and stored back as float.
#pragma once

#include <array>
#include <cstdint>

#include "model/breathing_gas.h"  // inspired_pressure: the gas breathed, air by default
#include "model/surface_air.h"

// Capacity of the compartment table.
constexpr int MAX_COMPARTMENTS = 24;
// Rise of the tolerated nitrogen pressure per foot of depth, fsw per ft, of a
// compartment whose model file gives no slope.
constexpr float DEFAULT_M_VALUE_SLOPE = 1.0f;

// MAX_COMPARTMENTS slopes of DEFAULT_M_VALUE_SLOPE.
constexpr std::array<float, MAX_COMPARTMENTS> default_slopes()
{
    std::array<float, MAX_COMPARTMENTS> slopes {};
    for (float& slope : slopes)
        slope = DEFAULT_M_VALUE_SLOPE;
    return slopes;
}

// One instance for the whole run: parallel arrays, compartment i is the i-th
// pair of the model file (screens and files number them from 1).
struct CompartmentTable {
    float half_time[MAX_COMPARTMENTS] = {};  // minutes
    float m_value[MAX_COMPARTMENTS] = {};    // surface M-value, fsw absolute
    // Tolerated pressure gained per foot of depth, fsw per ft: compartment i
    // tolerates m_value + m_value_slope x d fsw absolute at d ft.
    std::array<float, MAX_COMPARTMENTS> m_value_slope = default_slopes();
    float uptake_factor[MAX_COMPARTMENTS] = {};  // share of the gap closed per sample, 0..1
    float n2_pressure[MAX_COMPARTMENTS] = {};    // current nitrogen pressure, fsw absolute
    int16_t compartment_count = 0;               // entries loaded, 0..MAX_COMPARTMENTS
    // The pressure of a compartment saturated at the surface, from which the
    // loading is measured, fsw absolute: SURFACE_N2, or under a planner's
    // conventions the saturation with water vapour and the surface pressure.
    double surface_n2_fsw = SURFACE_N2;
    // On the VPM-B bubble model the bars and the log's percent count each
    // compartment's loading against allowance_fsw (the gas tension its
    // nuclei allow at the present depth, fsw absolute) in place of its
    // M-value.
    bool bubble_allowance = false;
    float allowance_fsw[MAX_COMPARTMENTS] = {};
};

// The pressure compartment i's bar and logged percent count as its
// allowance: its M-value, or on the bubble model allowance_fsw[i].
inline float shown_allowance(const CompartmentTable& table, int i)
{
    return table.bubble_allowance ? table.allowance_fsw[i] : table.m_value[i];
}

// Sets all MAX_COMPARTMENTS pressure slots to SURFACE_N2 (the loaded ones and
// the spare ones alike).
void saturate_at_surface(CompartmentTable& table);

// Pressure compartment i tolerates at depth_ft feet, fsw absolute: its M-value
// raised by its slope for every foot of depth.
double tolerated_pressure(const CompartmentTable& table, int i, double depth_ft);

// Share of the gap to the inspired pressure that a compartment of half_time
// minutes closes in one sample of sample_period minutes.
float uptake_factor_for(float sample_period, float half_time);

// A compartment's pressure after one sample at the inspired pressure
// inspired_n2, closing uptake_factor of the gap (fsw absolute). The one update
// formula of the model: the dive and the ascent's simulation both use it.
inline float pressure_after_sample(float n2_pressure, float inspired_n2, float uptake_factor)
{
    const double pressure = n2_pressure;
    const double gap = static_cast<double>(inspired_n2) - pressure;
    return static_cast<float>(pressure + gap * uptake_factor);
}

// Moves every loaded compartment one sample towards inspired_n2 (fsw absolute).
void update_compartments(CompartmentTable& table, float inspired_n2);

// Loading of compartment i above surface saturation as a fraction of its
// margin (its allowance - surface_n2_fsw): 0 at surface saturation, 1 at
// the M-value (on the bubble model, at the tension its nuclei allow).
double m_value_fraction(const CompartmentTable& table, int16_t i);
