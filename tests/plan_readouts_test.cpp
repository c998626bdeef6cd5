// --readouts: GF99 and the surface GF at the end of every row of a plan, on
// both kernels; without it the plan is as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',')
            cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

// dive-deco's model: the shipped ZH-L16C whose tissues are saturated with
// 0.79 nitrogen, as zhl16c-air.model in directory.
void write_air_saturated_model(ScratchDirectory& directory)
{
    std::ifstream shipped(kModelsDirectory + "zhl16c.model");
    std::ostringstream model;
    for (std::string line; std::getline(shipped, line);)
        model << (line.rfind("surface-n2:", 0) == 0 ? "surface-n2: 0.79" : line) << "\n";
    directory.write("zhl16c-air.model", model.str());
}

// dive-deco's conventions for its surface GF tests: a ZH-L16C whose tissues
// are saturated with 0.79 nitrogen, a surface of 1.013 bar, 0.1 bar a metre,
// water vapour 0.0627 bar, instant moves (no --planner: the model's own
// conventions).
std::vector<std::string> dive_deco_plan(const std::string& model)
{
    return {"-m", model, "-u", "m", "--surface-pressure", "1.013", "--water", "1.0197162", "--water-vapour", "0.0627",
            "--csv", "--readouts", "--plan", "50:20,40:10"};
}

// dive-deco's tests of the surface GF of its Bühlmann model: 50 m for 20 min
// gives 193.855 %, then 40 m for 10 min 208.004 %.
TEST(PlanReadouts, SurfaceGfOfDiveDecosTestsAtTheEndOfEachLeg)
{
    ScratchDirectory directory;
    write_air_saturated_model(directory);
    const CommandResult result = run_decosim(dive_deco_plan("zhl16c-air.model"), directory.path());
    ASSERT_EQ(result.status, 0) << result.error_output;
    const auto rows = csv_rows(result.output);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string> {"Segment", "Depth (m)", "Minutes", "Run time (min)", "GF99 (%)",
                                                  "SurfGF (%)"}));
    EXPECT_EQ(rows[2], (std::vector<std::string> {"bottom", "50.000", "20.0", "20.0", "0.000", "193.855"}));
    EXPECT_EQ(rows[4], (std::vector<std::string> {"bottom", "40.000", "10.0", "30.0", "0.000", "208.004"}));
}

// dive-deco's NDL test on the same conventions: GF 70/70, 20 m on air, 21 min.
TEST(PlanReadouts, NdlOfDiveDecosTest)
{
    ScratchDirectory directory;
    write_air_saturated_model(directory);
    const CommandResult result = run_decosim({"-m", "zhl16c-air.model", "-u", "m", "--surface-pressure", "1.013",
                                              "--water", "1.0197162", "--water-vapour", "0.0627", "-g", "70:70",
                                              "--csv", "--ndl-table", "20:20:1"},
                                             directory.path());
    ASSERT_EQ(result.status, 0) << result.error_output;
    const auto rows = csv_rows(result.output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "20.0");
    EXPECT_EQ(rows[1][1], "21");
}

// The readouts only add their two columns: every other cell, and standard
// error, are those of the plan without them, on either kernel.
TEST(PlanReadouts, AddTwoColumnsAndChangeNothingElse)
{
    const std::vector<std::vector<std::string>> plans = {
        {"-m", kWorkmanModel, "--csv", "--plan", "130:30"},
        {"-m", kWorkmanModel, "--csv", "-g", "30:85", "--plan", "100:25,30:5"},
        {"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "-x", "21/35", "--gas", "50", "--csv",
         "--plan", "45:25"},
    };
    for (const auto& plan : plans) {
        SCOPED_TRACE(plan.back());
        const CommandResult plain = run_decosim(plan);
        std::vector<std::string> with_readouts = plan;
        with_readouts.insert(with_readouts.begin() + 2, "--readouts");
        const CommandResult read = run_decosim(with_readouts);
        ASSERT_EQ(plain.status, 0);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.error_output, plain.error_output);
        const auto plain_rows = csv_rows(plain.output);
        const auto read_rows = csv_rows(read.output);
        ASSERT_EQ(read_rows.size(), plain_rows.size());
        for (std::size_t r = 0; r < plain_rows.size(); ++r) {
            ASSERT_EQ(read_rows[r].size(), plain_rows[r].size() + 2) << "row " << r;
            EXPECT_TRUE(std::equal(plain_rows[r].begin(), plain_rows[r].end(), read_rows[r].begin())) << "row " << r;
        }
    }
}

// On the classic kernel the surface GF of a row passes 100 % while a ceiling
// is left, and the last stop brings it to 100 % or below: no ceiling left.
TEST(PlanReadouts, ClassicSurfaceGfFollowsTheCeiling)
{
    const CommandResult result = run_decosim({"-m", kWorkmanModel, "--readouts", "--csv", "--plan", "130:30"});
    ASSERT_EQ(result.status, 0);
    const auto rows = csv_rows(result.output);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1][0], "leg");
    EXPECT_GT(std::stod(rows[1][6]), 100.0);
    const auto& last_stop = rows[rows.size() - 2];
    EXPECT_EQ(last_stop[0], "stop");
    EXPECT_LE(std::stod(last_stop[6]), 100.0);
}

TEST(PlanReadouts, GoWithThePlanTheLogAndTheScreenOnly)
{
    ScratchDirectory directory;
    directory.write("dive.prof", "100 10\n");
    const std::vector<std::vector<std::string>> refused = {
        {"-m", kWorkmanModel, "--readouts", "--ndl-table"},
        {"-m", kWorkmanModel, "--readouts", "--list-models"},
    };
    for (const auto& arguments : refused) {
        const CommandResult result = run_decosim(arguments, directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, "decosim: --readouts goes with --plan, --batch or the screen\n");
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
