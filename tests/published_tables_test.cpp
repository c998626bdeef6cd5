// The shipped models against published data: the no-decompression limits of
// the default model beside the US Navy Diving Manual's air table, and every
// model file checked against the figures its comments cite.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/compartments.h"
#include "model/limits.h"
#include "model/model_file.h"

namespace {

const std::string MODELS_DIR = std::string(DECOSIM_SOURCE_DIR) + "/models/";

struct LoadedModel {
    CompartmentTable table;
    float sample_period = 0.0f;
};

// Loads a shipped model through the program's own loader, every compartment
// saturated at the surface. Fails the test when the file does not load.
::testing::AssertionResult load_shipped_model(const std::string& file_name, LoadedModel& model)
{
    const std::string path = MODELS_DIR + file_name;
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return ::testing::AssertionFailure() << "cannot open " << path;
    ModelLoadError error;
    const bool loaded = load_model(file, model.sample_period, model.table, error);
    std::fclose(file);
    if (!loaded)
        return ::testing::AssertionFailure() << path << ":" << error.line << ": " << error.message;
    saturate_at_surface(model.table);
    return ::testing::AssertionSuccess();
}

// The no-decompression limit at a constant depth for a diver saturated at the
// surface, as the program computes it.
int16_t limit_at_depth(const CompartmentTable& table, double depth_ft, LimitState& limits)
{
    return evaluate_limits(table, static_cast<float>(inspired_pressure(depth_ft)), limits);
}

// One row of the comparison with the US Navy Diving Manual, Revision 6 (2008),
// table of no-decompression limits for air dives (bottom time in minutes).
struct NavyLimitRow {
    int depth_ft;
    int navy_limit_min;
    // The program's limit for the default model, worked out independently with
    // double arithmetic (python3) from floor((half_time / -0.6931) *
    // ln((x - M) / (x - 26.07f))), x = float((d + 33) * 0.79), the minimum
    // over the compartments with x >= M; and the compartment (from 0) that
    // gives it.
    int program_limit_min;
    int leading_compartment;
};

constexpr NavyLimitRow NAVY_AIR_LIMITS[] = {
    {40, 163, 169, 3}, {50, 92, 81, 3},  {60, 63, 57, 3},  {70, 48, 44, 3},  {80, 39, 37, 2}, {90, 33, 29, 1},
    {100, 25, 22, 1},  {110, 20, 16, 0}, {120, 15, 12, 0}, {130, 12, 10, 0}, {140, 10, 8, 0}, {150, 8, 7, 0},
    {160, 7, 6, 0},    {170, 6, 6, 0},   {180, 6, 5, 0},   {190, 5, 5, 0},
};

// How far the program's limit may lie from the Manual's. The two cannot agree
// exactly: the simulator uses the nine surface M-values alone, with no descent
// and no ascent time, while the Manual's bottom time includes the descent (at
// up to 75 ft/min), its limits allow for an ascent at 30 ft/min, and its table
// was not computed from these surface M-values alone but with a later
// calculation, checked in dive trials. The allowance is a share of the
// Manual's figure, rounded up, and at least floor_min minutes:
//  - to 70 ft the 40-min compartment governs and the limits are long (44 to
//    169 min); descent and ascent are a small part of the dive: 15 %.
//  - 80 to 140 ft the 5 to 20-min compartments govern; the descent (1 to 2
//    min) and the ascent (3 to 5 min, during which these fast compartments
//    already give off gas) are a large part of limits of 8 to 39 min: 25 %.
//  - 150 to 190 ft the limits (5 to 8 min) are shorter than the ascent and
//    both tables round to whole minutes: 2 min.
// Within these bands a slip such as gauge instead of absolute pressure, the
// whole of the air instead of its nitrogen, or M-values shifted between
// compartments takes the figures far outside; the exact figures pin the rest.
struct ToleranceBand {
    int deepest_ft;
    int percent;
    int floor_min;
};

constexpr ToleranceBand TOLERANCE_BANDS[] = {{70, 15, 0}, {140, 25, 0}, {190, 0, 2}};

int tolerance_min(const NavyLimitRow& row)
{
    for (const ToleranceBand& band : TOLERANCE_BANDS) {
        if (row.depth_ft <= band.deepest_ft) {
            const int share = (row.navy_limit_min * band.percent + 99) / 100;
            return share > band.floor_min ? share : band.floor_min;
        }
    }
    ADD_FAILURE() << "no tolerance band for " << row.depth_ft << " ft";
    return 0;
}

TEST(PublishedTables, DefaultModelNoDecompressionLimitsFollowTheNavyAirTable)
{
    LoadedModel model;
    ASSERT_TRUE(load_shipped_model("usn-workman-1965.model", model));
    ASSERT_EQ(model.table.compartment_count, 9);

    for (const NavyLimitRow& row : NAVY_AIR_LIMITS) {
        SCOPED_TRACE("depth " + std::to_string(row.depth_ft) + " ft");
        LimitState limits;
        limits.leading_compartment = -1;
        const int16_t limit = limit_at_depth(model.table, row.depth_ft, limits);

        EXPECT_EQ(limit, row.program_limit_min);
        EXPECT_EQ(limits.leading_compartment, row.leading_compartment);
        EXPECT_EQ(limits.max_ceiling, 0);
        EXPECT_LE(std::abs(limit - row.navy_limit_min), tolerance_min(row))
            << "Navy " << row.navy_limit_min << " min, program " << limit << " min";
    }
}

// The limit means what it says when the dive is simulated sample by sample
// with the per-sample update (which uses the exact exponential law): after the
// limit's minutes every compartment is still within its M-value, one minute
// more and decompression is required.
TEST(PublishedTables, DefaultModelStaysWithinItsMValuesUntilTheLimitRunsOut)
{
    LoadedModel model;
    ASSERT_TRUE(load_shipped_model("usn-workman-1965.model", model));
    ASSERT_FLOAT_EQ(model.sample_period, 1.0f);

    for (const NavyLimitRow& row : NAVY_AIR_LIMITS) {
        SCOPED_TRACE("depth " + std::to_string(row.depth_ft) + " ft");
        CompartmentTable table = model.table;
        const float inspired = static_cast<float>(inspired_pressure(row.depth_ft));
        LimitState limits;
        for (int sample = 0; sample < row.program_limit_min; ++sample)
            update_compartments(table, inspired);
        for (int i = 0; i < table.compartment_count; ++i)
            EXPECT_LE(table.n2_pressure[i], table.m_value[i]) << "compartment " << i + 1;
        EXPECT_GE(limit_at_depth(table, row.depth_ft, limits), 0);

        update_compartments(table, inspired);
        EXPECT_GT(table.n2_pressure[row.leading_compartment], table.m_value[row.leading_compartment]);
        EXPECT_LT(limit_at_depth(table, row.depth_ft, limits), 0);
        EXPECT_GT(limits.max_ceiling, 0);
    }
}

// Every shipped model loads, with the compartments its comments announce.
struct ShippedModel {
    const char* file_name;
    int compartment_count;
};

constexpr ShippedModel SHIPPED_MODELS[] = {
    {"usn-workman-1965.model", 9},
    {"usn-6.model", 6},
    {"zhl16a.model", 16},
    {"haldane-1908.model", 5},
};

TEST(PublishedTables, EveryShippedModelLoads)
{
    for (const ShippedModel& shipped : SHIPPED_MODELS) {
        SCOPED_TRACE(shipped.file_name);
        LoadedModel model;
        ASSERT_TRUE(load_shipped_model(shipped.file_name, model));
        EXPECT_EQ(model.table.compartment_count, shipped.compartment_count);
        EXPECT_FLOAT_EQ(model.sample_period, 1.0f);
        float previous_half_time = 0.0f;
        for (int i = 0; i < model.table.compartment_count; ++i) {
            EXPECT_GT(model.table.half_time[i], previous_half_time) << "compartment " << i + 1;
            EXPECT_GT(model.table.m_value[i], SURFACE_N2) << "compartment " << i + 1;
            previous_half_time = model.table.half_time[i];
        }
    }
}

// The six-compartment model is the default model without its three slowest
// compartments (both are tabulated with the same figures).
TEST(PublishedTables, SixCompartmentModelIsTheFastSixOfWorkman)
{
    LoadedModel six;
    LoadedModel workman;
    ASSERT_TRUE(load_shipped_model("usn-6.model", six));
    ASSERT_TRUE(load_shipped_model("usn-workman-1965.model", workman));
    ASSERT_EQ(six.table.compartment_count, 6);
    const float half_times[] = {5, 10, 20, 40, 80, 120};
    const float m_values[] = {104, 88, 72, 56, 54, 52};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("compartment " + std::to_string(i + 1));
        EXPECT_EQ(six.table.half_time[i], half_times[i]);
        EXPECT_EQ(six.table.m_value[i], m_values[i]);
        EXPECT_EQ(workman.table.half_time[i], half_times[i]);
        EXPECT_EQ(workman.table.m_value[i], m_values[i]);
    }
}

// Haldane's 2:1 rule: every compartment may hold twice the surface nitrogen
// pressure, 2 x 33 x 0.79 fsw absolute.
TEST(PublishedTables, HaldaneModelAllowsTwiceTheSurfaceNitrogenPressure)
{
    LoadedModel model;
    ASSERT_TRUE(load_shipped_model("haldane-1908.model", model));
    const float half_times[] = {5, 10, 20, 40, 75};
    ASSERT_EQ(model.table.compartment_count, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("compartment " + std::to_string(i + 1));
        EXPECT_EQ(model.table.half_time[i], half_times[i]);
        EXPECT_NEAR(model.table.m_value[i], 2.0 * FSW_PER_ATM * N2_FRACTION, 1e-4);
    }
}

// ZH-L16A nitrogen coefficients as published (Bühlmann, Tauchmedizin, 2002):
// the surface M-value a + 1/b bar, converted with 33 fsw = 1.01325 bar and
// rounded to two decimals, must be what the model file holds.
struct ZhL16aCompartment {
    float half_time;
    double a_bar;
    double b;
};

constexpr ZhL16aCompartment ZHL16A_NITROGEN[] = {
    {4.0f, 1.2599, 0.5050},   {8.0f, 1.0000, 0.6514},   {12.5f, 0.8618, 0.7222},  {18.5f, 0.7562, 0.7825},
    {27.0f, 0.6667, 0.8126},  {38.3f, 0.5933, 0.8434},  {54.3f, 0.5282, 0.8693},  {77.0f, 0.4701, 0.8910},
    {109.0f, 0.4187, 0.9092}, {146.0f, 0.3798, 0.9222}, {187.0f, 0.3497, 0.9319}, {239.0f, 0.3223, 0.9403},
    {305.0f, 0.2971, 0.9477}, {390.0f, 0.2737, 0.9544}, {498.0f, 0.2523, 0.9602}, {635.0f, 0.2327, 0.9653},
};

TEST(PublishedTables, ZhL16aSurfaceMValuesComeFromTheCoefficients)
{
    LoadedModel model;
    ASSERT_TRUE(load_shipped_model("zhl16a.model", model));
    ASSERT_EQ(model.table.compartment_count, 16);
    constexpr double FSW_PER_BAR = 33.0 / 1.01325;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("compartment " + std::to_string(i + 1));
        const ZhL16aCompartment& published = ZHL16A_NITROGEN[i];
        const double m0_fsw = (published.a_bar + 1.0 / published.b) * FSW_PER_BAR;
        EXPECT_EQ(model.table.half_time[i], published.half_time);
        EXPECT_NEAR(model.table.m_value[i], m0_fsw, 0.005 + 1e-5);
    }
}

}  // namespace
