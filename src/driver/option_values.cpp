#include "driver/option_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/decimal_number.h"
#include "driver/pace.h"
#include "model/model_file.h"

namespace {

struct UnitShorthand {
    const char* name;
    float factor;  // display units per foot
};

static_assert(MAX_SAMPLE_PERIOD_MIN == 1000.0, "the reason below names this limit");
static_assert(MAX_UNIT_FACTOR == 1e6, "the reason below names this limit");
static_assert(MIN_PACE_RATE == 0.001f && MAX_PACE_RATE == 1e6f, "the reason below names these limits");
constexpr const char* PACE_RANGE_REASON = "the pace must be a number of samples a second from 0.001 to 1000000";

constexpr UnitShorthand UNIT_SHORTHANDS[] = {
    {"m", METRE_UNITS_PER_FOOT},
    {"ft", FEET_PER_FOOT},
};

void set_unit_name(DepthUnits& units, const char* name, int length)
{
    std::snprintf(units.name, sizeof units.name, "%.*s", length < MAX_UNIT_NAME ? length : MAX_UNIT_NAME, name);
}

}  // namespace

const char* read_sample_period(const char* argument, float& period_min)
{
    double value = 0.0;
    if (!read_decimal_number(argument, value) || !std::isfinite(value) || value < 0.0)
        return "the sample period must be a positive number of minutes";
    const float stored = static_cast<float>(value);
    if (stored == 0.0f && value != 0.0)
        return "the sample period rounds to 0 minutes";
    if (value > MAX_SAMPLE_PERIOD_MIN)
        return "the sample period must not exceed 1000 minutes";
    period_min = stored;
    return nullptr;
}

const char* read_units(const char* argument, DepthUnits& units)
{
    const char* colon = std::strchr(argument, ':');
    if (colon == nullptr) {
        for (const UnitShorthand& shorthand : UNIT_SHORTHANDS) {
            if (std::strcmp(argument, shorthand.name) == 0) {
                set_unit_name(units, shorthand.name, static_cast<int>(std::strlen(shorthand.name)));
                units.factor = shorthand.factor;
                return nullptr;
            }
        }
        return "expected <name>:<factor>, or m or ft alone";
    }
    double factor = 0.0;
    if (!read_decimal_number(colon + 1, factor))
        return "the unit factor must be a positive number";
    set_unit_name(units, argument, static_cast<int>(colon - argument));
    units.factor = static_cast<float>(factor);
    return nullptr;
}

const char* unit_factor_error(float factor)
{
    if (!std::isfinite(factor) || !(factor > 0.0f))
        return "the unit factor must be a positive number";
    if (factor > MAX_UNIT_FACTOR)
        return "the unit factor must not exceed 1000000";
    return nullptr;
}

const char* read_pace_rate(const char* argument, float& rate)
{
    double value = 0.0;
    if (!read_decimal_number(argument, value))
        return PACE_RANGE_REASON;
    const float stored = static_cast<float>(value);
    if (!(stored >= MIN_PACE_RATE && stored <= MAX_PACE_RATE))
        return PACE_RANGE_REASON;
    rate = stored;
    return nullptr;
}
