// The warning a sample under a planner's conventions shows on the screen's
// extension row, in the place of the oxygen warning: one at a time, the
// first that holds in a fixed order of urgency.
#pragma once

#include "model/breathing_gas.h"
#include "model/oxygen_exposure.h"
#include "model/planner.h"
#include "model/planner_settings.h"

// Minutes after a switch during which a switch that risks isobaric
// counter-diffusion is warned of.
constexpr double SWITCH_WARNING_MIN = 3.0;

enum class SampleWarningKind {
    none,
    ppo2,               // beyond the gas's limit, or hypoxic: value the ppO2, atm
    density,            // past the density limit: value the density, g/l
    narcotic_depth,     // END past its limit: value the END, depth units
    counter_diffusion,  // a switch just made risks isobaric counter-diffusion
    cns,                // CNS past SCREEN_CNS_WARNING_PERCENT: value the CNS, percent
    otu,                // OTU past SCREEN_OTU_WARNING: value the OTU
};

struct SampleWarning {
    SampleWarningKind kind = SampleWarningKind::none;
    double value = 0.0;
};

// What the warning is judged on: the gas breathed at depth (depth units;
// at the surface, where the diver breathes air, no gas warning holds), the
// gas breathed before the latest switch and the minutes since it, and the
// oxygen dose of the run.
struct SampleBreathing {
    BreathingGas gas;
    double depth = 0.0;
    BreathingGas switched_from;
    double since_switch_min = 0.0;  // infinite when there was no switch
    OxygenDose dose;
};

// The first warning that holds, in the order: the oxygen partial pressure
// beyond the gas's limit or hypoxic, the gas density past
// settings.density_limit_g_per_l, the END past settings.end_limit (with
// oxygen narcotic as settings say; none without a limit), a switch within
// SWITCH_WARNING_MIN that risks counter-diffusion, CNS, OTU.
SampleWarning sample_warning(const PlannerSettings& settings, const PlannerScale& scale,
                             const SampleBreathing& breathing);
