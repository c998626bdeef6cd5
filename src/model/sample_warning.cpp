/*
 * Picks a single warning by testing conditions in turn and returning at the first that holds, so
 * the order of the tests is the priority. The gas is judged only below the surface, the oxygen
 * dose at any depth. Nothing is kept between calls.
 */
#include "model/sample_warning.h"

#include "model/gas_checks.h"

namespace {

SampleWarning warning_of(SampleWarningKind kind, double value)
{
    return {kind, value};
}

// The first of the gas's own warnings at depth, if any.
SampleWarning gas_warning(const PlannerSettings& settings, const PlannerScale& scale, const SampleBreathing& breathing)
{
    const BreathingGas& gas = breathing.gas;
    const double depth = breathing.depth;
    const double ppo2_atm = oxygen_pressure_at(scale, gas, depth);
    // Too much and too little oxygen share one kind; only the value tells them apart. A ppO2
    // exactly at the limit does not count as beyond it.
    if (ppo2_atm > gas.ppo2_limit_atm || hypoxic_at(scale, gas, depth))
        return warning_of(SampleWarningKind::ppo2, ppo2_atm);
    const double density = gas_density_g_per_l(scale, gas, depth);
    if (density > settings.density_limit_g_per_l)
        return warning_of(SampleWarningKind::density, density);
    const double end = equivalent_narcotic_depth(scale, gas, depth, settings.oxygen_narcotic);
    // An end_limit of 0 turns this check off.
    if (settings.end_limit > 0.0 && end > settings.end_limit)
        return warning_of(SampleWarningKind::narcotic_depth, end);
    // Without a switch the minutes are infinite, so switched_from is not looked at.
    if (breathing.since_switch_min < SWITCH_WARNING_MIN && counter_diffusion_risk(breathing.switched_from, gas))
        return warning_of(SampleWarningKind::counter_diffusion, 0.0);
    return {};
}

}  // namespace

SampleWarning sample_warning(const PlannerSettings& settings, const PlannerScale& scale,
                             const SampleBreathing& breathing)
{
    if (breathing.depth > 0.0) {
        const SampleWarning warning = gas_warning(settings, scale, breathing);
        if (warning.kind != SampleWarningKind::none)
            return warning;
    }
    // When both doses are over, only CNS is reported.
    if (breathing.dose.cns_percent > CNS_CAUTION_PERCENT)
        return warning_of(SampleWarningKind::cns, breathing.dose.cns_percent);
    if (breathing.dose.otu > OTU_DAY_LIMIT)
        return warning_of(SampleWarningKind::otu, breathing.dose.otu);
    return {};
}
