// The planner against plans published in the documentation of an open ZH-L16
// planner, DecoTengu (Artur Wroblewski's Python library, GPL), where the
// publication's conventions can be given as options: the plans through the
// real binary, and the worked example of its tissue equation and ceiling
// through the library. docs/planner-checks.md lists every published plan
// looked at, the ones that differ and why.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_file.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "model/pressure_units.h"
#include "test_support.h"

namespace {

const std::string kModelsDir = DECOSIM_SOURCE_DIR "/models";

// DecoTengu's water, kg/l. Its published steps put 35 m at 4.5080 bar and 9 m
// at 1.9119 bar over a surface of 1.01325 bar: 0.09985 bar a metre, which is
// 1.0181866 x 0.0980665. Everything else of its set is --planner's: water
// vapour 0.0627 bar, surface nitrogen 0.7902, ascent 10 m/min, descent
// 20 m/min, stops every 3 m down to 3 m of at least a minute.
const char* const kDecoTenguWater = "1.0181866";

// The rows of a plan's CSV, split at the commas.
std::vector<std::vector<std::string>> plan_rows(const std::vector<std::string>& arguments)
{
    const CommandResult result = run_decosim(with(arguments, {"--csv"}));
    EXPECT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(without_warnings(result.error_output), "");
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines_of(result.output)) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            row.push_back(cell);
        if (row.size() >= 4)
            rows.push_back(row);
    }
    return rows;
}

// "depth:minutes" of a stop row, each number as %g prints it.
std::string stop_text(const std::vector<std::string>& row)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g:%g", std::stod(row[1]), std::stod(row[2]));
    return text;
}

struct PublishedPlan {
    const char* source;
    std::vector<std::string> options;  // the model, the gases, the factors and the legs
    std::string stops;                 // every stop as published; "" when only the first and last are
    std::string first_stop;
    std::string last_stop;
    double stop_minutes;         // the published total of the stops
    double run_time_min;         // on reaching the surface; below 0 when not published
    double reached_9m_run_time;  // on reaching 9 m; below 0 when not published
};

// DecoTengu 0.14.0, "Using DecoTengu Library" (the decotengu module's
// documentation, sections "Basic Usage" and "Configuring Decompression
// Model"): 35 m for 40 minutes on air, the descent counted in the 40. With
// ZH-L16B-GF 30/85 the whole table, the step reaching 9 m at 48.6 min
// (GF 0.575) and the surface at 87.5 min; with ZH-L16C-GF 30/85 and 20/90 the
// total, the first stop and the last.
// DecoTengu, "Commandline Tools" (doc/cmd.rst), "Calculating Dive
// Decompression Data": dt-lint -gl 20 -gh 90 -l '21,0@0 50,0@21 100,0@6'
// 40 35, ZH-L16B-GF, air with EAN50 from 21 m and oxygen from 6 m. The page
// shows the tool of before DecoTengu 0.6.0, whose 35 minutes counted from
// the end of the descent (its changelog: 0.6.0 made the dive time include
// the descent): 37 minutes from leaving the surface here.
const PublishedPlan kPublishedPlans[] = {
    {"DecoTengu 0.14.0 Basic Usage, ZH-L16B-GF 30/85",
     {"-m", "zhl16b", "-g", "30:85", "--plan", "35:40"},
     "18:1 15:1 12:4 9:6 6:10 3:22",
     "18:1",
     "3:22",
     44.0,
     87.5,
     48.6},
    {"DecoTengu 0.14.0 Configuring Decompression Model, ZH-L16C-GF 30/85",
     {"-m", "zhl16c", "-g", "30:85", "--plan", "35:40"},
     "",
     "18:1",
     "3:26",
     52.0,
     -1.0,
     -1.0},
    {"DecoTengu 0.14.0 Configuring Decompression Model, ZH-L16C-GF 20/90",
     {"-m", "zhl16c", "-g", "20:90", "--plan", "35:40"},
     "",
     "21:1",
     "3:24",
     48.0,
     -1.0,
     -1.0},
    {"DecoTengu Commandline Tools, dt-lint with EAN50 and oxygen, ZH-L16B-GF 20/90",
     {"-m", "zhl16b", "-g", "20:90", "--gas", "50@21", "--gas", "100@6", "--plan", "40:37"},
     "24:1 21:1 18:1 15:1 12:2 9:4 6:4 3:8",
     "24:1",
     "3:8",
     22.0,
     -1.0,
     -1.0},
};

TEST(PublishedPlans, DecoTenguDocumentationPlansComeOutStopForStop)
{
    for (const PublishedPlan& published : kPublishedPlans) {
        SCOPED_TRACE(published.source);
        const auto rows = plan_rows(with({"-u", "m", "--planner", "--water", kDecoTenguWater}, published.options));
        ASSERT_GE(rows.size(), 3u);
        std::string stops;
        std::string first_stop;
        std::string last_stop;
        double stop_minutes = 0.0;
        double reached_9m_run_time = -1.0;
        for (const auto& row : rows) {
            if (row[0] == "ascent" && std::stod(row[1]) == 9.0)
                reached_9m_run_time = std::stod(row[3]);
            if (row[0] != "stop")
                continue;
            const std::string stop = stop_text(row);
            stops += (stops.empty() ? "" : " ") + stop;
            if (first_stop.empty())
                first_stop = stop;
            last_stop = stop;
            stop_minutes += std::stod(row[2]);
        }
        if (!published.stops.empty()) {
            EXPECT_EQ(stops, published.stops);
        }
        EXPECT_EQ(first_stop, published.first_stop);
        EXPECT_EQ(last_stop, published.last_stop);
        EXPECT_DOUBLE_EQ(stop_minutes, published.stop_minutes);
        EXPECT_EQ(rows.back()[0], "surface");
        if (published.run_time_min >= 0.0) {
            EXPECT_NEAR(std::stod(rows.back()[3]), published.run_time_min, 1e-9);
        }
        if (published.reached_9m_run_time >= 0.0) {
            EXPECT_NEAR(reached_9m_run_time, published.reached_9m_run_time, 1e-9);
        }
    }
}

// The option's density gives DecoTengu's published pressures (bar, to the
// 4 decimals printed) at the depths of its steps.
TEST(PublishedPlans, DecoTenguWaterGivesItsPublishedPressures)
{
    PlannerSettings settings;
    settings.depth_unit_m = 1.0;
    settings.water_density_kg_per_l = std::stod(kDecoTenguWater);
    const PlannerScale scale = planner_scale(settings);
    EXPECT_NEAR(bar_from_fsw(ambient_pressure_fsw(scale, 35.0)), 4.5080, 5e-5);
    EXPECT_NEAR(bar_from_fsw(ambient_pressure_fsw(scale, 9.0)), 1.9119, 5e-5);
}

// DecoTengu's worked example ("Decompression Model", decotengu.model module
// documentation, "Schreiner Equation" and "Buhlmann Equation" examples):
// ZH-L16B-GF compartment 1 (5 min; a 1.1696, b 0.5578) on EAN32 with a
// surface of 1 bar, 10 m of water a bar and water vapour 0.0627 bar; its
// nitrogen (bar) after the descent to 30 m at 20 m/min, 20 minutes there and
// the ascent to 10 m at 10 m/min, and the ceiling (bar absolute) of each
// pressure with a gradient factor of 0.3.
TEST(PublishedPlans, DecoTenguWorkedTissueExample)
{
    const std::string path = kModelsDir + "/zhl16b.model";
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr) << path;
    float sample_period = 0.0f;
    CompartmentTable table;
    ModelConstants constants;
    ModelLoadError error;
    const bool loaded = load_model(file, sample_period, table, constants, error);
    std::fclose(file);
    ASSERT_TRUE(loaded) << error.line << ": " << error.message;

    PlannerSettings settings = divers_planner_settings(constants, 1.0);
    settings.surface_pressure_bar = 1.0;
    settings.water_density_kg_per_l = 0.1 / BAR_PER_METRE_PER_KG_PER_L;
    settings.gas.oxygen_percent = 32.0;
    const PlannerScale scale = planner_scale(settings);
    PlannerTissues tissues;
    saturate_planner_tissues(table, settings, tissues);

    // The pressures are published to 6 decimals (the first to 8), the
    // ceilings to 6 or 7, each worked out from the published pressure.
    constexpr double PUBLISHED_BAR = 1.5e-6;
    const struct {
        double from_m, to_m, minutes;
        double nitrogen_bar;  // compartment 1 at the end
        double ceiling_bar;   // its ceiling with GF 0.3
    } steps[] = {
        {0.0, 0.0, 0.0, 0.74065446, 0.314886},
        {0.0, 30.0, 1.5, 0.919397, 0.4592862},
        {30.0, 30.0, 20.0, 2.567490, 1.7907266},
        {30.0, 10.0, 2.0, 2.421840, 1.6730607},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nitrogen_bar);
        travel(table, scale, tissues, step.from_m, step.to_m, step.minutes);
        const double nitrogen_fsw = tissues.n2_pressure_fsw[0];
        EXPECT_NEAR(bar_from_fsw(nitrogen_fsw), step.nitrogen_bar, PUBLISHED_BAR);
        // At its ceiling the compartment tolerates exactly its pressure.
        const double tolerated_fsw = planner_tolerated_fsw(table, 0, fsw_from_bar(step.ceiling_bar), 0.3);
        EXPECT_NEAR(bar_from_fsw(tolerated_fsw), step.nitrogen_bar, 1e-6);
    }
}

}  // namespace
