// The run of samples under a planner's conventions, in process: a leg's
// travel and stay come out as the plan of the same leg works them out
// whatever the sample period, the automatic ascent follows the plan of the
// ascent to the surface, the CNS clock decays at the surface, the gas key
// goes round the gases, and a leg shorter than its travel covers the travel.
//
// The models are the shipped ZH-L16B and ZH-L16C with their helium columns,
// depths in metres, the divers' planner set (EN 13319 water, water vapour
// 0.0627 bar, ascent 10 m/min, descent 20 m/min, stops every 3 m).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/dive_state.h"
#include "engine/planner_dive.h"
#include "engine/sample_engine.h"
#include "model/model_file.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "state/run_keys.h"
#include "test_support.h"

namespace {


PlannerSettings planner_settings_of(const LoadedModelFile& model, GradientFactors gradient = {100, 100})
{
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = gradient;
    return settings;
}

// Runs the samples of the pending leg; returns the depth (display units) of
// each, as the sample shows it.
std::vector<double> run_pending_samples(DiveState& dive, KeyPoll poll = no_key_pressed)
{
    std::vector<double> depths;
    while (dive.run.samples_left > 0) {
        step_sample(dive, poll);
        depths.push_back(dive.planner->depth);
    }
    return depths;
}

// Runs one leg as the prompts start it.
std::vector<double> run_leg(DiveState& dive, float depth, double minutes, KeyPoll poll = no_key_pressed)
{
    begin_leg(dive, depth, minutes);
    return run_pending_samples(dive, poll);
}

// Queues the automatic ascent as the screen does and runs it to its end;
// returns its minutes as planned.
double run_automatic_ascent(DiveState& dive, PlannedAscent& outcome)
{
    double minutes = 0.0;
    outcome = queue_planner_ascent(*dive.planner, dive.compartments, minutes);
    dive.run.samples_left = samples_covering(minutes, dive.run.sample_period);
    run_pending_samples(dive);
    return minutes;
}

// Every compartment's nitrogen and helium within tolerance x the expected
// pressure.
testing::AssertionResult same_tissues(const PlannerTissues& actual, const PlannerTissues& expected,
                                      double tolerance = 1e-9)
{
    if (actual.count != expected.count)
        return testing::AssertionFailure() << actual.count << " compartments, expected " << expected.count;
    for (int i = 0; i < actual.count; ++i) {
        const double n2 = expected.n2_pressure_fsw[i];
        const double he = expected.he_pressure_fsw[i];
        if (std::fabs(actual.n2_pressure_fsw[i] - n2) > tolerance * n2
            || std::fabs(actual.he_pressure_fsw[i] - he) > tolerance * std::fmax(he, n2))
            return testing::AssertionFailure()
                << "compartment " << i + 1 << ": N2 " << actual.n2_pressure_fsw[i] << " He "
                << actual.he_pressure_fsw[i] << ", expected N2 " << n2 << " He " << he;
    }
    return testing::AssertionSuccess();
}

// The tissues the plan's segments give before its ascent (the legs' travels
// and stays), from start.
PlannerTissues tissues_after_the_legs(const CompartmentTable& table, const PlannerSettings& settings,
                                      const PlannerTissues& start, const DivePlan& plan)
{
    PlannerScale scale = planner_scale(settings);
    PlannerTissues tissues = start;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        if (segment.kind != PlanSegmentKind::descent && segment.kind != PlanSegmentKind::bottom)
            break;
        breathe_gas(scale, plan_gas(settings, segment.gas));
        travel(table, scale, tissues, segment.start_depth, segment.depth, segment.minutes);
    }
    return tissues;
}

// The stops the queued stretches hold, "depth:minutes" as whole numbers.
std::string queued_stops(const PlannerDive& dive)
{
    std::string text;
    for (int s = 0; s < dive.stretch_count; ++s) {
        const Stretch& stretch = dive.stretch[s];
        if (stretch.from_depth != stretch.to_depth || stretch.to_depth <= 0.0)
            continue;
        char stop[40];
        std::snprintf(stop, sizeof stop, "%s%g:%g", text.empty() ? "" : " ", stretch.to_depth, stretch.minutes);
        text += stop;
    }
    return text;
}

// ---- Legs ----

// 30 m for 25 min: the descent of 1.5 min at 20 m/min, then the stay. The
// samples observe the dive at each multiple of their period (held as
// stored, in single precision); the tissues after the leg are the plan's
// whatever the period. At 0.7 min the leg's 35 samples end 0.5 min before
// it: the sample after the next reply takes that rest.
TEST(PlannerDiveLegs, SamplePeriodChangesWhatIsSeenNotTheTissues)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16b.model", model));
    const PlannerSettings settings = planner_settings_of(model);
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);

    const struct {
        float period;
        int samples;
        double first_depths[3];  // m, after the first three samples
    } cases[] = {
        {1.0f, 25, {20.0, 30.0, 30.0}},
        {0.1f, 250, {2.0, 4.0, 6.0}},
        {0.7f, 35, {14.0, 28.0, 30.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sample period " + std::to_string(c.period));
        std::unique_ptr<DiveState> dive = planner_run(model, settings, c.period);
        const std::vector<double> depths = run_leg(*dive, 30.0f, 25.0);
        EXPECT_EQ(static_cast<int>(depths.size()), c.samples);
        ASSERT_GE(depths.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(depths[k], c.first_depths[k], 1e-6) << "sample " << k + 1;
        EXPECT_EQ(depths.back(), 30.0);
        EXPECT_EQ(dive->run.depth_ft, static_cast<float>(30.0 / static_cast<double>(kMetresPerFoot)));

        // The plan of the same leg, to the minutes the samples covered: the
        // leg, and a stay for the minutes beyond it.
        const double covered_min = static_cast<double>(depths.size()) * static_cast<double>(c.period);
        const PlannerLeg leg {30.0, std::fmin(covered_min, 25.0)};
        static DivePlan plan;
        ASSERT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
        PlannerTissues expected = tissues_after_the_legs(model.table, settings, start, plan);
        if (covered_min > 25.0) {
            const PlannerScale scale = planner_scale(settings);
            travel(model.table, scale, expected, 30.0, 30.0, covered_min - 25.0);
        }
        EXPECT_TRUE(same_tissues(dive->planner->tissues, expected));
        // The bars and the log get the inert gas of each compartment, as stored.
        for (int i = 0; i < dive->compartments.compartment_count; ++i)
            EXPECT_EQ(dive->compartments.n2_pressure[i],
                      static_cast<float>(dive->planner->tissues.n2_pressure_fsw[i]
                                         + dive->planner->tissues.he_pressure_fsw[i]))
                << i;
    }
}

// A leg's minutes shorter than the travel to its depth: the leg lasts as
// long as the travel, at the rate of the direction; its samples are those
// that end within the travel (the rest is left to the sample after the next
// reply).
TEST(PlannerDiveLegs, LegShorterThanItsTravelCoversTheTravel)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = planner_settings_of(model);
    const struct {
        const char* name;
        float from, to;  // m
        double minutes;
        std::vector<double> depths;  // after each sample
    } cases[] = {
        {"down at 20 m/min", 0.0f, 40.0f, 1.0, {20.0, 40.0}},
        {"down, 1 min for 1.5 of travel", 0.0f, 30.0f, 1.0, {20.0}},
        {"up at 10 m/min", 40.0f, 0.0f, 2.0, {30.0, 20.0, 10.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DiveState> dive = planner_run(model, settings, 1.0f);
        if (c.from > 0.0f)
            run_leg(*dive, c.from, 30.0);
        PlannerTissues expected = dive->planner->tissues;
        const std::vector<double> depths = run_leg(*dive, c.to, c.minutes);
        ASSERT_EQ(depths.size(), c.depths.size());
        for (std::size_t k = 0; k < depths.size(); ++k)
            EXPECT_NEAR(depths[k], c.depths[k], 1e-9) << "sample " << k + 1;
        const double rate = c.to > c.from ? settings.descent_rate : settings.ascent_rate;
        const PlannerScale scale = planner_scale(settings);
        const double travel_min = std::fabs(c.to - c.from) / rate;
        const double covered_min = static_cast<double>(depths.size());
        const double travelled_min = std::fmin(travel_min, covered_min);
        const double reached = c.from + (c.to - c.from) * travelled_min / travel_min;
        travel(model.table, scale, expected, c.from, reached, travelled_min);
        if (covered_min > travel_min)
            travel(model.table, scale, expected, c.to, c.to, covered_min - travel_min);
        EXPECT_TRUE(same_tissues(dive->planner->tissues, expected));
    }
}

// ---- The automatic ascent ----

// From the end of 40 m for 20 min (ZH-L16B, GF 30/85), the published
// reference plan: stops 18:1 15:1 12:1 9:1 6:4 3:7, 39.0 min from leaving the
// surface. The queued ascent holds those stops, runs to the surface with the
// plan's run time, and leaves the tissues of the plan, whatever the period.
TEST(PlannerDiveAscent, FollowsThePlanOfTheAscentToTheSurface)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16b.model", model));
    const PlannerSettings settings = planner_settings_of(model, {30, 85});
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    const PlannerLeg leg {40.0, 20.0};
    static DivePlan plan;
    ASSERT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
    ASSERT_NEAR(plan.run_time_min, 39.0, 1e-9);

    for (const float period : {1.0f, 0.25f, 0.5f}) {
        SCOPED_TRACE("sample period " + std::to_string(period));
        std::unique_ptr<DiveState> dive = planner_run(model, settings, period);
        run_leg(*dive, 40.0f, 20.0);
        static DivePlan ascent;
        ASSERT_TRUE(plan_ascent(model.table, settings, dive->planner->tissues, 40.0, 0, ascent));

        PlannedAscent outcome = PlannedAscent::none;
        double minutes = 0.0;
        outcome = queue_planner_ascent(*dive->planner, dive->compartments, minutes);
        EXPECT_EQ(outcome, PlannedAscent::queued);
        EXPECT_EQ(queued_stops(*dive->planner), "18:1 15:1 12:1 9:1 6:4 3:7");
        EXPECT_NEAR(minutes, ascent.run_time_min, 1e-12);
        EXPECT_NEAR(20.0 + minutes, 39.0, 1e-9);
        dive->run.samples_left = samples_covering(minutes, period);
        EXPECT_NEAR(static_cast<double>(dive->run.samples_left) * static_cast<double>(period), minutes, 1e-4);
        run_pending_samples(*dive);

        EXPECT_EQ(dive->planner->depth, 0.0);
        EXPECT_EQ(dive->run.depth_ft, 0.0f);
        EXPECT_TRUE(same_tissues(dive->planner->tissues, plan.tissues));
        // At the surface nothing is owed: the next ascent queues nothing.
        EXPECT_EQ(run_automatic_ascent(*dive, outcome), 0.0);
        EXPECT_EQ(outcome, PlannedAscent::none);
    }
}

// ---- Oxygen exposure ----

// CNS falls to half in 90 min at the surface and to a quarter in 180; the
// OTU stay. At depth both grow.
TEST(PlannerDiveOxygen, CnsDecaysAtTheSurfaceWithA90MinuteHalfTime)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = planner_settings_of(model);
    settings.gas.oxygen_percent = 32.0;
    std::unique_ptr<DiveState> dive = planner_run(model, settings, 1.0f);
    run_leg(*dive, 30.0f, 40.0);
    const OxygenDose at_depth = dive->planner->dose;
    EXPECT_GT(at_depth.cns_percent, 5.0);
    EXPECT_GT(at_depth.otu, 20.0);
    run_leg(*dive, 0.0f, 3.0);  // the ascent at 10 m/min reaches the surface
    ASSERT_EQ(dive->planner->depth, 0.0);
    const OxygenDose surfaced = dive->planner->dose;
    EXPECT_GT(surfaced.cns_percent, at_depth.cns_percent);

    const struct {
        double minutes;  // at the surface, in one leg
        double share;    // of the CNS left
    } stays[] = {{45.0, std::sqrt(0.5)}, {45.0, 0.5}, {90.0, 0.25}};
    for (const auto& stay : stays) {
        SCOPED_TRACE(stay.share);
        run_leg(*dive, 0.0f, stay.minutes);
        EXPECT_NEAR(dive->planner->dose.cns_percent, surfaced.cns_percent * stay.share, 1e-9);
        EXPECT_EQ(dive->planner->dose.otu, surfaced.otu);
    }
}

// ---- The gas key ----

BreathingGas mixture(double oxygen, double helium = 0.0)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen;
    gas.helium_percent = helium;
    return gas;
}

// 'x' during a leg: the bottom gas, then each decompression gas in the
// order given, then the bottom gas again; the inspired gases follow at once,
// and the rest of the leg is breathed on the new gas, the next leg on the
// bottom gas.
TEST(PlannerDiveGases, GasKeyGoesRoundTheGasesInOrder)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = planner_settings_of(model);
    settings.gas = mixture(21.0, 35.0);
    settings.deco_gas[0] = {mixture(50.0), 21.0};
    settings.deco_gas[1] = {mixture(100.0), 6.0};
    settings.deco_gas_count = 2;
    std::unique_ptr<DiveState> dive = planner_run(model, settings, 1.0f);
    run_leg(*dive, 20.0f, 5.0);
    begin_leg(*dive, 20.0f, 12.0);

    const struct {
        double oxygen, helium;
    } order[] = {{50.0, 0.0}, {100.0, 0.0}, {21.0, 35.0}, {50.0, 0.0}};
    for (const auto& expected : order) {
        SCOPED_TRACE(expected.oxygen);
        pending_keys = {GAS_SWITCH_KEY, NO_KEY, NO_KEY};
        for (int sample = 0; sample < 3; ++sample)
            step_sample(*dive, next_pending_key);
        const BreathingGas& gas = breathed_gas(*dive->planner);
        EXPECT_EQ(gas.oxygen_percent, expected.oxygen);
        EXPECT_EQ(gas.helium_percent, expected.helium);
        EXPECT_DOUBLE_EQ(dive->planner->scale.breathed_he_fraction, expected.helium / 100.0);
        EXPECT_DOUBLE_EQ(dive->planner->scale.breathed_n2_fraction, 1.0 - (expected.oxygen + expected.helium) / 100.0);
    }
    // The next leg starts on the bottom gas.
    run_leg(*dive, 25.0f, 3.0);
    EXPECT_EQ(breathed_gas(*dive->planner).oxygen_percent, 21.0);
    EXPECT_EQ(breathed_gas(*dive->planner).helium_percent, 35.0);
}

// A switch to a decompression gas of the same make-up as the bottom gas
// changes no tissue and no exposure.
TEST(PlannerDiveGases, SwitchToTheSameMixChangesNothing)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = planner_settings_of(model);
    settings.gas = mixture(32.0);
    settings.deco_gas[0] = {mixture(32.0), 30.0};
    settings.deco_gas_count = 1;

    std::unique_ptr<DiveState> kept = planner_run(model, settings, 1.0f);
    run_leg(*kept, 30.0f, 30.0);
    std::unique_ptr<DiveState> switched = planner_run(model, settings, 1.0f);
    pending_keys = {NO_KEY, NO_KEY, GAS_SWITCH_KEY};
    run_leg(*switched, 30.0f, 30.0, next_pending_key);
    ASSERT_EQ(switched->planner->breathed.plan_gas, 1);

    EXPECT_TRUE(same_tissues(switched->planner->tissues, kept->planner->tissues, 0.0));
    EXPECT_EQ(switched->planner->dose.cns_percent, kept->planner->dose.cns_percent);
    EXPECT_EQ(switched->planner->dose.otu, kept->planner->dose.otu);
}

}  // namespace

namespace {

// A hypoxic bottom gas is flagged on the screen where the diver breathes it
// below 0.16 atm of oxygen (10/50 down to 6.1 m of EN 13319 water), and
// not deeper, until the gas passes its limit (1.4 atm, beyond 132 m).
TEST(PlannerDiveOxygen, HypoxicGasIsFlaggedWhereItsOxygenIsTooLow)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = planner_settings_of(model);
    settings.gas = {10.0, 50.0, 1.4};
    const struct {
        float depth;  // m
        bool flagged;
    } cases[] = {{3.0f, true}, {5.0f, true}, {10.0f, false}, {40.0f, false}, {150.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<DiveState> dive = planner_run(model, settings, 1.0f);
        run_leg(*dive, c.depth, 5.0);
        static SampleView view;
        compute_planner_view(*dive->planner, dive->compartments, AxisRows {}, view);
        EXPECT_EQ(view.warning.kind == SampleWarningKind::ppo2, c.flagged) << "ppO2 " << view.ppo2_atm;
    }
}

}  // namespace
