#include "model/breathing_gas.h"

#include <cstdio>
#include <cstring>

#include "model/surface_air.h"
#include "model/setting_text.h"

namespace {
constexpr double PERCENT = 100.0;
// Capacity of the oxygen part of "OXYGEN/HELIUM".
constexpr std::size_t OXYGEN_TEXT_SIZE = 64;
// Capacity of a gas text with "/0" put in.
constexpr std::size_t HELIUM_FREE_TEXT_SIZE = 192;
constexpr char NO_HELIUM[] = "/0";
// What a gas text that is no percentage is refused with.
}  // namespace

bool needs_planner(const BreathingGas& gas)
{
    return gas.helium_percent > 0.0 || gas.oxygen_percent < AIR_OXYGEN_PERCENT;
}

double nitrogen_fraction(const BreathingGas& gas, double depth_ft)
{
    if (depth_ft <= 0.0)
        return N2_FRACTION;
    return (PERCENT - gas.oxygen_percent) / PERCENT;
}

double inspired_pressure(double depth_ft, const BreathingGas& gas)
{
    return inspired_pressure(depth_ft, gas, depth_ft);
}

double inspired_pressure(double depth_ft, const BreathingGas& gas, double breathing_ft)
{
    return (depth_ft + FSW_PER_ATM) * nitrogen_fraction(gas, breathing_ft);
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
        return PERCENT_FORMS;
    if (!(numbers.first >= AIR_OXYGEN_PERCENT && numbers.first <= MAX_OXYGEN_PERCENT))
        return "the oxygen percentage must be from 21 to 100";
    const double limit_atm = numbers.has_second ? numbers.second : DEFAULT_PPO2_LIMIT_ATM;
    if (!(limit_atm >= MIN_PPO2_LIMIT_ATM && limit_atm <= MAX_PPO2_LIMIT_ATM))
        return "the ppO2 limit must be from 1.0 to 1.6";
    gas.oxygen_percent = numbers.first;
    gas.ppo2_limit_atm = limit_atm;
    return nullptr;
}

const char* read_mixture_setting(const char* text, BreathingGas& gas)
{
    const char* slash = std::strchr(text, '/');
    if (slash == nullptr) {
        const char* reason = read_gas_setting(text, gas);
        // A nitrox percentage is a gas without helium, whatever came before.
        if (reason == nullptr)
            gas.helium_percent = 0.0;
        return reason == PERCENT_FORMS ? GAS_FORMS : reason;
    }
    const std::size_t oxygen_length = static_cast<std::size_t>(slash - text);
    if (oxygen_length >= OXYGEN_TEXT_SIZE)
        return GAS_FORMS;
    char oxygen_text[OXYGEN_TEXT_SIZE];
    std::memcpy(oxygen_text, text, oxygen_length);
    oxygen_text[oxygen_length] = '\0';
    SettingNumbers oxygen;
    SettingNumbers helium;
    if (!read_setting_numbers(oxygen_text, oxygen) || oxygen.has_second || !read_setting_numbers(slash + 1, helium))
        return GAS_FORMS;
    if (!(oxygen.first >= MIN_MIXTURE_OXYGEN_PERCENT && oxygen.first <= MAX_OXYGEN_PERCENT))
        return "the oxygen percentage must be from 5 to 100";
    if (!(helium.first >= 0.0 && helium.first <= PERCENT))
        return "the helium percentage must be from 0 to 100";
    if (oxygen.first + helium.first > PERCENT)
        return "the oxygen and helium percentages add to more than 100";
    const double limit_atm = helium.has_second ? helium.second : DEFAULT_PPO2_LIMIT_ATM;
    if (!(limit_atm >= MIN_PPO2_LIMIT_ATM && limit_atm <= MAX_PPO2_LIMIT_ATM))
        return "the ppO2 limit must be from 1.0 to 1.6";
    gas.oxygen_percent = oxygen.first;
    gas.helium_percent = helium.first;
    gas.ppo2_limit_atm = limit_atm;
    return nullptr;
}

const char* read_planner_mixture_setting(const char* text, BreathingGas& gas)
{
    const char* reason = read_mixture_setting(text, gas);
    if (reason == nullptr || std::strchr(text, '/') != nullptr)
        return reason;
    // "PERCENT[:LIMIT]" read as "PERCENT/0[:LIMIT]", by the same rules.
    const char* colon = std::strchr(text, ':');
    const std::size_t oxygen_length = colon != nullptr ? static_cast<std::size_t>(colon - text) : std::strlen(text);
    const char* rest = text + oxygen_length;
    if (oxygen_length + sizeof NO_HELIUM + std::strlen(rest) > HELIUM_FREE_TEXT_SIZE)
        return reason;
    char helium_free[HELIUM_FREE_TEXT_SIZE];
    std::snprintf(helium_free, sizeof helium_free, "%.*s%s%s", static_cast<int>(oxygen_length), text, NO_HELIUM, rest);
    // A percentage below air's is judged as the gas without helium it is.
    if (!is_hypoxic_nitrox_text(text))
        return reason;
    return read_mixture_setting(helium_free, gas);
}

bool is_hypoxic_nitrox_text(const char* text)
{
    SettingNumbers numbers;
    return std::strchr(text, '/') == nullptr && read_setting_numbers(text, numbers)
        && numbers.first < AIR_OXYGEN_PERCENT;
}

const char* gas_name(char (&text)[GAS_NAME_SIZE], const BreathingGas& gas)
{
    if (gas.helium_percent > 0.0)
        std::snprintf(text, sizeof text, "Tx%g/%g", gas.oxygen_percent, gas.helium_percent);
    else if (gas.oxygen_percent == AIR_OXYGEN_PERCENT)
        std::snprintf(text, sizeof text, "Air");
    else
        std::snprintf(text, sizeof text, "EAN%g", gas.oxygen_percent);
    return text;
}

bool same_make_up(const BreathingGas& one, const BreathingGas& other)
{
    return one.oxygen_percent == other.oxygen_percent && one.helium_percent == other.helium_percent;
}

bool same_gas(const BreathingGas& one, const BreathingGas& other)
{
    return same_make_up(one, other) && one.ppo2_limit_atm == other.ppo2_limit_atm;
}
