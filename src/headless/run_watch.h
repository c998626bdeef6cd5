// What a replay without a screen (--batch) watches of each sample for the
// warnings at its end: the highest oxygen partial pressure, and where the
// kernel makes a divers' planner's checks, where each gas was breathed and
// each switch from one gas to another below the surface.
#pragma once

#include "common/program_end.h"
#include "engine/sample_engine.h"
#include "reports/oxygen_peak.h"
#include "reports/plan_warnings.h"

class RunWatch final : public SampleOutput {
public:
    bool take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd& end) override;

    // Appends the warnings of the run to end's message, as mode_word's:
    // the oxygen peak beyond its limit, then with the kernel's checks the
    // gases, the switches and the oxygen dose.
    void warn(ProgramEnd& end, const char* mode_word, const DiveState& dive) const;

private:
    void note_pieces(const SampleBreath& breath, const PlannerSettings& rules, const WarningDepths& depths);

    OxygenPeak peak_;
    GasUse use_;
    // The switches that risk counter-diffusion, in order.
    PlanWarnings switches_;
    RunChecks checks_;        // the kernel's checks of the run, from its first sample
    WarningDepths depths_;    // how its warnings give depths
    bool started_ = false;
    bool breathing_ = false;  // a gas has been breathed below the surface
    BreathingGas last_gas_;   // the latest one
};
