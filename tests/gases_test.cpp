// The gases of a technical dive in the planner: helium columns in a model
// file, trimix tissues against the closed form, the tolerance weighted by
// the two gases, decompression gases and their switches, the oxygen
// exposure against the NOAA table, and the command line (the plan, its
// warnings, the defaults that do not move, and every refusal).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/breathing_gas.h"
#include "model/model_file.h"
#include "model/oxygen_exposure.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "model/pressure_units.h"
#include "reports/planner_table.h"
#include "test_support.h"

namespace {

const std::string kModelsDir = DECOSIM_SOURCE_DIR "/models";

struct LoadedModel {
    bool ok = false;
    CompartmentTable table;
    ModelConstants constants;
    ModelLoadError error;
};

LoadedModel load_text(const std::string& text)
{
    LoadedModel model;
    TextFile file(text);
    float sample_period = 0.0f;
    model.ok = load_model(file.get(), sample_period, model.table, model.constants, model.error);
    return model;
}

LoadedModel load_shipped(const std::string& name)
{
    const std::optional<std::string> text = read_file(kModelsDir + "/" + name);
    if (!text) {
        ADD_FAILURE() << name << " cannot be read";
        return {};
    }
    return load_text(*text);
}

// The open planners' set in metres with gas and factors.
PlannerSettings planner_settings(const LoadedModel& model, const BreathingGas& gas, double low, double high)
{
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gas = gas;
    settings.gradient = {low, high};
    return settings;
}

BreathingGas mixture(double oxygen, double helium, double limit = DEFAULT_PPO2_LIMIT_ATM)
{
    BreathingGas gas;
    gas.oxygen_percent = oxygen;
    gas.helium_percent = helium;
    gas.ppo2_limit_atm = limit;
    return gas;
}

void add_deco_gas(PlannerSettings& settings, double oxygen, double switch_depth)
{
    DecoGas& deco = settings.deco_gas[settings.deco_gas_count++];
    deco.gas = mixture(oxygen, 0.0, DEFAULT_DECO_PPO2_ATM);
    deco.switch_depth = switch_depth;
}

DivePlan& plan_of(const LoadedModel& model, const PlannerSettings& settings, double depth, double minutes)
{
    static DivePlan plan;
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    const PlannerLeg leg {depth, minutes};
    EXPECT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
    return plan;
}

// Every segment as "kind depth minutes gas" with the figures in full.
std::string segments_text(const DivePlan& plan)
{
    std::string text;
    for (int s = 0; s < plan.segment_count; ++s) {
        const PlanSegment& segment = plan.segment[s];
        char row[160];
        std::snprintf(row, sizeof row, "%s %.17g %.17g %.17g %.17g %d\n", planner_segment_name(segment.kind),
                      static_cast<double>(segment.start_depth), static_cast<double>(segment.depth), segment.minutes,
                      segment.run_time_min, segment.gas);
        text += row;
    }
    return text;
}

const char* const kPlannerModels[] = {"zhl16b.model", "zhl16c.model"};

// ---- Helium in model files ----

TEST(HeliumColumns, ShippedZhl16ModelsCarryThePublishedHeliumTable)
{
    // Bühlmann 2002, the ZH-L16 helium table: compartment 1 (C) or 1b (B),
    // 2 and 16.
    const struct {
        const char* model;
        double first[3];
    } models[] = {{"zhl16b.model", {1.88, 1.6189, 0.4770}}, {"zhl16c.model", {1.51, 1.7424, 0.4245}}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        const LoadedModel model = load_shipped(m.model);
        ASSERT_TRUE(model.ok) << model.error.message;
        const HeliumCoefficients& helium = model.constants.helium;
        ASSERT_TRUE(helium.present);
        ASSERT_EQ(model.table.compartment_count, 16);
        EXPECT_EQ(helium.he_half_time_min[0], m.first[0]);
        EXPECT_EQ(helium.he_a_bar[0], m.first[1]);
        EXPECT_EQ(helium.he_b[0], m.first[2]);
        EXPECT_EQ(helium.he_half_time_min[1], 3.02);
        EXPECT_EQ(helium.he_a_bar[15], 0.5119);
        EXPECT_EQ(helium.he_b[15], 0.9267);
        EXPECT_EQ(helium.n2_a_bar[15], 0.2327);
        EXPECT_EQ(helium.n2_b[15], 0.9653);
    }
    EXPECT_FALSE(load_shipped("zhl16a.model").constants.helium.present);
}

TEST(HeliumColumns, NitrogenFiguresAreThoseOfTheThreeColumns)
{
    const LoadedModel three = load_text("columns: half-time a b\n5 1.1696 0.5578\n635 0.2327 0.9653\n");
    const LoadedModel six = load_text("columns: half-time a b he-half-time he-a he-b\n"
                                      "5 1.1696 0.5578 1.88 1.6189 0.4770\n635 0.2327 0.9653 240.03 0.5119 0.9267\n");
    ASSERT_TRUE(three.ok && six.ok);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(three.table.half_time[i], six.table.half_time[i]);
        EXPECT_EQ(three.table.m_value[i], six.table.m_value[i]);
        EXPECT_EQ(three.table.m_value_slope[i], six.table.m_value_slope[i]);
    }
}

TEST(HeliumColumns, RefusesIncompleteOrBadHeliumColumns)
{
    const struct {
        const char* text;
        int64_t line;
        const char* message;
    } cases[] = {
        {"columns: half-time a b he-half-time he-a\n5 1 0.5\n", 1,
         "expected \"columns: half-time a b he-half-time he-a he-b\""},
        {"columns: half-time a b he-half-time he-a he-b\n5 1.1696 0.5578 1.88 1.6189\n", 2,
         "half-time 5 has no he-b"},
        {"columns: half-time a b he-half-time he-a he-b\n5 1.1696 0.5578 0 1.6189 0.4770\n", 2,
         "he-half-time must be a positive number: 0"},
        {"columns: half-time a b he-half-time he-a he-b\n5 1.1696 0.5578 1.88 x 0.4770\n", 2,
         "he-a is not a number: \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LoadedModel model = load_text(c.text);
        EXPECT_FALSE(model.ok);
        EXPECT_EQ(model.error.line, c.line);
        EXPECT_STREQ(model.error.message, c.message);
    }
}

// ---- Gases as written ----

TEST(GasSettings, ReadsOxygenAndHelium)
{
    const struct {
        const char* text;
        double oxygen, helium, limit;
        const char* name;
    } good[] = {
        {"21/35", 21, 35, 1.4, "Tx21/35"}, {"18/45:1.3", 18, 45, 1.3, "Tx18/45"}, {"32", 32, 0, 1.4, "EAN32"},
        {"32/0", 32, 0, 1.4, "EAN32"},     {"10/70", 10, 70, 1.4, "Tx10/70"},
    };
    for (const auto& g : good) {
        SCOPED_TRACE(g.text);
        // Read over a trimix read before: a later setting replaces the whole
        // gas (a nitrox percentage leaves no helium behind).
        BreathingGas gas;
        ASSERT_EQ(read_mixture_setting("18/48", gas), nullptr);
        ASSERT_EQ(read_mixture_setting(g.text, gas), nullptr);
        EXPECT_EQ(gas.oxygen_percent, g.oxygen);
        EXPECT_EQ(gas.helium_percent, g.helium);
        EXPECT_EQ(gas.ppo2_limit_atm, g.limit);
        char name[GAS_NAME_SIZE];
        EXPECT_STREQ(gas_name(name, gas), g.name);
    }
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"50/60", "the oxygen and helium percentages add to more than 100"},
        {"4/40", "the oxygen percentage must be from 5 to 100"},
        {"21/", "expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
        {"21/35/10", "expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
        {"21:1.4/35", "expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]"},
        {"21/35:1.7", "the ppO2 limit must be from 1.0 to 1.6"},
        {"20", "the oxygen percentage must be from 21 to 100"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        BreathingGas gas;
        EXPECT_STREQ(read_mixture_setting(b.text, gas), b.reason);
        EXPECT_EQ(gas.oxygen_percent, AIR_OXYGEN_PERCENT);
    }
    // A profile's gas line stays nitrogen-only.
    BreathingGas gas;
    EXPECT_STREQ(read_gas_setting("21/35", gas), "expected PERCENT or PERCENT:LIMIT");
}

// On the divers' planners' scale, EN 13319 water at 1.01325 bar.
OperatingScale en13319_scale(double depth_unit_m)
{
    const PlannerScale scale = planner_scale(divers_planner_settings(ModelConstants {}, depth_unit_m));
    return {scale.surface_fsw, scale.fsw_per_depth_unit};
}

TEST(GasSettings, OperatingDepthRoundsDownToTheStopGrid)
{
    const OperatingScale metres = en13319_scale(1.0);
    EXPECT_EQ(maximum_operating_depth(100, 1.6, metres, 3.0), 6.0);
    EXPECT_EQ(maximum_operating_depth(50, 1.6, metres, 3.0), 21.0);  // 22.29 m
    EXPECT_EQ(maximum_operating_depth(80, 1.6, metres, 3.0), 9.0);   // 10.13 m
    EXPECT_EQ(maximum_operating_depth(32, 1.4, metres, 3.0), 33.0);  // 34.19 m
    EXPECT_EQ(maximum_operating_depth(50, 1.6, en13319_scale(METRES_PER_FOOT), 10.0), 70.0);  // 73.1 ft
}

// ---- Tissues ----

TEST(TrimixTissues, NitrogenAndHeliumFollowTheClosedFormAtConstantDepth)
{
    for (const char* name : kPlannerModels) {
        SCOPED_TRACE(name);
        const LoadedModel model = load_shipped(name);
        ASSERT_TRUE(model.ok);
        const PlannerSettings settings = planner_settings(model, mixture(18, 45), 100, 100);
        const PlannerScale scale = planner_scale(settings);
        PlannerTissues tissues;
        saturate_planner_tissues(model.table, settings, tissues);
        const double minutes = 17.0;
        travel(model.table, scale, tissues, 60.0, 60.0, minutes);
        // 60 m of EN 13319 water at sea level, less the water vapour, in fsw.
        const double breathed_bar = 1.01325 + 60.0 * 1.020 * 0.0980665 - 0.0627;
        const double breathed_fsw = breathed_bar * 33.0 / 1.01325;
        const double surface_n2 = (33.0 - 0.0627 * 33.0 / 1.01325) * 0.7902;
        for (int i = 0; i < model.table.compartment_count; ++i) {
            const double n2_share = 1.0 - std::exp2(-minutes / model.table.half_time[i]);
            const double he_share = 1.0 - std::exp2(-minutes / model.constants.helium.he_half_time_min[i]);
            EXPECT_NEAR(tissues.n2_pressure_fsw[i], surface_n2 + (breathed_fsw * 0.37 - surface_n2) * n2_share, 1e-9)
                << i;
            EXPECT_NEAR(tissues.he_pressure_fsw[i], breathed_fsw * 0.45 * he_share, 1e-9) << i;
        }
    }
}

TEST(TrimixTissues, ToleranceWeighsAAndBByTheTwoGases)
{
    const LoadedModel model = load_shipped("zhl16c.model");
    ASSERT_TRUE(model.ok);
    const PlannerSettings settings = planner_settings(model, mixture(18, 45), 100, 100);
    const PlannerScale scale = planner_scale(settings);
    const HeliumCoefficients& he = model.constants.helium;
    PlannerTissues tissues;
    tissues.count = model.table.compartment_count;
    const double ambient_bar = 2.5;
    const double ambient_fsw = fsw_from_bar(ambient_bar);
    const struct {
        double n2_bar, he_bar;
    } loads[] = {{1.2, 0.0}, {0.0, 1.5}, {1.0, 1.0}, {0.4, 1.6}};
    for (const auto& load : loads) {
        for (int i = 0; i < tissues.count; ++i) {
            tissues.n2_pressure_fsw[i] = fsw_from_bar(load.n2_bar);
            tissues.he_pressure_fsw[i] = fsw_from_bar(load.he_bar);
        }
        for (int i = 0; i < tissues.count; ++i) {
            const double inert = load.n2_bar + load.he_bar;
            const double a = (he.n2_a_bar[i] * load.n2_bar + he.he_a_bar[i] * load.he_bar) / inert;
            const double b = (he.n2_b[i] * load.n2_bar + he.he_b[i] * load.he_bar) / inert;
            const double m_value_bar = a + ambient_bar / b;
            // With the factor 0.6: ambient + 0.6 x (M - ambient).
            const double expected_bar = ambient_bar + 0.6 * (m_value_bar - ambient_bar);
            const double tolerated = tissue_tolerated_fsw(model.table, scale, tissues, i, ambient_fsw, 0.6);
            EXPECT_NEAR(tolerated * 1.01325 / 33.0, expected_bar, 2e-6) << load.n2_bar << "/" << load.he_bar << " " << i;
            if (load.he_bar == 0.0) {
                EXPECT_EQ(tolerated, planner_tolerated_fsw(model.table, i, ambient_fsw, 0.6));
            }
        }
    }
}

// ---- Plans ----

TEST(TrimixPlans, HeliumZeroIsTheNitrogenPlanToTheBit)
{
    const struct {
        const char* model;
        double oxygen, depth, minutes, low, high;
    } dives[] = {
        {"zhl16b.model", 21, 30, 25, 100, 100}, {"zhl16b.model", 21, 40, 20, 30, 85},
        {"zhl16b.model", 32, 45, 30, 40, 80},   {"zhl16c.model", 21, 40, 20, 30, 85},
        {"zhl16c.model", 21, 30, 40, 30, 85},   {"zhl16c.model", 21, 60, 25, 30, 85},
    };
    for (const auto& d : dives) {
        SCOPED_TRACE(std::string(d.model) + " " + std::to_string(d.depth));
        const LoadedModel model = load_shipped(d.model);
        ASSERT_TRUE(model.ok);
        LoadedModel nitrogen_only = model;
        nitrogen_only.constants.helium = HeliumCoefficients {};
        BreathingGas nitrox;
        nitrox.oxygen_percent = d.oxygen;
        const std::string expected
            = segments_text(plan_of(nitrogen_only, planner_settings(nitrogen_only, nitrox, d.low, d.high), d.depth,
                                    d.minutes));
        EXPECT_EQ(segments_text(plan_of(model, planner_settings(model, mixture(d.oxygen, 0), d.low, d.high), d.depth,
                                        d.minutes)),
                  expected);
        // A decompression gas of the bottom gas's make-up is no switch.
        PlannerSettings same = planner_settings(model, nitrox, d.low, d.high);
        add_deco_gas(same, d.oxygen, 21.0);
        EXPECT_EQ(segments_text(plan_of(model, same, d.depth, d.minutes)), expected);
        const PlannerTissues& tissues = plan_of(model, same, d.depth, d.minutes).tissues;
        for (int i = 0; i < tissues.count; ++i)
            EXPECT_EQ(tissues.he_pressure_fsw[i], 0.0);
    }
}

TEST(TrimixPlans, SwitchesWherePassedOnTheWayUpOrAtTheFirstStopAboveTheSwitchDepth)
{
    const LoadedModel model = load_shipped("zhl16c.model");
    ASSERT_TRUE(model.ok);
    // 40 m for 20 min on air, GF 30/85: the first stop is at 18 m, so the
    // ascent passes 21 m and switches there, at no cost in time.
    PlannerSettings settings = planner_settings(model, BreathingGas {}, 30, 85);
    add_deco_gas(settings, 50, 21.0);
    const DivePlan& passed = plan_of(model, settings, 40, 20);
    ASSERT_GE(passed.segment_count, 4);
    EXPECT_EQ(passed.segment[2].kind, PlanSegmentKind::ascent);
    EXPECT_EQ(passed.segment[2].depth, 21.0f);
    EXPECT_NEAR(passed.segment[2].minutes, 1.9, 1e-12);
    EXPECT_EQ(passed.segment[2].gas, 0);
    EXPECT_EQ(passed.segment[3].kind, PlanSegmentKind::ascent);
    EXPECT_EQ(passed.segment[3].depth, 18.0f);
    EXPECT_EQ(passed.segment[3].gas, 1);
    EXPECT_EQ(passed.first_stop, 18.0);
    // The travel to the first stop takes what it takes without the switch.
    EXPECT_NEAR(passed.segment[3].run_time_min, 20.0 + 2.2, 1e-12);
    // EAN50 from 21 m shortens the air schedule 18:1 15:1 12:1 9:1 6:4 3:9;
    // the figures were worked out independently in bar (a + P/b, the ramp
    // solution, the rules above) to the same stops and 34.0 min.
    EXPECT_EQ(plan_stops_text(passed, true), "18:1/1 15:1/1 12:1/1 9:1/1 6:1/1 3:5/1");

    // 60 m for 20 min on 18/45 with EAN50 and oxygen: the first stop lies
    // below 21 m, so EAN50 starts with the stop at 21 m and oxygen with the
    // one at 6 m. Worked out independently in bar (nitrogen and helium each
    // by the ramp solution, a and b weighted, the same rules): 30:1 27:1 24:1
    // 21:1 18:1 15:2 12:2 9:5 6:6 3:10, 56.0 min.
    PlannerSettings trimix = planner_settings(model, mixture(18, 45), 30, 85);
    add_deco_gas(trimix, 50, maximum_operating_depth(50, 1.6, en13319_scale(1.0), 3.0));
    add_deco_gas(trimix, 100, maximum_operating_depth(100, 1.6, en13319_scale(1.0), 3.0));
    const DivePlan& plan = plan_of(model, trimix, 60, 20);
    EXPECT_EQ(plan.first_stop, 30.0);
    EXPECT_EQ(plan_stops_text(plan, true), "30:1/0 27:1/0 24:1/0 21:1/1 18:1/1 15:2/1 12:2/1 9:5/1 6:6/2 3:10/2");
    EXPECT_NEAR(plan.run_time_min, 56.0, 1e-9);
    // Oxygen never passes its limit on a decompression gas.
    static PlanWarnings warnings;
    warnings.count = 0;
    find_plan_warnings(trimix, plan, OxygenDose {}, WarningDepths {"m", 1}, warnings);
    for (int w = 0; w < warnings.count; ++w)
        EXPECT_EQ(std::string(warnings.warning[w].text).find("ppO2"), std::string::npos) << warnings.warning[w].text;
    // The same plan on the bottom gas alone needs more.
    PlannerSettings bottom_only = planner_settings(model, mixture(18, 45), 30, 85);
    EXPECT_GT(plan_of(model, bottom_only, 60, 20).run_time_min, 56.0 + 10.0);
}

// ---- Oxygen exposure ----

TEST(OxygenExposure, CnsAndOtuFollowTheNoaaTable)
{
    const struct {
        double ppo2, limit_min;
    } limits[] = {
        {0.5, 0},     {0.55, 720},  {0.6, 720},  {0.7, 570},  {0.8, 450},  {0.9, 360},  {1.0, 300},
        {1.1, 240},   {1.2, 210},   {1.25, 195}, {1.3, 180},  {1.4, 150},  {1.45, 135}, {1.5, 120},
        {1.55, 82.5}, {1.6, 45},    {1.8, 45},
    };
    for (const auto& l : limits)
        EXPECT_NEAR(cns_limit_min(l.ppo2), l.limit_min, 1e-9) << l.ppo2;

    const struct {
        double ppo2, minutes, cns_percent, otu;
    } exposures[] = {
        {1.4, 30, 20.0, 30 * std::pow(1.8, 0.83)},      // 30 of the 150 minutes
        {1.6, 45, 100.0, 45 * std::pow(2.2, 0.83)},     // the whole limit
        {1.0, 60, 20.0, 60.0},                          // one OTU a minute at 1 atm
        {0.45, 600, 0.0, 0.0},                          // nothing at or below 0.5
        {1.2, 100, 100.0 * 100 / 210, 100 * std::pow(1.4, 0.83)},
    };
    for (const auto& e : exposures) {
        SCOPED_TRACE(e.ppo2);
        OxygenDose dose;
        add_oxygen_exposure(dose, e.ppo2, e.ppo2, e.minutes);
        EXPECT_NEAR(dose.cns_percent, e.cns_percent, 1e-9);
        EXPECT_NEAR(dose.otu, e.otu, 1e-9);
        EXPECT_FALSE(dose.beyond_cns_table);
    }
    // A ramp from 0.5 to 1.5 atm over 10 min: OTU = 10 x 0.5 x 2^1.83 / 1.83;
    // CNS = 10 / (1.5 - 0.5) x the integral of 100 / limit over the ppO2.
    OxygenDose ramp;
    add_oxygen_exposure(ramp, 0.5, 1.5, 10.0);
    EXPECT_NEAR(ramp.otu, 10.0 * 0.5 * std::pow(2.0, 1.83) / 1.83, 0.005);
    double cns = 0.0;
    for (int k = 0; k < 100000; ++k)
        cns += 100.0 / cns_limit_min(0.5 + (k + 0.5) / 100000.0) * 10.0 / 100000.0;
    EXPECT_NEAR(ramp.cns_percent, cns, 0.001);
    OxygenDose beyond;
    add_oxygen_exposure(beyond, 1.7, 1.7, 9);
    EXPECT_NEAR(beyond.cns_percent, 20.0, 1e-9);
    EXPECT_TRUE(beyond.beyond_cns_table);
}

// ---- Command line ----

TEST(GasesCommandLine, TrimixPlanWithTwoDecompressionGases)
{
    const CommandResult plan = run_decosim({"-m", "zhl16c", "-u", "m", "--planner", "-g", "30:85", "-x", "18/45", "--gas",
                                        "50", "--gas", "100", "--plan", "60:20"});
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    // 18/45 at 60 m is 5.54 g/l; the switch to EAN50 adds 13 % nitrogen for
    // 45 % helium, more than a fifth: each warned on standard error and in
    // the text, the density above the rows, the switch after the row that
    // reaches it.
    EXPECT_EQ(plan.error_output,
              "decosim: warning: --plan: gas density 5.54 g/l on Tx18/45 at 60.0 m, beyond the limit of 5.2 g/l\n"
              "decosim: warning: --plan: switch from Tx18/45 to EAN50 at 21.0 m: nitrogen up 13 %, helium down 45 %: "
              "isobaric counter-diffusion (more nitrogen than a fifth of the helium)\n");
    EXPECT_EQ(plan.output,
              "Model: zhl16c   Depths in m   Gas: Tx18/45   ppO2 limit: 1.4   GF: 30/85\n"
              "Surface: 1.01325 bar   Water: 1.020 kg/l   Water vapour: 0.0627 bar\n"
              "Ascent: 10 m/min   Descent: 20 m/min   Stops: every 3 m, the last at 3 m, at least 1 min each\n"
              "Warning: gas density 5.54 g/l on Tx18/45 at 60.0 m, beyond the limit of 5.2 g/l\n"
              "\n"
              "Segment   Depth (m)    Minutes  Run time (min)  Gas\n"
              "descent        60.0        3.0             3.0  Tx18/45\n"
              "bottom         60.0       17.0            20.0  Tx18/45\n"
              "ascent         30.0        3.0            23.0  Tx18/45\n"
              "stop           30.0        1.0            24.0  Tx18/45\n"
              "ascent         27.0        0.3            24.3  Tx18/45\n"
              "stop           27.0        1.0            25.3  Tx18/45\n"
              "ascent         24.0        0.3            25.6  Tx18/45\n"
              "stop           24.0        1.0            26.6  Tx18/45\n"
              "ascent         21.0        0.3            26.9  Tx18/45\n"
              "Warning: switch from Tx18/45 to EAN50 at 21.0 m: nitrogen up 13 %, helium down 45 %: isobaric "
              "counter-diffusion (more nitrogen than a fifth of the helium)\n"
              "stop           21.0        1.0            27.9  EAN50\n"
              "ascent         18.0        0.3            28.2  EAN50\n"
              "stop           18.0        1.0            29.2  EAN50\n"
              "ascent         15.0        0.3            29.5  EAN50\n"
              "stop           15.0        2.0            31.5  EAN50\n"
              "ascent         12.0        0.3            31.8  EAN50\n"
              "stop           12.0        2.0            33.8  EAN50\n"
              "ascent          9.0        0.3            34.1  EAN50\n"
              "stop            9.0        5.0            39.1  EAN50\n"
              "ascent          6.0        0.3            39.4  EAN50\n"
              "stop            6.0        6.0            45.4  EAN100\n"
              "ascent          3.0        0.3            45.7  EAN100\n"
              "stop            3.0       10.0            55.7  EAN100\n"
              "surface         0.0        0.3            56.0  EAN100\n"
              "\n"
              "Ascent: 36.0 min in 10 stops from 30.0 m.\n"
              "Run time: 56.0 min to the surface.\n"
              "Oxygen: CNS 34.4 %, OTU 71.6, highest ppO2 1.59 atm.\n");
    // The CSV carries the gas and the exposure so far on every row.
    const CommandResult csv = run_decosim({"-m", "zhl16c", "-u", "m", "--planner", "-g", "30:85", "-x", "18/45", "--gas",
                                       "50@21", "--gas", "100@6", "--plan", "60:20", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.error_output;
    const std::vector<std::string> rows = lines_of(csv.output);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Segment,Depth (m),Minutes,Run time (min),Gas,CNS (%),OTU");
    EXPECT_EQ(rows[2], "bottom,60.0,17.0,20.0,Tx18/45,9.3,25.3");
    EXPECT_EQ(rows.back(), "surface,0.0,0.3,56.0,EAN100,34.4,71.6");
}

TEST(GasesCommandLine, HeliumZeroAndNoGasChangeNothing)
{
    const std::vector<std::string> base = {"-m", "zhl16b", "-u", "m", "--planner", "-g", "40:80", "--plan", "45:30"};
    for (const bool csv : {false, true}) {
        const std::vector<std::string> format = csv ? std::vector<std::string> {"--csv"} : std::vector<std::string> {};
        const CommandResult nitrox = run_decosim(with(with(base, {"-x", "32"}), format));
        const CommandResult trimix = run_decosim(with(with(base, {"-x", "32/0"}), format));
        ASSERT_EQ(nitrox.status, 0) << nitrox.error_output;
        EXPECT_EQ(trimix.status, 0);
        EXPECT_EQ(trimix.output, nitrox.output);
        EXPECT_EQ(trimix.error_output, nitrox.error_output);
    }
    // Without a gas a plan shows no exposure, exactly as before.
    const CommandResult air = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "-g", "30:85", "--plan", "40:20"});
    ASSERT_EQ(air.status, 0);
    EXPECT_EQ(air.output.find("Oxygen"), std::string::npos);
    EXPECT_EQ(air.output.find("Gas"), std::string::npos);
}

TEST(GasesCommandLine, WarnsOfAHypoxicBottomGasAndOxygenBeyondTheTable)
{
    const CommandResult hypoxic
        = run_decosim({"-m", "zhl16c", "-u", "m", "--planner", "-x", "10/70", "--gas", "50", "--plan", "90:10"});
    ASSERT_EQ(hypoxic.status, 0) << hypoxic.error_output;
    EXPECT_NE(hypoxic.output.find("Warning: Tx10/70 is hypoxic: ppO2 0.10 atm at the surface, below 0.16 atm\n"),
              std::string::npos)
        << hypoxic.output;
    const CommandResult deep = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "-x", "32", "--plan", "45:30"});
    ASSERT_EQ(deep.status, 0);
    EXPECT_NE(deep.output.find("Warning: ppO2 1.74 atm at 45.0 m, beyond the limit of 1.4 atm\n"), std::string::npos);
    EXPECT_NE(deep.output.find("Warning: ppO2 above 1.6 atm, beyond the CNS table: counted at its 1.6 atm limit.\n"),
              std::string::npos);
}

TEST(GasesCommandLine, RefusesBadGasesNamingTheOption)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "100 10\n");
    const std::vector<std::string> model = {"-m", "zhl16c", "-u", "m"};
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--plan", "60:20", "-x", "18/45"},
         "decosim: -x: a gas with helium or less than 21 % oxygen (Tx18/45) works only with a planner "
         "option such as --planner\n"},
        {{"-p", "dive.profile", "--batch", "-x", "21/35"},
         "decosim: -x: a gas with helium or less than 21 % oxygen (Tx21/35) works only with a planner "
         "option such as --planner\n"},
        {{"--planner", "--plan", "60:20", "-x", "50/60"},
         "decosim: -x 50/60: the oxygen and helium percentages add to more than 100\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50/60"},
         "decosim: --gas 50/60: the oxygen and helium percentages add to more than 100\n"},
        {{"-m", "zhl16a", "--planner", "--plan", "60:20", "-x", "18/45"},
         "decosim: -x: Tx18/45 has helium, and the model zhl16a has no helium columns (columns: half-time a b "
         "he-half-time he-a he-b)\n"},
        {{"-m", "zhl16a", "--planner", "--plan", "60:20", "--gas", "35/25"},
         "decosim: --gas: Tx35/25 has helium, and the model zhl16a has no helium columns (columns: half-time a b "
         "he-half-time he-a he-b)\n"},
        {{"--planner", "--plan", "60:20", "--gas", "100@9"},
         "decosim: --gas 100@9: the switch depth 9 m is deeper than the gas's maximum operating depth, 6.07781 m at "
         "ppO2 1.6\n"},
        {{"--planner", "--plan", "60:20", "--deco-ppo2", "1.4", "--gas", "50@21"},
         "decosim: --gas 50@21: the switch depth 21 m is deeper than the gas's maximum operating depth, 18.2334 m at "
         "ppO2 1.4\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50@21", "--gas", "40@21"},
         "decosim: --gas 40@21: --gas 50@21 switches at the same depth (21 m)\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50", "--gas", "50@21"},
         "decosim: --gas 50@21: --gas 50 switches at the same depth (21 m)\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50", "--gas", "80", "--gas", "100", "--gas", "40", "--gas", "36",
          "--gas", "32"},
         "decosim: --gas: a plan carries at most 5 decompression gases\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50:1.4"},
         "decosim: --gas 50:1.4: a decompression gas takes its ppO2 limit from --deco-ppo2\n"},
        {{"--planner", "--plan", "60:20", "--gas", "50@"},
         "decosim: --gas 50@: the switch depth must be a number of m above 0\n"},
        {{"--planner", "--plan", "60:20", "--deco-ppo2", "1.7"},
         "decosim: --deco-ppo2 1.7: the ppO2 limit must be a number of atm from 1 to 1.6\n"},
        {{"--planner", "--plan", "60:20", "--gas"}, "decosim: --gas needs a value\n"},
        {{"--planner", "--ndl-table", "--gas", "50"},
         "decosim: --gas plans decompression gases for --plan, --batch and the screen\n"},
    };
    for (const auto& c : cases)
        expect_refused_leaving(with(model, c.arguments), directory, c.error, "dive.profile", "100 10\n");
}

}  // namespace
