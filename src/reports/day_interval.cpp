#include "reports/day_interval.h"

#include "reports/table_output.h"

void write_interval_text(FILE* out, const DayInterval& interval, int depth_decimals, const char* unit, int no_limit)
{
    char now[CELL_SIZE];
    char fresh[CELL_SIZE];
    if (interval.ndl >= no_limit)
        format_cell(now, "INF");
    else
        format_cell(now, "%d min", interval.ndl);
    if (interval.fresh_ndl >= no_limit)
        format_cell(fresh, "INF");
    else
        format_cell(fresh, "%d min", interval.fresh_ndl);
    std::fprintf(out, "\nSurface interval: %.*f min\n\nDive %d\nNDL at %.*f %s: %s (fresh: %s)\n",
                 decimals_for(interval.minutes), interval.minutes, interval.dive_number, depth_decimals,
                 interval.depth, unit, now, fresh);
}
