// Feeds arbitrary texts to the reader of --ndl-table's FROM:TO:STEP: it must
// end, and a range it accepts must lie within 0 and the deepest depth, with
// a step no finer than the depths shown, at most MAX_LADDER_ROWS depths and
// its last depth no deeper than TO; a refusal's text holds no control byte.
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
    DepthLadder ladder {};
    char error[LADDER_ERROR_SIZE] = "";
    if (!parse_depth_ladder(text.c_str(), MAX_DEPTH, ladder, error)) {
        for (const char* c = error; *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) >= 0x7F)
                std::abort();
        return 0;
    }
    if (!(ladder.from >= 0.0 && ladder.from <= ladder.to && ladder.to <= MAX_DEPTH))
        std::abort();
    if (!(ladder.step >= MIN_LADDER_STEP) || ladder.row_count < 1 || ladder.row_count > MAX_LADDER_ROWS)
        std::abort();
    if (ladder_depth(ladder, ladder.row_count - 1) > ladder.to + 1e-6 * (1.0 + ladder.to))
        std::abort();
    return 0;
}
