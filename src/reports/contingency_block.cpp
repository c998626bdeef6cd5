/*
 * Gathers a plan's stops into a fixed array, then prints them as text; stops go in first, in the
 * order they are to be listed, because nothing here sorts them.
 */
#include "reports/contingency_block.h"

void add_block_stop(ContingencyBlock& block, double depth, double minutes)
{
    if (block.stop_count < MAX_BLOCK_STOPS)
        block.stop[block.stop_count] = {depth, minutes};
    // Counted even when the array is full and the stop was dropped, so stop_count must be clamped
    // before it bounds a loop over stop.
    ++block.stop_count;
}

void write_contingency_block(FILE* out, const ContingencyBlock& block)
{
    std::fprintf(out, "\nContingency: %s\n  ", block.name);
    if (block.stop_count > 0)
        std::fprintf(out, "First stop: %.*f %s   ", block.depth_decimals, block.stop[0].depth, block.unit);
    else
        std::fputs("No stop   ", out);
    std::fprintf(out, "Run time: %.*f min", block.minute_decimals, block.run_time_min);
    if (block.show_exposure)
        std::fprintf(out, "   CNS: %.1f %%   OTU: %.1f", block.cns_percent, block.otu);
    std::fputc('\n', out);
    if (block.stop_count > 0) {
        std::fputs("  Stops:", out);
        // With 103 stops added, listed is 100 and the line ends in "and 3 more".
        const int listed = block.stop_count < MAX_BLOCK_STOPS ? block.stop_count : MAX_BLOCK_STOPS;
        for (int s = 0; s < listed; ++s)
            std::fprintf(out, " %.*f:%.*f", block.depth_decimals, block.stop[s].depth, block.minute_decimals,
                         block.stop[s].minutes);
        if (block.stop_count > listed)
            std::fprintf(out, " and %d more", block.stop_count - listed);
        std::fputc('\n', out);
    }
    if (block.never_clears)
        std::fputs("  The last stop never clears.\n", out);
}
