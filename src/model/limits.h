// No-decompression limit and ceiling for one inspired nitrogen pressure.
#pragma once

#include <cstdint>

#include "model/compartments.h"
#include "model/gradient_factors.h"
#include "model/stop_grid.h"

// ln(1/2) written to four decimals. Used as this exact value: times computed
// with it come out very slightly longer than the exact exponential law gives.
constexpr double LN_HALF = -0.6931;
// Result of evaluate_limits: no compartment ever reaches its M-value.
constexpr int16_t NO_LIMIT = 32000;
// Result of evaluate_limits: decompression required and the leading
// compartment never falls back to its M-value at this inspired pressure.
constexpr int16_t NEVER_CLEARS = -32000;

// The limit at a depth as the screen, the log and the plan read it.
enum class LimitKind {
    no_decompression,  // minutes: the NDL in whole minutes
    unlimited,         // no compartment ever reaches its limit here
    decompression,     // minutes: until the leader falls back to its limit (0: not worked out)
    never_clears,      // decompression, and the leader never falls back here
};

struct Limit {
    LimitKind kind = LimitKind::unlimited;
    int minutes = 0;

    bool decompression() const { return kind == LimitKind::decompression || kind == LimitKind::never_clears; }
    // The NDL as a duration: its minutes, or infinity where none applies.
    double ndl_minutes() const;
    // The result of evaluate_limits it stands for (limit_of undone).
    int16_t result() const;
};

// What the latest evaluation left behind.
struct LimitState {
    int16_t max_ceiling = 0;          // deepest compartment ceiling, whole feet, rounded up; 0: none
    int16_t leading_compartment = 0;  // index of the compartment that governed the latest answer
    // With gradient factors: the deepest first stop found with LOW in this
    // dive, feet; 0 until one is found. A new dive sets it back to 0.
    float gf_first_stop_ft = 0.0f;
};

// Minutes until compartment i reaches its M-value while the inspired pressure
// stays at x (fsw absolute).
double time_to_m_value(const CompartmentTable& table, double x, int i);

// For the inspired pressure x (fsw absolute, a value stored as float):
//   0..31999      no decompression required; the NDL in whole minutes (floor)
//   NO_LIMIT      no compartment ever reaches its M-value at x
//   -1..-31999    decompression required; minutes (ceil) until the leading
//                 compartment falls back to its M-value at x
//   NEVER_CLEARS  decompression required and the leader never falls back at x
// Sets limits.max_ceiling on every call, limits.leading_compartment whenever a
// compartment governs the answer.
//
// With gradient factors in force every compartment's M-value above becomes its
// surface limit T(0, HIGH), limits.gf_first_stop_ft is first deepened to the
// first stop of the present pressures worked out with LOW, and each ceiling is
// the shallowest whole foot the compartment tolerates with the factor of that
// depth.
int16_t evaluate_limits(const CompartmentTable& table, double x, LimitState& limits,
                        const GradientFactors& factors = GradientFactors {});

// The limit a result of evaluate_limits stands for.
Limit limit_of(int16_t result);
