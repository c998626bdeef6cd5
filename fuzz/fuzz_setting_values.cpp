// Feeds arbitrary texts to the readers of the -x and -g values (and of the
// profile's x: and g: lines): they must end, and a value they accept must lie
// in its documented range and be written in plain decimals (digits, sign,
// point, and the colon between two numbers); a refusal leaves the settings as
// they were.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/breathing_gas.h"
#include "model/gradient_factors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // What the readers see: the text up to its first NUL byte.
    const std::string read(text.c_str());
    const bool plain_decimals = read.find_first_not_of("0123456789.+-:") == std::string::npos;

    BreathingGas gas;
    gas.oxygen_percent = 50.0;
    gas.ppo2_limit_atm = 1.5;
    if (read_gas_setting(text.c_str(), gas) == nullptr) {
        if (!plain_decimals)
            std::abort();
        if (!(gas.oxygen_percent >= AIR_OXYGEN_PERCENT && gas.oxygen_percent <= MAX_OXYGEN_PERCENT))
            std::abort();
        if (!(gas.ppo2_limit_atm >= MIN_PPO2_LIMIT_ATM && gas.ppo2_limit_atm <= MAX_PPO2_LIMIT_ATM))
            std::abort();
    } else if (gas.oxygen_percent != 50.0 || gas.ppo2_limit_atm != 1.5) {
        std::abort();
    }

    GradientFactors factors;
    const GradientFactors before = factors;
    if (read_gradient_setting(text.c_str(), factors) == nullptr) {
        if (!plain_decimals)
            std::abort();
        if (!(factors.low_percent >= 1.0 && factors.low_percent <= factors.high_percent
              && factors.high_percent <= 100.0))
            std::abort();
    } else if (factors.low_percent != before.low_percent || factors.high_percent != before.high_percent) {
        std::abort();
    }
    return 0;
}
