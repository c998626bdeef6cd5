// What one sample shows that the model works out: the limit at the current
// depth with its ceiling and time to surface, the no-decompression limit at
// every depth of the axis, and the compartment the bar graph marks. Worked
// out first, in one place, then drawn (or written) from this plain record.
#pragma once

#include <cstdint>

#include "model/compartments.h"
#include "model/deco_settings.h"
#include "model/limits.h"
#include "model/readouts.h"
#include "model/sample_warning.h"

// Capacity of the NDL column: the screen's 16-bit row count bounds its rows.
constexpr int MAX_AXIS_ROWS = INT16_MAX;

// The depth axis beside which the NDL column stands.
struct AxisRows {
    int count = 0;            // rows, the surface first; 0 when the screen has none
    float depth_step = 0.0f;  // display units per row
    float factor = 1.0f;      // display units per foot
};

struct SampleView {
    Limit limit;                             // at the current depth
    double ceiling = 0.0;                    // the ceiling shown, display units; 0: none
    double time_to_surface = 0.0;            // minutes; worked out only when limit < 0
    double shown_time_to_surface = 0.0;      // minutes, as the status line gives them (it drops the fraction)
    int axis_row_count = 0;                  // entries of ndl_by_row in use
    int16_t ndl_by_row[MAX_AXIS_ROWS] = {};  // NDL at each axis row's depth, minutes; 0 when decompression
    int16_t leading_compartment = 0;         // governs at the current depth: the bar graph marks it
    // With the readouts shown: GF99 and the surface GF, and the time to
    // surface after 5 more minutes at the present depth on the present gas
    // (minutes; 0 when that needs no decompression), as the status line shows
    // it.
    bool readouts_shown = false;
    Readouts readouts;
    double shown_time_to_surface_plus5 = 0.0;
    // The gas breathed, when the run shows one (-x, or any run of the planner
    // kernel): its name, its oxygen partial pressure at the current depth,
    // atm, and whether each axis row's depth lies beyond its limit.
    bool gas_shown = false;
    BreathingGas shown_gas;
    double ppo2_atm = 0.0;
    bool beyond_operating_depth_by_row[MAX_AXIS_ROWS] = {};
    // The one warning the extension row shows beside the gas (SampleWarning
    // none: no warning).
    SampleWarning warning;
    // The oxygen exposure so far, on the first status line when dose_shown.
    bool dose_shown = false;
    double cns_percent = 0.0;
    double otu = 0.0;
    // The diver is above the ceiling of the moment (decompression omitted):
    // the depth shows in reverse video.
    bool above_ceiling = false;
    // The travel conventions the extension row shows when conventions_shown:
    // the travel rates (0: instant; the ascent rate the one in force from the
    // diver's depth up) and the stop step, display units.
    bool conventions_shown = false;
    double ascent_rate = 0.0;
    double descent_rate = 0.0;
    double stop_step = 0.0;
    // With --cylinder (gauges_shown) the cylinder of the gas breathed, when
    // it has one (cylinder_shown): its number as given (1 the bottom gas's),
    // the pressure left in it and its minimum gas, bar.
    bool gauges_shown = false;
    bool cylinder_shown = false;
    int cylinder_number = 0;
    double cylinder_left_bar = 0.0;
    double cylinder_min_gas_bar = 0.0;
};

// Depth in feet of axis row row_index (0 at the surface).
float axis_row_depth_ft(int row_index, float depth_step, float factor);

// evaluate_limits at the inspired pressure of depth_ft feet (held as float),
// as the NDL column evaluates each of its rows: the NDL in whole minutes,
// NO_LIMIT, or a negative value when decompression would be required there.
// The inspired pressure is that of settings.gas, the evaluation uses
// settings.gradient.
int16_t limit_at_depth(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings);

// The status evaluation of a sample, the first of compute_sample_view:
// evaluate_limits at the current inspired pressure, into view.limit and
// view.ceiling (the whole-foot ceiling in display units, factor of them a
// foot). The max_ceiling it leaves in limits is the one every later
// evaluation of the same sample leaves, so it is all the next sample's
// automatic ascent needs.
void evaluate_current_depth(const CompartmentTable& table, float inspired_n2, LimitState& limits, SampleView& view,
                            const DecoSettings& settings, float factor);

// Works out view for the compartments as they are, at the inspired pressure
// inspired_n2 (fsw absolute). The order of the evaluations is behaviour, since
// each one leaves its max_ceiling and leading_compartment in limits: first the
// current depth, then every axis row from the surface down, then the current
// depth once more, so that the leading compartment describes the present depth
// (or, where none governs there, the deepest row where one did); the time to
// surface starts from the max_ceiling they leave. limits is what the next
// sample's automatic ascent starts from.
//
// settings gives the gas of every axis row's inspired pressure and of the
// stops, and the gradient factors of every evaluation; depth_ft (feet) is the
// current depth, for the oxygen partial pressure.
void compute_sample_view(const CompartmentTable& table, float inspired_n2, const AxisRows& axis, float sample_period,
                         LimitState& limits, SampleView& view, const DecoSettings& settings = DecoSettings {},
                         float depth_ft = 0.0f);

// One row of an NDL table: the NDL at a depth and the compartment that
// governs it.
struct NdlRow {
    int16_t ndl;             // whole minutes; NO_LIMIT: none; 0 where decompression would be required
    int16_t governing = -1;  // compartment index, -1 when none governs (no limit)
};

// The NDL at depth_ft feet for the compartments as they are, evaluated as the
// NDL column evaluates a row (the gas and gradient factors of settings).
NdlRow ndl_row(const CompartmentTable& table, float depth_ft, LimitState& limits, const DecoSettings& settings);
