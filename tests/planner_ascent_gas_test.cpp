// The gases of a run under a planner's conventions, in process: the ascent
// and the time to surface start on a gas that can be breathed where the
// diver is, the gas key's gas lasts for the rest of its leg only, and a gas
// key pressed during the automatic ascent has the rest of the ascent planned
// again from there, so that it still ends with nothing owed.
//
// ZH-L16C with the divers' planner set, depths in metres, GF 100/100; the
// decompression gases EAN50 (from 21 m) and oxygen (from 6 m) at 1.6 atm.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dive_state.h"
#include "engine/planner_dive.h"
#include "engine/sample_engine.h"
#include "model/ascent_gas.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "state/run_keys.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int AIR = 0;
constexpr int EAN50 = 1;
constexpr int OXYGEN = 2;

BreathingGas nitrox(double oxygen)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen;
    gas.ppo2_limit_atm = DEFAULT_DECO_PPO2_ATM;
    return gas;
}

PlannerSettings settings_with_gases(const LoadedModelFile& model)
{
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {100, 100};
    settings.deco_gas[0] = {nitrox(50.0), 21.0};
    settings.deco_gas[1] = {nitrox(100.0), 6.0};
    settings.deco_gas_count = 2;
    return settings;
}

// The plan gas each sample of the pending leg ends breathing, and its depth.
struct Breathed {
    double depth;
    int gas;
};

std::vector<Breathed> run_pending_samples(DiveState& dive, KeyPoll poll = no_key_pressed)
{
    std::vector<Breathed> samples;
    while (dive.run.samples_left > 0) {
        step_sample(dive, poll);
        samples.push_back({dive.planner->depth, dive.planner->breathed.plan_gas});
    }
    return samples;
}

std::vector<Breathed> run_leg(DiveState& dive, float depth, double minutes, KeyPoll poll = no_key_pressed)
{
    begin_leg(dive, depth, minutes);
    return run_pending_samples(dive, poll);
}

// The automatic ascent as the screen runs it: queued once, its samples run
// with the ascent on, keys from poll.
std::vector<Breathed> run_automatic_ascent(DiveState& dive, KeyPoll poll = no_key_pressed)
{
    double minutes = 0.0;
    dive.run.autodecompress = 1;
    dive.planner->ascent_outcome = queue_planner_ascent(*dive.planner, dive.compartments, minutes);
    dive.planner->ascent_queued = true;
    dive.run.samples_left = samples_covering(minutes, dive.run.sample_period);
    std::vector<Breathed> samples = run_pending_samples(dive, poll);
    dive.planner->ascent_queued = false;
    dive.run.autodecompress = 0;
    return samples;
}

// Presses the gas key until gas is breathed.
void switch_to(DiveState& dive, int gas)
{
    while (dive.planner->breathed.plan_gas != gas)
        switch_to_next_gas(*dive.planner);
}

// The gas the diver breathes by the key, at the depth of the diver at the
// end of a 40 m leg or at a stop, and the gas the ascent and the time to
// surface start on there.
TEST(PlannerAscentGas, StartsOnAGasThatCanBeBreathedWhereTheDiverIs)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = settings_with_gases(model);
    const struct {
        const char* name;
        float depth;  // m
        int breathed;
        int start;
    } cases[] = {
        {"oxygen at 40 m (ppO2 4.9): air", 40.0f, OXYGEN, AIR},
        {"EAN50 at 40 m (ppO2 2.5): air", 40.0f, EAN50, AIR},
        {"EAN50 at 21 m (ppO2 1.55): kept", 21.0f, EAN50, EAN50},
        {"oxygen at 15 m (ppO2 2.5): EAN50", 15.0f, OXYGEN, EAN50},
        {"oxygen at 6 m (ppO2 1.59): kept", 6.0f, OXYGEN, OXYGEN},
        {"air at 15 m: kept", 15.0f, AIR, AIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ascent_start_gas(settings, c.breathed, c.depth), c.start);

        std::unique_ptr<DiveState> dive = planner_run(model, settings);
        run_leg(*dive, 40.0f, 30.0);
        if (c.depth != 40.0f)
            run_leg(*dive, c.depth, 10.0);
        switch_to(*dive, c.breathed);
        static DivePlan expected;
        ASSERT_TRUE(plan_ascent(model.table, settings, dive->planner->tissues, c.depth, c.start, expected));

        static SampleView view;
        compute_planner_view(*dive->planner, dive->compartments, AxisRows {}, view);
        ASSERT_TRUE(view.limit.decompression());
        EXPECT_EQ(view.time_to_surface, expected.run_time_min);

        const std::vector<Breathed> ascent = run_automatic_ascent(*dive);
        ASSERT_FALSE(ascent.empty());
        EXPECT_EQ(dive->planner->stretch[0].gas.plan_gas, c.start);
        // Every sample of the ascent breathes a gas that can be breathed there.
        for (const Breathed& sample : ascent)
            EXPECT_TRUE(breathable_at(settings, sample.gas, sample.depth))
                << "gas " << sample.gas << " at " << sample.depth << " m";
        EXPECT_EQ(dive->planner->depth, 0.0);
    }
}

// 40 m for 30 min with oxygen from 6 m, the automatic ascent, and the gas
// key at one of its stops: back to air at the oxygen stops, or to oxygen at
// the 9 m stop (1.9 atm there: the plan starts on air again). The rest of
// the ascent is planned again from there, and the diver surfaces with no
// ceiling and no decompression owed.
TEST(PlannerAscentGas, GasKeyDuringTheAscentPlansTheRestAgain)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = settings_with_gases(model);
    settings.deco_gas[0] = settings.deco_gas[1];
    settings.deco_gas_count = 1;
    const struct {
        const char* name;
        double at_depth;  // the key is pressed on the first sample that ends at this depth
    } cases[] = {{"at the oxygen stop", 6.0}, {"at the last stop", 3.0}, {"at the first stop", 9.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DiveState> dive = planner_run(model, settings);
        run_leg(*dive, 40.0f, 30.0);
        bool pressed = false;
        const auto key_at_the_stop = [&]() {
            if (pressed || std::fabs(dive->planner->depth - c.at_depth) > 1e-9)
                return NO_KEY;
            pressed = true;
            return GAS_SWITCH_KEY;
        };
        static std::function<int()> poll_function;
        poll_function = key_at_the_stop;
        const std::vector<Breathed> ascent = run_automatic_ascent(*dive, [] { return poll_function(); });
        ASSERT_TRUE(pressed);
        EXPECT_EQ(dive->planner->depth, 0.0);
        EXPECT_LE(planner_ceiling(model.table, settings, dive->planner->scale, dive->planner->tissues), 0.0);
        EXPECT_GE(planner_ndl_staying(model.table, settings, dive->planner->scale, dive->planner->tissues, 0.0), 0);
        // After the sample the key ended (on the gas it chose), the ascent
        // breathes only gases that can be breathed where it is.
        std::size_t keyed = 0;
        while (keyed < ascent.size() && std::fabs(ascent[keyed].depth - c.at_depth) > 1e-9)
            ++keyed;
        for (std::size_t k = keyed + 1; k < ascent.size(); ++k)
            EXPECT_TRUE(breathable_at(settings, ascent[k].gas, ascent[k].depth))
                << "gas " << ascent[k].gas << " at " << ascent[k].depth << " m";
    }
}

// The gas key's gas is breathed for the rest of its leg: the next typed leg
// starts on the bottom gas, and so does the dive after the automatic ascent
// (which ends on oxygen); in a replayed profile the next record keeps its
// own gas.
TEST(PlannerAscentGas, GasKeyLastsForItsLegOnly)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = settings_with_gases(model);
    {
        SCOPED_TRACE("a typed leg after the key");
        std::unique_ptr<DiveState> dive = planner_run(model, settings);
        run_leg(*dive, 20.0f, 5.0);
        pending_keys = {NO_KEY, GAS_SWITCH_KEY};
        const std::vector<Breathed> keyed = run_leg(*dive, 20.0f, 5.0, next_pending_key);
        EXPECT_EQ(keyed.back().gas, EAN50);
        const std::vector<Breathed> next = run_leg(*dive, 40.0f, 5.0);
        for (const Breathed& sample : next)
            EXPECT_EQ(sample.gas, AIR) << "at " << sample.depth << " m";
    }
    {
        SCOPED_TRACE("the dive after the automatic ascent");
        std::unique_ptr<DiveState> dive = planner_run(model, settings);
        run_leg(*dive, 40.0f, 30.0);
        const std::vector<Breathed> ascent = run_automatic_ascent(*dive);
        ASSERT_FALSE(ascent.empty());
        EXPECT_EQ(ascent.back().gas, OXYGEN);
        run_leg(*dive, 0.0f, 60.0);
        const std::vector<Breathed> descent = run_leg(*dive, 30.0f, 5.0);
        for (const Breathed& sample : descent)
            EXPECT_EQ(sample.gas, AIR) << "at " << sample.depth << " m";
    }
    {
        SCOPED_TRACE("the records queued after the key");
        std::unique_ptr<DiveState> dive = planner_run(model, settings);
        ASSERT_TRUE(append_planner_leg(*dive->planner, 20.0, 5.0));
        ASSERT_TRUE(append_planner_leg(*dive->planner, 30.0, 5.0));
        dive->run.samples_left = 10;
        pending_keys = {NO_KEY, GAS_SWITCH_KEY};
        const std::vector<Breathed> samples = run_pending_samples(*dive, next_pending_key);
        ASSERT_EQ(samples.size(), 10u);
        EXPECT_EQ(samples[4].gas, EAN50);
        for (std::size_t k = 5; k < samples.size(); ++k)
            EXPECT_EQ(samples[k].gas, AIR) << "sample " << k + 1;
    }
}

// The reproduction on the screen: --gas 100, 40 m for 30 min, 'd', then 'x'
// at the oxygen stop. The diver surfaces with nothing owed (before, the
// ascent went on with the oxygen stop times on air and ended at 0.0 m with
// "Ceiling: 0.8 m"), and the next leg breathes air, with no warning.
TEST(PlannerAscentGas, GasKeyAtTheOxygenStopOnTheScreen)
{
    TerminalSession session(tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "--gas", "100", "-r", "10"}));
    ASSERT_TRUE(typed_metric_leg(session, "40", "30"));
    session.type("d\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallExtensionRow, 15, "EAN100", kRunWaitMs)) << session.screen_dump();
    session.type("x");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 0.0 m", kRunWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallStatusRow2, 15, 9), "NDL: INF ") << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallStatusRow2, 15).reverse) << session.screen_dump();
    // The next dive descends on the bottom gas, not on the oxygen the ascent
    // ended on (ppO2 3.96 at 30 m).
    ASSERT_TRUE(typed_metric_leg(session, "30", "3"));
    EXPECT_EQ(session.text_at(kTallExtensionRow, 15, 35), "Air" + std::string(32, ' ')) << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

}  // namespace
