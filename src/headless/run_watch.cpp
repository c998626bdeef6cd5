#include "headless/run_watch.h"

#include "reports/table_output.h"

namespace {

WarningDepths depths_of(const DiveState& dive)
{
    return {dive.run.units.name, decimals_for(dive.planner.settings.stop_step)};
}

}  // namespace

bool RunWatch::take_sample(DiveState& dive, float sample_depth_ft, ProgramEnd&)
{
    const PlannerDive& planner = dive.planner;
    if (!planner.on) {
        peak_.take(dive.run.deco.gas, sample_depth_ft);
        return true;
    }
    if (planner.depth > 0.0)
        peak_.take_pressure(oxygen_pressure_at(planner.scale, breathed_gas(planner), planner.depth),
                            breathed_gas(planner).ppo2_limit_atm, sample_depth_ft);
    note_pieces(planner, depths_of(dive));
    return true;
}

// Each piece the sample went through below the surface (at the surface the
// diver breathes air).
void RunWatch::note_pieces(const PlannerDive& planner, const WarningDepths& depths)
{
    for (int p = 0; p < planner.piece_count; ++p) {
        const DivePiece& piece = planner.piece[p];
        if (!(piece.from_depth > 0.0) && !(piece.to_depth > 0.0))
            continue;
        note_gas_use(use_, piece.mix, same_make_up(piece.mix, planner.settings.gas), piece.from_depth,
                     piece.to_depth);
        if (breathing_ && !same_make_up(piece.mix, last_gas_))
            add_switch_warning(last_gas_, piece.mix, piece.from_depth, depths, 0, switches_);
        breathing_ = true;
        last_gas_ = piece.mix;
    }
}

void RunWatch::warn(ProgramEnd& end, const char* mode_word, const DiveState& dive) const
{
    warn_of_oxygen(end, mode_word, peak_, dive.run.units);
    if (!dive.planner.on)
        return;
    // Too large for the stack of a small thread; one run at a time.
    static PlanWarnings warnings;
    warnings.count = 0;
    const WarningDepths depths = depths_of(dive);
    add_gas_warnings(dive.planner.settings, use_, depths, OxygenLimits::left_out, warnings);
    report_warnings(end, mode_word, warnings);
    report_warnings(end, mode_word, switches_);
    warnings.count = 0;
    add_dose_warnings(dive.planner.dose, warnings);
    report_warnings(end, mode_word, warnings);
}
