// The compact block of a contingency plan in plain text: its name, the first
// stop, the stops as DEPTH:MINUTES, the run time and, where the plan shows
// it, the oxygen exposure.
#pragma once

#include <cstdio>

// Most stops a block lists; more are counted, not listed.
constexpr int MAX_BLOCK_STOPS = 100;

struct BlockStop {
    double depth = 0.0;  // display units
    double minutes = 0.0;
};

struct ContingencyBlock {
    const char* name = "";
    const char* unit = "";
    int depth_decimals = 1;
    int minute_decimals = 1;
    BlockStop stop[MAX_BLOCK_STOPS];
    int stop_count = 0;  // may pass MAX_BLOCK_STOPS: the rest are counted only
    double run_time_min = 0.0;
    bool never_clears = false;  // the plan stays at its last stop
    bool show_exposure = false;
    double cns_percent = 0.0;
    double otu = 0.0;
};

// Adds a stop to block.
void add_block_stop(ContingencyBlock& block, double depth, double minutes);

// Writes block, led by a blank line:
//   Contingency: +5 m
//     First stop: 9 m   Run time: 41.0 min   CNS: 12.0 %   OTU: 30.1
//     Stops: 9:2 6:5 3:11
void write_contingency_block(FILE* out, const ContingencyBlock& block);
