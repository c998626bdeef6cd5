// The travels of a plan at its rates: down at the descent rate; up at the
// ascent rate in force, which changes at the depths of the ascent bands
// (--ascent-rate 9,3@6: 9 a minute, then 3 a minute from 6 up). A travel up
// that crosses a depth where the rate changes is a stretch per band, the
// depth changing linearly in each, its minutes the sum of theirs; any other
// travel is one stretch, its minutes those of its one rate.
#pragma once

#include "model/planner_settings.h"
#include "model/tissue_ramps.h"

// Most stretches of one travel: one per band, and the one below them.
constexpr int MAX_TRAVEL_STRETCHES = MAX_ASCENT_BANDS + 1;

struct TravelStretch {
    double from_depth = 0.0;  // depth units
    double to_depth = 0.0;    // depth units
    double minutes = 0.0;
    double rate = 0.0;  // depth units a minute; 0: instant
};

struct TravelStretches {
    TravelStretch stretch[MAX_TRAVEL_STRETCHES];
    int count = 0;
};

// The stretches of the travel from from_depth to to_depth at the rates of
// settings, in the order they are travelled.
void split_travel(const PlannerSettings& settings, double from_depth, double to_depth, TravelStretches& stretches);

// The stretches of a travel that lasts minutes (a segment of a plan): those
// of split_travel, their minutes scaled to add up to minutes; a travel of one
// stretch is that stretch over minutes, as it stands.
void split_timed_travel(const PlannerSettings& settings, double from_depth, double to_depth, double minutes,
                        TravelStretches& stretches);

// The minutes of stretches, added in their order.
double stretches_minutes(const TravelStretches& stretches);

// Minutes of the travel from from_depth to to_depth at the rates of
// settings: the sum of its stretches' minutes, in their order.
double travel_minutes_at_rates(const PlannerSettings& settings, double from_depth, double to_depth);

// Moves tissues through the travel from from_depth to to_depth at the rates
// of work's settings, stretch by stretch (with work's shares when it keeps
// them); returns its minutes, as travel_minutes_at_rates gives them.
double travel_at_rates(const TissueWork& work, PlannerTissues& tissues, double from_depth, double to_depth);

// The stretches an up travel of settings can take beyond the first: one for
// each band.
inline int extra_travel_stretches(const PlannerSettings& settings)
{
    return settings.ascent_band_count;
}
