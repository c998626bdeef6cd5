#include "common/leg_length.h"

#include <cmath>

double truncate_near_whole(double quotient)
{
    const double magnitude = std::fabs(quotient);
    const double whole_above = std::ceil(magnitude);
    const double allowed_gap = std::fmax(NEAR_WHOLE_MIN_GAP, NEAR_WHOLE_SHARE * whole_above);
    const double whole = whole_above - magnitude < allowed_gap ? whole_above : std::trunc(magnitude);
    return std::copysign(whole, quotient);
}
