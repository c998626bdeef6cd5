// Feeds arbitrary texts to the reader of --plan's legs: it must end, and
// every leg it accepts must lie in range with a finite, non-negative
// duration, its depth never -0; a refusal leaves an error text that holds no
// byte a terminal would act on.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "headless/headless_arguments.h"

namespace {
constexpr double MAX_DEPTH = 10000.0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlanLegs legs;
    char error[PLAN_ERROR_SIZE] = "";
    if (!parse_plan_legs(text.c_str(), MAX_DEPTH, legs, error)) {
        for (const char* c = error; *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) >= 0x7F)
                std::abort();
        return 0;
    }
    if (legs.count < 1 || legs.count > MAX_PLAN_LEGS)
        std::abort();
    for (int i = 0; i < legs.count; ++i) {
        const PlanLeg& leg = legs.leg[i];
        if (!(leg.depth >= 0.0f && leg.depth <= MAX_DEPTH) || std::signbit(leg.depth))
            std::abort();
        if (!(leg.minutes >= 0.0) || !std::isfinite(leg.minutes))
            std::abort();
    }
    return 0;
}
