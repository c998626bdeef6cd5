#include "model/breathing_gas.h"

#include <cstdio>

#include "model/surface_air.h"
#include "model/setting_text.h"

namespace {
constexpr double PERCENT = 100.0;
}  // namespace

double nitrogen_fraction(const BreathingGas& gas, double depth_ft)
{
    if (depth_ft <= 0.0)
        return N2_FRACTION;
    return (PERCENT - gas.oxygen_percent) / PERCENT;
}

double inspired_pressure(double depth_ft, const BreathingGas& gas)
{
    return (depth_ft + FSW_PER_ATM) * nitrogen_fraction(gas, depth_ft);
}

double oxygen_pressure_atm(const BreathingGas& gas, double depth_ft)
{
    return (depth_ft + FSW_PER_ATM) / FSW_PER_ATM * gas.oxygen_percent / PERCENT;
}

bool beyond_operating_depth(const BreathingGas& gas, double depth_ft)
{
    return depth_ft > 0.0 && oxygen_pressure_atm(gas, depth_ft) > gas.ppo2_limit_atm;
}

const char* read_gas_setting(const char* text, BreathingGas& gas)
{
    SettingNumbers numbers;
    if (!read_setting_numbers(text, numbers))
        return "expected PERCENT or PERCENT:LIMIT";
    if (!(numbers.first >= AIR_OXYGEN_PERCENT && numbers.first <= MAX_OXYGEN_PERCENT))
        return "the oxygen percentage must be from 21 to 100";
    const double limit_atm = numbers.has_second ? numbers.second : DEFAULT_PPO2_LIMIT_ATM;
    if (!(limit_atm >= MIN_PPO2_LIMIT_ATM && limit_atm <= MAX_PPO2_LIMIT_ATM))
        return "the ppO2 limit must be from 1.0 to 1.6";
    gas.oxygen_percent = numbers.first;
    gas.ppo2_limit_atm = limit_atm;
    return nullptr;
}

const char* gas_name(char (&text)[GAS_NAME_SIZE], const BreathingGas& gas)
{
    if (gas.oxygen_percent == AIR_OXYGEN_PERCENT)
        std::snprintf(text, sizeof text, "Air");
    else
        std::snprintf(text, sizeof text, "EAN%g", gas.oxygen_percent);
    return text;
}
