#include "reports/plan_warnings.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/gas_checks.h"

namespace {

constexpr double PERCENT = 100.0;

void add_warning(PlanWarnings& warnings, WarningPlace place, int segment, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

void add_warning(PlanWarnings& warnings, WarningPlace place, int segment, const char* format, ...)
{
    if (warnings.count == MAX_PLAN_WARNINGS)
        return;
    PlanWarning& warning = warnings.warning[warnings.count++];
    warning.place = place;
    warning.segment = segment;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(warning.text, sizeof warning.text, format, arguments);
    va_end(arguments);
}

bool is_air(const BreathingGas& gas)
{
    return gas.oxygen_percent == AIR_OXYGEN_PERCENT && gas.helium_percent == 0.0;
}

double nitrogen_percent(const BreathingGas& gas)
{
    return PERCENT - gas.oxygen_percent - gas.helium_percent;
}

// What the warnings of the gases used are judged on and written with: the
// plan's settings, the scale of the gas judged, how depths are written, and
// the warnings found so far.
struct GasWarningWork {
    const PlannerSettings& settings;
    const PlannerScale& scale;
    const WarningDepths& depths;
    PlanWarnings& warnings;
};

// Beyond its ppO2 limit at the deepest depth the gas of entry is breathed.
void add_oxygen_limit_warning(const GasWarningWork& work, const GasUseEntry& entry)
{
    const PlannerScale& scale = work.scale;
    const BreathingGas& gas = entry.gas;
    const double depth = entry.deepest;
    const WarningDepths& depths = work.depths;
    PlanWarnings& warnings = work.warnings;
    const double ppo2 = oxygen_pressure_at(scale, gas, depth);
    if (!(ppo2 > gas.ppo2_limit_atm))
        return;
    char name[GAS_NAME_SIZE];
    if (entry.bottom_gas)
        add_warning(warnings, WarningPlace::above_rows, 0, "ppO2 %.2f atm at %.*f %s, beyond the limit of %g atm",
                    ppo2, depths.decimals, depth, depths.unit, gas.ppo2_limit_atm);
    else
        add_warning(warnings, WarningPlace::above_rows, 0, "ppO2 %.2f atm on %s at %.*f %s, beyond the limit of %g atm",
                    ppo2, gas_name(name, gas), depths.decimals, depth, depths.unit, gas.ppo2_limit_atm);
}

// Hypoxic at the shallowest depth the gas of entry is breathed (air at the
// surface is not).
void add_hypoxic_warning(const GasWarningWork& work, const GasUseEntry& entry)
{
    const PlannerScale& scale = work.scale;
    const BreathingGas& gas = entry.gas;
    const double depth = entry.shallowest;
    const WarningDepths& depths = work.depths;
    if (!hypoxic_at(scale, gas, depth) || (is_air(gas) && !(depth > 0.0)))
        return;
    char name[GAS_NAME_SIZE];
    char where[PLAN_WARNING_SIZE];
    if (depth > 0.0)
        std::snprintf(where, sizeof where, "at %.*f %s", depths.decimals, depth, depths.unit);
    else
        std::snprintf(where, sizeof where, "at the surface");
    add_warning(work.warnings, WarningPlace::above_rows, 0, "%s is hypoxic: ppO2 %.2f atm %s, below %g atm",
                gas_name(name, gas), oxygen_pressure_at(scale, gas, depth), where, HYPOXIC_PPO2_ATM);
}

// Beyond the END limit at the deepest depth the gas of entry is breathed.
void add_narcosis_warning(const GasWarningWork& work, const GasUseEntry& entry)
{
    const PlannerSettings& settings = work.settings;
    const BreathingGas& gas = entry.gas;
    const double depth = entry.deepest;
    const WarningDepths& depths = work.depths;
    const double end_depth = equivalent_narcotic_depth(work.scale, gas, depth, settings.oxygen_narcotic);
    PlanWarnings& warnings = work.warnings;
    if (!(static_cast<float>(end_depth) > static_cast<float>(settings.end_limit)))
        return;
    char name[GAS_NAME_SIZE];
    add_warning(warnings, WarningPlace::above_rows, 0, "END %.*f %s on %s at %.*f %s, beyond the limit of %g %s",
                depths.decimals, end_depth, depths.unit, gas_name(name, gas), depths.decimals, depth, depths.unit,
                settings.end_limit, depths.unit);
}

// Beyond the density limit at the deepest depth the gas of entry is
// breathed.
void add_density_warning(const GasWarningWork& work, const GasUseEntry& entry)
{
    const PlannerSettings& settings = work.settings;
    const BreathingGas& gas = entry.gas;
    const double depth = entry.deepest;
    const WarningDepths& depths = work.depths;
    PlanWarnings& warnings = work.warnings;
    const double density = gas_density_g_per_l(work.scale, gas, depth);
    if (!(density > settings.density_limit_g_per_l))
        return;
    char name[GAS_NAME_SIZE];
    add_warning(warnings, WarningPlace::above_rows, 0,
                "gas density %.2f g/l on %s at %.*f %s, beyond the limit of %g g/l", density, gas_name(name, gas),
                depths.decimals, depth, depths.unit, settings.density_limit_g_per_l);
}

void add_unbreathed_warning(const PlannerSettings& settings, int index, const WarningDepths& depths,
                            PlanWarnings& warnings)
{
    const DecoGas& deco = settings.deco_gas[index - 1];
    char name[GAS_NAME_SIZE];
    if (deco.switch_depth < settings.last_stop)
        add_warning(warnings, WarningPlace::above_rows, 0,
                    "%s is never breathed: its switch depth %.*f %s is shallower than the last stop at %.*f %s",
                    gas_name(name, deco.gas), depths.decimals, deco.switch_depth, depths.unit, depths.decimals,
                    settings.last_stop, depths.unit);
    else
        add_warning(warnings, WarningPlace::above_rows, 0, "%s is never breathed", gas_name(name, deco.gas));
}

// Each switch from one gas to another below the surface that risks isobaric
// counter-diffusion, after the row of the segment before it.
void add_switch_warnings(const PlannerSettings& settings, const DivePlan& plan, const WarningDepths& depths,
                         PlanWarnings& warnings)
{
    int breathed = -1;
    int last_segment = -1;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (segment.gas == SURFACE_AIR_GAS)
            continue;
        if (breathed >= 0 && segment.gas != breathed)
            add_switch_warning(plan_gas(settings, breathed), plan_gas(settings, segment.gas),
                               static_cast<double>(segment.start_depth), depths, last_segment, warnings);
        breathed = segment.gas;
        last_segment = s;
    }
}

void add_breach_warnings(const DivePlan& plan, const WarningDepths& depths, PlanWarnings& warnings)
{
    for (int b = 0; b < plan.breach_count; ++b) {
        const CeilingBreach& breach = plan.breach[b];
        add_ceiling_warning(warnings, breach.leg + 1, breach.depth, breach.ceiling, depths,
                            breach.segments_before - 1);
    }
}

}  // namespace

void note_gas_use(GasUse& use, const BreathingGas& gas, bool bottom_gas, double from_depth, double to_depth)
{
    const double deeper = std::fmax(from_depth, to_depth);
    const double shallower = std::fmin(from_depth, to_depth);
    for (int e = 0; e < use.count; ++e) {
        GasUseEntry& entry = use.entry[e];
        if (same_gas(entry.gas, gas)) {
            entry.bottom_gas = entry.bottom_gas || bottom_gas;
            entry.deepest = std::fmax(entry.deepest, deeper);
            entry.shallowest = std::fmin(entry.shallowest, shallower);
            return;
        }
    }
    if (use.count == MAX_GASES_USED)
        return;
    use.entry[use.count++] = {gas, bottom_gas, deeper, shallower};
}

bool gas_used(const GasUse& use, const BreathingGas& gas)
{
    for (int e = 0; e < use.count; ++e)
        if (same_make_up(use.entry[e].gas, gas))
            return true;
    return false;
}

void add_gas_warnings(const PlannerSettings& settings, const GasUse& use, const WarningDepths& depths,
                      OxygenLimits limits, PlanWarnings& warnings)
{
    PlannerScale scale = planner_scale(settings);
    const GasWarningWork work {settings, scale, depths, warnings};
    for (int e = 0; e < use.count; ++e) {
        const GasUseEntry& entry = use.entry[e];
        breathe_gas(scale, entry.gas);
        if (limits == OxygenLimits::warned)
            add_oxygen_limit_warning(work, entry);
        add_hypoxic_warning(work, entry);
        add_narcosis_warning(work, entry);
        add_density_warning(work, entry);
    }
}

void add_switch_warning(const BreathingGas& from, const BreathingGas& to, double depth, const WarningDepths& depths,
                        int segment, PlanWarnings& warnings)
{
    if (!counter_diffusion_risk(from, to))
        return;
    char from_name[GAS_NAME_SIZE];
    char to_name[GAS_NAME_SIZE];
    add_warning(warnings, WarningPlace::after_segment, segment,
                "switch from %s to %s at %.*f %s: nitrogen up %g %%, helium down %g %%: "
                "isobaric counter-diffusion (more nitrogen than a fifth of the helium)",
                gas_name(from_name, from), gas_name(to_name, to), depths.decimals, depth, depths.unit,
                nitrogen_percent(to) - nitrogen_percent(from), from.helium_percent - to.helium_percent);
}

void add_dose_warnings(const OxygenDose& dose, PlanWarnings& warnings)
{
    if (dose.beyond_cns_table)
        add_warning(warnings, WarningPlace::after_end, 0,
                    "ppO2 above %g atm, beyond the CNS table: counted at its %g atm limit.", CNS_TABLE_TOP_ATM,
                    CNS_TABLE_TOP_ATM);
    if (dose.cns_percent > CNS_LIMIT_PERCENT)
        add_warning(warnings, WarningPlace::after_end, 0, "CNS %.1f %%, beyond %g %%", dose.cns_percent,
                    CNS_LIMIT_PERCENT);
    else if (dose.cns_percent > CNS_CAUTION_PERCENT)
        add_warning(warnings, WarningPlace::after_end, 0, "CNS %.1f %%, beyond %g %%", dose.cns_percent,
                    CNS_CAUTION_PERCENT);
    if (dose.otu > OTU_DAY_LIMIT)
        add_warning(warnings, WarningPlace::after_end, 0, "OTU %.1f, beyond %g", dose.otu, OTU_DAY_LIMIT);
}

void find_plan_warnings(const PlannerSettings& settings, const DivePlan& plan, const OxygenDose& dose,
                        const WarningDepths& depths, PlanWarnings& warnings)
{
    GasUse use;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (segment.gas != SURFACE_AIR_GAS)
            note_gas_use(use, plan_gas(settings, segment.gas), segment.gas == 0, segment.start_depth, segment.depth);
    }
    add_gas_warnings(settings, use, depths, OxygenLimits::warned, warnings);
    for (int k = 1; k <= settings.deco_gas_count; ++k)
        if (!gas_used(use, plan_gas(settings, k)))
            add_unbreathed_warning(settings, k, depths, warnings);
    add_switch_warnings(settings, plan, depths, warnings);
    add_breach_warnings(plan, depths, warnings);
    add_dose_warnings(dose, warnings);
}

void add_ceiling_warning(PlanWarnings& warnings, int leg, double depth, double ceiling, const WarningDepths& depths,
                         int segment)
{
    add_warning(warnings, WarningPlace::after_segment, segment,
                "leg %d rises to %.*f %s, above the ceiling of %.*f %s (omitted decompression)", leg, depths.decimals,
                depth, depths.unit, depths.decimals, ceiling, depths.unit);
}

void report_warnings(ProgramEnd& end, const char* mode_word, const PlanWarnings& warnings)
{
    for (int w = 0; w < warnings.count; ++w) {
        const std::size_t used = std::strlen(end.message);
        std::snprintf(end.message + used, sizeof end.message - used, "decosim: warning: %s: %s\n", mode_word,
                      warnings.warning[w].text);
    }
}

void append_dive_warnings(PlanWarnings& day, const PlanWarnings& dive_warnings, int dive_number)
{
    for (int w = 0; w < dive_warnings.count && day.count < MAX_PLAN_WARNINGS; ++w) {
        PlanWarning& warning = day.warning[day.count++];
        warning = dive_warnings.warning[w];
        if (dive_number > 1)
            std::snprintf(warning.text, sizeof warning.text, "dive %d: %s", dive_number, dive_warnings.warning[w].text);
    }
}
