// GF99 and the surface GF of the M-value models, against the figures of
// dive-deco's own tests.
#include <gtest/gtest.h>

#include "model/model_file.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "model/readouts.h"
#include "test_support.h"

namespace {

// dive-deco's conventions (its tests of the Bühlmann model): ZH-L16C with a
// first compartment of 4 min, GF 100/100, a surface of 1.013 bar, 0.1 bar a
// metre, water vapour 0.0627 bar, air of 0.79 nitrogen at the surface as on
// the dive, instant moves.
PlannerSettings dive_deco_settings(const LoadedModelFile& model)
{
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {100, 100};
    settings.surface_pressure_bar = 1.013;
    settings.water_density_kg_per_l = 1.0197162;
    settings.water_vapour_bar = 0.0627;
    settings.surface_n2_fraction = 0.79;
    settings.ascent_rate = 0.0;
    settings.descent_rate = 0.0;
    return settings;
}

// ZH-L16C under dive-deco's conventions, its tissues saturated at the
// surface.
class DiveDecoReadouts : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
        settings = dive_deco_settings(model);
        scale = planner_scale(settings);
        saturate_planner_tissues(model.table, settings, tissues);
    }

    LoadedModelFile model;
    PlannerSettings settings;
    PlannerScale scale;
    PlannerTissues tissues;
};

// dive-deco, its tests of the surface GF of the Bühlmann model: 50 m for
// 20 min on air gives 193.855 %, then 40 m for 10 min 208.004 %.
TEST_F(DiveDecoReadouts, SurfaceGfOfDiveDecosTests)
{
    EXPECT_EQ(tissue_readouts(model.table, scale, tissues, 0.0).surface_gf_percent, 0.0);

    travel(model.table, scale, tissues, 50.0, 50.0, 20.0);
    const Readouts at_50 = tissue_readouts(model.table, scale, tissues, 50.0);
    EXPECT_NEAR(at_50.surface_gf_percent, 193.855, 0.0005);
    // At 50 m the tissues are still loading: nothing is supersaturated there.
    EXPECT_EQ(at_50.gf99_percent, 0.0);

    travel(model.table, scale, tissues, 40.0, 40.0, 10.0);
    EXPECT_NEAR(tissue_readouts(model.table, scale, tissues, 40.0).surface_gf_percent, 208.004, 0.0005);
}

// dive-deco, its trimix test of the surface GF: 30 m for 300 min on 21/35
// gives 335.77 %, which its test allows within 1 % (decosim's ZH-L16C
// gives 333.82 %); helium weights the M-values.
TEST_F(DiveDecoReadouts, SurfaceGfOfDiveDecosTrimixTest)
{
    breathe_gas(scale, BreathingGas {21.0, 35.0, 1.4});
    travel(model.table, scale, tissues, 30.0, 30.0, 300.0);
    const double surface_gf = tissue_readouts(model.table, scale, tissues, 30.0).surface_gf_percent;
    EXPECT_NEAR(surface_gf, 335.77, 335.77 * 0.01);
}

// GF99 grows as the diver rises from a loaded state and reaches 100 % where
// the leading compartment meets its M-value: the ceiling at GF 100/100.
TEST_F(DiveDecoReadouts, Gf99ReachesAHundredAtTheCeilingOfTheMValues)
{
    travel(model.table, scale, tissues, 50.0, 50.0, 20.0);
    const double ceiling = planner_ceiling(model.table, settings, scale, tissues);
    ASSERT_GT(ceiling, 0.0);
    EXPECT_NEAR(tissue_readouts(model.table, scale, tissues, ceiling).gf99_percent, 100.0, 1e-6);
    double before = 0.0;
    for (const double depth : {20.0, 15.0, 12.0, 9.0}) {
        const double gf99 = tissue_readouts(model.table, scale, tissues, depth).gf99_percent;
        EXPECT_GT(gf99, before) << depth << " m";
        before = gf99;
    }
}

}  // namespace

namespace {

// On the classic kernel's compartments without gradient factors, the surface
// GF passes 100 % exactly when the status evaluation at the surface asks for
// decompression: both judge each compartment against its surface M-value.
TEST(Readouts, ClassicSurfaceGfPassesAHundredWithDecompression)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "usn-workman-1965.model", model));
    int decompression_seen = 0;
    for (const float depth_ft : {40.0f, 60.0f, 100.0f, 130.0f, 190.0f}) {
        CompartmentTable table = model.table;
        saturate_at_surface(table);
        const float inspired = static_cast<float>(inspired_pressure(depth_ft));
        for (int minute = 1; minute <= 120; ++minute) {
            update_compartments(table, inspired);
            LimitState limits;
            const bool decompression = evaluate_limits(table, inspired_pressure(0.0), limits) < 0;
            const Readouts readouts = classic_readouts(table, 0.0f);
            ASSERT_EQ(readouts.surface_gf_percent > 100.0, decompression) << depth_ft << " ft, " << minute << " min";
            decompression_seen += decompression;
        }
    }
    EXPECT_GT(decompression_seen, 0);
}

}  // namespace
