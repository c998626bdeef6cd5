/*
 * Keeps account of the gas drawn from each cylinder and works out the pressure an ascent from the
 * current depth needs. start_cylinder_gauges must run first, as it sets the start litres from
 * which the use added up by draw_sample_gas is subtracted. The account is kept in litres, and bar
 * is worked out from it. A cylinder has the same index as the plan gas it holds.
 */
#include "engine/cylinder_use.h"

#include <cmath>

#include "engine/planner_dive.h"
#include "model/ascent_gas.h"
#include "model/plan_models.h"

namespace {

// Depths within this of each other, depth units, are the same depth.
constexpr double DEPTH_TOLERANCE = 1e-9;

// The range tests come before the array access, so the -1 that plan_gas_of gives for an unknown
// mix may be passed in and yields false.
bool has_cylinder(const PlannerSettings& settings, int c)
{
    return c >= 0 && c < MAX_CYLINDERS && c < settings.gas_plan.cylinder_count && settings.gas_plan.cylinder[c].present;
}

// The gauge pressure left in cylinder c, bar; 0 once emptied.
double left_in(const CylinderGauges& gauges, const PlannerSettings& settings, int c)
{
    if (!has_cylinder(settings, c))
        return 0.0;
    // used_l is not capped, so this can fall below zero, which reads as empty.
    const double left_l = gauges.start_l[c] - gauges.used_l[c];
    return left_l > 0.0 ? cylinder_bar_holding(settings.gas_plan, c, plan_gas(settings, c), left_l) : 0.0;
}

}  // namespace

void start_cylinder_gauges(CylinderGauges& gauges, const PlannerSettings& settings)
{
    const GasPlanSettings& gas = settings.gas_plan;
    for (int c = 0; c < MAX_CYLINDERS; ++c) {
        gauges.start_l[c] = has_cylinder(settings, c)
            ? cylinder_litres(gas, c, plan_gas(settings, c), gas.cylinder[c].start_bar)
            : 0.0;
        gauges.used_l[c] = 0.0;
        gauges.left_bar[c] = has_cylinder(settings, c) ? gas.cylinder[c].start_bar : 0.0;
    }
    gauges.deepest = 0.0;
}

int plan_gas_of(const PlannerSettings& settings, const BreathingGas& mix)
{
    // The bound is inclusive: with two deco gases, indices 0 to 2 are tried. If two gases have the
    // same make-up, the lowest index is charged.
    for (int k = 0; k <= settings.deco_gas_count; ++k)
        if (same_make_up(plan_gas(settings, k), mix))
            return k;
    return -1;
}

double piece_gas_l(const PlannerSettings& settings, const DivePiece& piece, double sac_l_per_min)
{
    PlanSegment segment;
    segment.start_depth = static_cast<float>(piece.from_depth);
    segment.depth = static_cast<float>(piece.to_depth);
    segment.minutes = piece.minutes;
    segment.gas = plan_gas_of(settings, piece.mix);
    return segment.gas < 0 ? 0.0 : linear_segment_gas_l(settings, segment, sac_l_per_min);
}

bool on_the_way_up(const DivePiece& piece, double deepest)
{
    // A sloping piece is judged by its direction alone. A level one counts as ascent when
    // shallower than the deepest point: with deepest 40, a stop at 10 does, time at 40 does not.
    if (piece.to_depth != piece.from_depth)
        return piece.to_depth < piece.from_depth;
    return piece.to_depth < deepest - DEPTH_TOLERANCE;
}

void draw_sample_gas(CylinderGauges& gauges, const PlannerDive& dive)
{
    const PlannerSettings& settings = dive.settings;
    const GasPlanSettings& gas = settings.gas_plan;
    bool drawn[MAX_CYLINDERS] = {};
    for (int k = 0; k < dive.piece_count; ++k) {
        const DivePiece& piece = dive.piece[k];
        const bool deco = on_the_way_up(piece, gauges.deepest);
        // Updated after deco is decided, and before the cylinder test so that pieces without a
        // cylinder still count. A piece ending at the surface resets it to 0, and the next descent
        // starts afresh.
        gauges.deepest = piece.to_depth > 0.0 ? std::fmax(gauges.deepest, std::fmax(piece.from_depth, piece.to_depth))
                                              : 0.0;
        const int c = plan_gas_of(settings, piece.mix);
        if (!has_cylinder(settings, c))
            continue;
        gauges.used_l[c] += piece_gas_l(settings, piece, deco ? gas.deco_sac_l_per_min : gas.bottom_sac_l_per_min);
        drawn[c] = true;
    }
    // Converted once per cylinder after all pieces are added; gauges not drawn on keep their
    // reading.
    for (int c = 0; c < MAX_CYLINDERS; ++c)
        if (drawn[c])
            gauges.left_bar[c] = left_in(gauges, settings, c);
}

double screen_minimum_gas_bar(CylinderGauges& gauges, const PlannerDive& dive, const CompartmentTable& table, int c)
{
    const PlannerSettings& settings = dive.settings;
    // Written as a negation so that a NaN depth also gives 0.
    if (!has_cylinder(settings, c) || !(dive.depth > 0.0))
        return 0.0;
    const int gas = ascent_start_gas(settings, dive.breathed.plan_gas, dive.depth);
    // The plan is written to gauges.ascent and read from there below; used_l and left_bar are not
    // changed.
    plan_ascent_on_model(table, settings,
                         {dive.tissues, dive.bubbles.nuclei, dive.bubbles.dive_clock_min, dive.depth, gas},
                         gauges.ascent);
    // No leg: every segment of the ascent is on the ascent.
    constexpr double NO_LEGS_END_MIN = -1.0;
    const double litres = minimum_gas_l(settings, settings.gas_plan, gauges.ascent, NO_LEGS_END_MIN, dive.depth, c);
    return cylinder_bar_holding(settings.gas_plan, c, plan_gas(settings, c), litres);
}
