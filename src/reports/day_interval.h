// The surface interval between two dives of a day of --plan, as the plan's
// text gives it: the interval, then the next dive's heading and its NDL at
// its first depth with the day's tissues and with fresh ones.
#pragma once

#include <cstdio>

struct DayInterval {
    int dive_number = 0;  // of the dive that follows
    double minutes = 0.0;
    double depth = 0.0;   // display units
    int ndl = 0;          // minutes; at or beyond no_limit: none
    int fresh_ndl = 0;
};

// "\nSurface interval: M min\n\nDive N\nNDL at D UNIT: N min (fresh: M min)\n",
// the depth to depth_decimals, "INF" for an NDL at or beyond no_limit.
void write_interval_text(FILE* out, const DayInterval& interval, int depth_decimals, const char* unit, int no_limit);
