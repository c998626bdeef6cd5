#include "common/leg_length.h"

#include <cmath>

#include "common/whole_numbers.h"

double truncate_near_whole(double quotient)
{
    const double magnitude = std::fabs(quotient);
    const double whole_above = std::ceil(magnitude);
    const double allowed_gap = std::fmax(NEAR_WHOLE_MIN_GAP, NEAR_WHOLE_SHARE * whole_above);
    const double whole = whole_above - magnitude < allowed_gap ? whole_above : std::trunc(magnitude);
    return std::copysign(whole, quotient);
}

int16_t leg_samples(double minutes, float sample_period)
{
    return saturate_to_int16(truncate_near_whole(minutes / sample_period), 0, MAX_LEG_SAMPLES);
}
