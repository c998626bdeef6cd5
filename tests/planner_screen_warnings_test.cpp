// The warnings of a divers' planner on the screen under a planner's
// conventions: one at a time in the oxygen warning's place on the extension
// row (the oxygen partial pressure beyond the limit or hypoxic, the gas
// density, the END, a switch that risks isobaric counter-diffusion, CNS,
// OTU, in that order), and the depth in reverse video while the diver is
// above the ceiling of the moment, never during the automatic ascent.
//
// EN 13319 water at sea level (the divers' planner set): 30 m is 3.96 atm,
// 40 m 4.95 atm. The limits are the defaults: END 30 m, 5.2 g/l.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "display/settings_row.h"
#include "engine/dive_state.h"
#include "engine/planner_dive.h"
#include "engine/sample_engine.h"
#include "model/planner_settings.h"
#include "model/sample_warning.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int WARNING_COLUMN = 39;

BreathingGas mixture(double oxygen, double helium = 0.0, double limit_atm = 1.4)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen;
    gas.helium_percent = helium;
    gas.ppo2_limit_atm = limit_atm;
    return gas;
}

TEST(PlannerScreenWarnings, OneWarningByAFixedOrder)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings defaults = divers_planner_settings(model.constants, 1.0);
    ASSERT_EQ(defaults.end_limit, 30.0);
    ASSERT_EQ(defaults.density_limit_g_per_l, 5.2);
    PlannerSettings lenient_density = defaults;
    lenient_density.density_limit_g_per_l = 10.0;
    const PlannerScale scale = planner_scale(defaults);
    const BreathingGas trimix = mixture(18.0, 45.0);
    const BreathingGas ean50 = mixture(50.0, 0.0, 1.6);

    struct Case {
        const char* name;
        const PlannerSettings* settings;
        BreathingGas gas;
        double depth;
        BreathingGas switched_from;
        double since_switch_min;
        double cns_percent;
        double otu;
        SampleWarningKind kind;
        double value;  // to 0.005
    };
    const Case cases[] = {
        {"air at 30 m: none", &defaults, mixture(21.0), 30.0, {}, INFINITY, 0.0, 0.0, SampleWarningKind::none, 0.0},
        {"EAN50 at 30 m: ppO2 before its density", &defaults, ean50, 30.0, {}, INFINITY, 0.0, 0.0,
         SampleWarningKind::ppo2, 1.98},
        {"hypoxic 10/50 at 3 m", &defaults, mixture(10.0, 50.0), 3.0, {}, INFINITY, 0.0, 0.0, SampleWarningKind::ppo2,
         0.13},
        {"air at 40 m: the density before the END", &defaults, mixture(21.0), 40.0, {}, INFINITY, 0.0, 0.0,
         SampleWarningKind::density, 6.38},
        {"air at 40 m, density limit 10: the END", &lenient_density, mixture(21.0), 40.0, {}, INFINITY, 0.0, 0.0,
         SampleWarningKind::narcotic_depth, 40.0},
        {"EAN50 at 21 m just after trimix", &defaults, ean50, 21.0, trimix, 1.0, 0.0, 0.0,
         SampleWarningKind::counter_diffusion, 0.0},
        {"EAN50 at 21 m long after trimix", &defaults, ean50, 21.0, trimix, 4.0, 0.0, 0.0, SampleWarningKind::none,
         0.0},
        {"trimix after EAN50: helium rises", &defaults, trimix, 21.0, ean50, 1.0, 0.0, 0.0, SampleWarningKind::none,
         0.0},
        {"CNS 85 %", &defaults, mixture(21.0), 20.0, {}, INFINITY, 85.0, 310.0, SampleWarningKind::cns, 85.0},
        {"CNS 80 %: not past", &defaults, mixture(21.0), 20.0, {}, INFINITY, 80.0, 0.0, SampleWarningKind::none, 0.0},
        {"OTU 310", &defaults, mixture(21.0), 20.0, {}, INFINITY, 10.0, 310.0, SampleWarningKind::otu, 310.0},
        {"at the surface only the dose", &defaults, mixture(10.0, 50.0), 0.0, {}, INFINITY, 105.0, 0.0,
         SampleWarningKind::cns, 105.0},
        {"ppO2 before the CNS", &defaults, ean50, 30.0, {}, INFINITY, 105.0, 400.0, SampleWarningKind::ppo2, 1.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleBreathing breathing;
        breathing.gas = c.gas;
        breathing.depth = c.depth;
        breathing.switched_from = c.switched_from;
        breathing.since_switch_min = c.since_switch_min;
        breathing.dose.cns_percent = c.cns_percent;
        breathing.dose.otu = c.otu;
        const SampleWarning warning = sample_warning(*c.settings, scale, breathing);
        EXPECT_EQ(static_cast<int>(warning.kind), static_cast<int>(c.kind));
        EXPECT_NEAR(warning.value, c.value, 0.005);
    }
}

TEST(PlannerScreenWarnings, TextsFitTheField)
{
    const struct {
        SampleWarningKind kind;
        double value;
        const char* unit;
        const char* text;
    } cases[] = {
        {SampleWarningKind::none, 0.0, "m", ""},
        {SampleWarningKind::ppo2, 1.98, "m", "ppO2 1.98"},
        {SampleWarningKind::density, 6.43, "m", "6.4 g/l"},
        {SampleWarningKind::narcotic_depth, 40.2, "m", "END 40 m"},
        {SampleWarningKind::narcotic_depth, 131.0, "ft", "END 131 ft"},
        {SampleWarningKind::counter_diffusion, 0.0, "m", "ICD switch"},
        {SampleWarningKind::cns, 104.6, "m", "CNS 105%"},
        {SampleWarningKind::otu, 312.4, "m", "OTU 312"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[PPO2_WARNING_FIELD_WIDTH + 1];
        EXPECT_EQ(std::string(planner_warning_text(text, {c.kind, c.value}, c.unit)), c.text);
    }
}

// ---- Above the ceiling ----

void run_pending_samples(DiveState& dive)
{
    while (dive.run.samples_left > 0)
        step_sample(dive, no_key_pressed);
}

bool above_ceiling_now(DiveState& dive)
{
    static SampleView view;
    compute_planner_view(*dive.planner, dive.compartments, AxisRows {}, view);
    return view.above_ceiling;
}

// 40 m for 20 min on ZH-L16B with GF 30/85 (first stop 18 m): at every
// sample of the automatic ascent the diver is at or below the ceiling of
// the moment, though the LOW ceiling lies deeper than the stops from 12 m
// up; a leg straight up to 3 m instead leaves the diver above it.
TEST(PlannerScreenWarnings, AboveTheCeilingOnlyWhenTheAscentOmitsDecompression)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16b.model", model));
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {30, 85};

    std::unique_ptr<DiveState> dive = planner_run(model, settings);
    begin_leg(*dive, 40.0f, 20.0);
    while (dive->run.samples_left > 0) {
        step_sample(*dive, no_key_pressed);
        EXPECT_FALSE(above_ceiling_now(*dive)) << "at " << dive->planner->depth << " m";
    }
    std::unique_ptr<DiveState> omitted = std::make_unique<DiveState>(*dive);

    double minutes = 0.0;
    dive->planner->ascent_outcome = queue_planner_ascent(*dive->planner, dive->compartments, minutes);
    dive->planner->ascent_queued = true;
    dive->run.autodecompress = 1;
    dive->run.samples_left = samples_covering(minutes, 1.0f);
    int shallower_than_low_ceiling = 0;
    while (dive->run.samples_left > 0) {
        step_sample(*dive, no_key_pressed);
        EXPECT_FALSE(above_ceiling_now(*dive)) << "at " << dive->planner->depth << " m";
        if (planner_ceiling(model.table, settings, dive->planner->scale, dive->planner->tissues) > dive->planner->depth
            && dive->planner->depth > 0.0)
            ++shallower_than_low_ceiling;
    }
    EXPECT_GT(shallower_than_low_ceiling, 0);

    begin_leg(*omitted, 3.0f, 4.0);
    run_pending_samples(*omitted);
    ASSERT_EQ(omitted->planner->depth, 3.0);
    EXPECT_TRUE(above_ceiling_now(*omitted));
}

// ---- On the screen ----

bool reverse_video(const TerminalSession& session, int row, int from, int to)
{
    for (int column = from; column < to; ++column)
        if (!session.attributes_at(row, column).reverse)
            return false;
    return true;
}

// The gas key's EAN50 at 30 m: ppO2 1.98 atm, beyond its 1.6, in reverse
// video (before its density, 5.3 g/l); back on air at 30 m nothing is
// warned of (5.1 g/l, END 30 m).
TEST(PlannerScreenWarnings, GasKeyBeyondItsLimitOnTheScreen)
{
    TerminalSession session(tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "--gas", "50", "-r", "50"}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    session.type("30\r30000\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 30.0 m", kRunWaitMs))
        << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, WARNING_COLUMN, 11), std::string(11, ' ')) << session.screen_dump();
    session.type("x");
    ASSERT_TRUE(session.wait_for_text_at(kTallExtensionRow, WARNING_COLUMN, "ppO2 1.98  ", kScreenWaitMs))
        << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, 15, 6), "EAN50 ") << session.screen_dump();
    EXPECT_TRUE(reverse_video(session, kTallExtensionRow, WARNING_COLUMN, WARNING_COLUMN + 9)) << session.screen_dump();
    session.type("x");
    ASSERT_TRUE(session.wait_for_text_at(kTallExtensionRow, WARNING_COLUMN, std::string(11, ' '), kScreenWaitMs))
        << session.screen_dump();
    session.type("q");
    ASSERT_TRUE(quit(session));
}

// After 40 m for 20 min (GF 30/85), a leg straight up to 3 m: the depth is
// in reverse video while the diver is above the ceiling; at 40 m it is not.
TEST(PlannerScreenWarnings, DepthInReverseVideoAboveTheCeiling)
{
    TerminalSession session(tall_screen({"-m", "zhl16b", "-u", "m", "--planner", "-g", "30:85"}));
    ASSERT_TRUE(typed_metric_leg(session, "40", "20"));
    const std::string depth = "Depth: 40.0 m";
    ASSERT_EQ(session.text_at(kTallStatusRow1, 15 + 9, static_cast<int>(depth.size())), depth) << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallStatusRow1, 15 + 9).reverse) << session.screen_dump();

    ASSERT_TRUE(typed_metric_leg(session, "3", "4"));
    const std::string shallow = "Depth: 3.0 m";
    ASSERT_EQ(session.text_at(kTallStatusRow1, 15 + 9, static_cast<int>(shallow.size())), shallow)
        << session.screen_dump();
    EXPECT_TRUE(reverse_video(session, kTallStatusRow1, 15 + 9, 15 + 9 + static_cast<int>(shallow.size())))
        << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallStatusRow1, 15 + 8).reverse) << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallStatusRow1, 15 + 9 + static_cast<int>(shallow.size())).reverse)
        << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

}  // namespace
