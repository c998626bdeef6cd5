/*
 * Turns a change of depth into stretches of constant rate and moves tissues through them. The
 * minutes of a travel, its timed form and the move itself all start from the stretches that
 * split_travel lists, so they agree on where the rate changes. The stretches join end to end and
 * must be gone through in order, as each starts from the tissue pressures the one before it left.
 */
#include "model/travel_rates.h"

#include <cmath>

namespace {

// Does not check the array bound: split_travel resets count first and ends its loop at
// MAX_TRAVEL_STRETCHES.
void add_stretch(TravelStretches& stretches, double from_depth, double to_depth, double rate)
{
    TravelStretch& stretch = stretches.stretch[stretches.count++];
    stretch.from_depth = from_depth;
    stretch.to_depth = to_depth;
    stretch.rate = rate;
    stretch.minutes = travel_minutes(std::fabs(to_depth - from_depth), rate);
}

// The next depth above depth, and deeper than to_depth, at which the rate
// up changes from rate; to_depth when there is none.
double next_rate_change(const PlannerSettings& settings, double depth, double to_depth, double rate)
{
    // The first band that fits wins, so this is the nearest change only when the bands are listed
    // from deep to shallow.
    for (int k = 0; k < settings.ascent_band_count; ++k) {
        const AscentBand& band = settings.ascent_band[k];
        if (band.from_depth < depth && band.from_depth > to_depth && band.rate != rate)
            return band.from_depth;
    }
    return to_depth;
}

}  // namespace

void split_travel(const PlannerSettings& settings, double from_depth, double to_depth, TravelStretches& stretches)
{
    stretches.count = 0;
    if (to_depth > from_depth) {
        add_stretch(stretches, from_depth, to_depth, settings.descent_rate);
        return;
    }
    double depth = from_depth;
    // The body runs once even between equal depths, so a stay still gets a stretch. With 9 a
    // minute, then 3 from 6 up, 30 to 0 becomes 24 / 9 = 2.67 minutes and 6 / 3 = 2 minutes.
    do {
        const double rate = ascent_rate_at(settings, depth);
        const double end = next_rate_change(settings, depth, to_depth, rate);
        add_stretch(stretches, depth, end, rate);
        depth = end;
    } while (depth > to_depth && stretches.count < MAX_TRAVEL_STRETCHES);
}

void split_timed_travel(const PlannerSettings& settings, double from_depth, double to_depth, double minutes,
                        TravelStretches& stretches)
{
    split_travel(settings, from_depth, to_depth, stretches);
    if (stretches.count == 1) {
        stretches.stretch[0].minutes = minutes;
        return;
    }
    const double travelled_min = stretches_minutes(stretches);
    if (!(travelled_min > 0.0))
        return;
    // Stretches of 2.67 and 2 minutes made to last 7 are both multiplied by 1.5, giving 4 and 3.
    for (int s = 0; s < stretches.count; ++s)
        stretches.stretch[s].minutes *= minutes / travelled_min;
}

double stretches_minutes(const TravelStretches& stretches)
{
    double minutes = 0.0;
    for (int s = 0; s < stretches.count; ++s)
        minutes += stretches.stretch[s].minutes;
    return minutes;
}

double travel_minutes_at_rates(const PlannerSettings& settings, double from_depth, double to_depth)
{
    TravelStretches stretches;
    split_travel(settings, from_depth, to_depth, stretches);
    return stretches_minutes(stretches);
}

double travel_at_rates(const TissueWork& work, PlannerTissues& tissues, double from_depth, double to_depth)
{
    TravelStretches stretches;
    split_travel(work.settings, from_depth, to_depth, stretches);
    for (int s = 0; s < stretches.count; ++s) {
        const TravelStretch& stretch = stretches.stretch[s];
        travel_keeping(work, tissues, stretch.from_depth, stretch.to_depth, stretch.minutes);
    }
    return stretches_minutes(stretches);
}
