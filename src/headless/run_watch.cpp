#include "headless/run_watch.h"

#include "reports/table_output.h"

bool RunWatch::take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd&)
{
    // What the kernel checks of the run is the same for every sample.
    if (!started_) {
        checks_ = dive.kernel->run_checks(dive);
        if (checks_.gas_rules != nullptr)
            depths_ = {dive.run.units.name, decimals_for(checks_.gas_rules->stop_step)};
        started_ = true;
    }
    const SampleBreath breath = dive.kernel->sample_breath(dive, sample_depth_ft);
    if (breath.below_surface)
        peak_.take_pressure(breath.ppo2_atm, breath.ppo2_limit_atm, sample_depth_ft);
    if (checks_.gas_rules != nullptr)
        note_pieces(breath, *checks_.gas_rules, depths_);
    return true;
}

// Each piece the sample went through below the surface (at the surface the
// diver breathes air).
void RunWatch::note_pieces(const SampleBreath& breath, const PlannerSettings& rules, const WarningDepths& depths)
{
    for (int p = 0; p < breath.piece_count; ++p) {
        const DivePiece& piece = breath.pieces[p];
        if (!(piece.from_depth > 0.0) && !(piece.to_depth > 0.0))
            continue;
        note_gas_use(use_, piece.mix, same_make_up(piece.mix, rules.gas), piece.from_depth, piece.to_depth);
        if (breathing_ && !same_make_up(piece.mix, last_gas_))
            add_switch_warning(last_gas_, piece.mix, piece.from_depth, depths, 0, switches_);
        breathing_ = true;
        last_gas_ = piece.mix;
    }
}

void RunWatch::warn(ProgramEnd& end, const char* mode_word, const DiveState& dive) const
{
    warn_of_oxygen(end, mode_word, peak_, dive.run.units);
    const RunChecks checks = dive.kernel->run_checks(dive);
    if (checks.gas_rules == nullptr)
        return;
    // Too large for the stack of a small thread; one run at a time.
    static PlanWarnings warnings;
    warnings.count = 0;
    const WarningDepths depths {dive.run.units.name, decimals_for(checks.gas_rules->stop_step)};
    add_gas_warnings(*checks.gas_rules, use_, depths, OxygenLimits::left_out, warnings);
    report_warnings(end, mode_word, warnings);
    report_warnings(end, mode_word, switches_);
    warnings.count = 0;
    if (checks.dose != nullptr)
        add_dose_warnings(*checks.dose, warnings);
    report_warnings(end, mode_word, warnings);
}
