// Whether a plan is worked out on the VPM-B bubble model (--vpm-b), and how
// conservatively.
#pragma once

// The most conservative level; 0 is Baker's own parameters.
constexpr int MAX_VPM_CONSERVATISM = 4;

struct VpmBSettings {
    bool on = false;
    int conservatism = 0;  // 0..MAX_VPM_CONSERVATISM
};
