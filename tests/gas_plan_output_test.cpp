// --plan with cylinders, through the real binary: the litres of each segment,
// the table of the cylinders in text and CSV, metric and imperial, the
// warnings on standard error and beside the rows, and a plan without the gas
// options exactly as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::vector<std::string> kMetric = {"-m", "zhl16c", "-u", "m", "--planner"};

// GasPlanner's consumption test "Is subtracted from start pressure": 10 l
// at 200 bar of air, SAC 20, fresh water, 20 m for 11 min with the descent
// (1 min at 20 m/min) and the ascent (2 min at 10 m/min): 71 bar used by its
// count, 71.46 by the ideal law, shown rounded up to 71.5; what is left,
// 128.54, rounded down to 128.5.
TEST(GasPlanOutput, GasPlannerProfileAsAPlan)
{
    const CommandResult result
        = run_decosim(with(kMetric, {"--water", "fresh", "--sac", "20", "--cylinder", "10:200", "--plan", "20:11"}));
    ASSERT_EQ(result.status, 0);
    const std::string expected_rows = "Segment   Depth (m)    Minutes  Run time (min)  Gas used (l)\n"
                                      "descent        20.0        1.0             1.0            40\n"
                                      "bottom         20.0       10.0            11.0           595\n"
                                      "surface         0.0        2.0            13.0            80\n";
    // Minimum gas: 4 x (4 min x 20 l/min x 2.975 bar + 80 l of the ascent) =
    // 1271 l, 127.1 bar; turn by halves 200 - (200 - 127.07) / 2 = 163.5,
    // rounded up.
    const std::string expected_cylinders = "Cylinder  Gas        Volume (l)  Start (bar)  Used (l)  Used (bar)  Left "
                                           "(bar)  Minimum gas (bar)  Turn (bar)\n"
                                           "1         Air              10.0        200.0       715        71.5       "
                                           "128.5              127.1       163.6\n";
    const std::string turn_warning
        = "cylinder 1 (Air): 136.5 bar at the end of the last leg, below its turn pressure of 163.6 bar";
    EXPECT_NE(result.output.find(expected_rows), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Run time: 13.0 min to the surface.\n\n" + expected_cylinders
                                 + "Warning: " + turn_warning + "\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.error_output, "decosim: warning: --plan: " + turn_warning + "\n");

    const CommandResult csv = run_decosim(
        with(kMetric, {"--water", "fresh", "--sac", "20", "--cylinder", "10:200", "--plan", "20:11", "--csv"}));
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(csv.output,
              "Segment,Depth (m),Minutes,Run time (min),Gas used (l)\n"
              "descent,20.0,1.0,1.0,40\n"
              "bottom,20.0,10.0,11.0,595\n"
              "surface,0.0,2.0,13.0,80\n"
              "\n"
              "Cylinder,Gas,Volume (l),Start (bar),Used (l),Used (bar),Left (bar),Minimum gas (bar),Turn "
              "(bar)\n"
              "1,Air,10.0,200.0,715,71.5,128.5,127.1,163.6\n");
    EXPECT_EQ(csv.error_output, result.error_output);
}

// With --real-gas the same litres leave less in the cylinder: 77.73 bar used
// (shown 77.8), 122.2 left.
TEST(GasPlanOutput, RealGasPressures)
{
    const CommandResult result = run_decosim(
        with(kMetric,
             {"--water", "fresh", "--sac", "20", "--cylinder", "10:200", "--real-gas", "--plan", "20:11", "--csv"}));
    ASSERT_EQ(result.status, 0);
    const std::vector<std::string> lines = lines_of(result.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 38), "1,Air,10.0,200.0,715,77.8,122.2,126.5,") << lines.back();
}

// Subsurface, tests/testplan.cpp, testMetric: 79 m for 30 min on Tx15/45
// from a 36 l cylinder at 232 bar, EAN36 and oxygen from their depths at
// ppO2 1.6, GF 100/100, salt water, 23 m/min down and 30 ft/min up, SAC 20
// and 17, factor 4 and 4 minutes: 148 bar of minimum gas, which Subsurface
// converts from litres with the compressibility of the gas. Its last 6 m
// are climbed at 10 ft/min, which decosim has no rate for, so this is a
// cross-check within 3 bar, not a target; by the ideal law it is 143.4 bar.
TEST(GasPlanOutput, SubsurfaceMinimumGasCrossCheck)
{
    const CommandResult result = run_decosim(with(
        kMetric,
        {"-g",    "100:100",        "-x", "15/45",         "--gas", "36",         "--gas",  "100",        "--water",
         "salt",  "--descent-rate", "23", "--ascent-rate", "9.144", "--cylinder", "36:232", "--real-gas", "--plan",
         "79:30", "--csv"}));
    ASSERT_EQ(result.status, 0);
    const std::vector<std::string> lines = lines_of(result.output);
    ASSERT_FALSE(lines.empty());
    // 1,Tx15/45,36.0,232.0,USED L,USED BAR,LEFT,MINIMUM GAS,TURN
    const std::string& row = lines.back();
    std::size_t field = 0;
    for (int comma = 0; comma < 7 && field != std::string::npos; ++comma)
        field = row.find(',', field + 1);
    ASSERT_NE(field, std::string::npos) << row;
    EXPECT_NEAR(std::stod(row.substr(field + 1)), 148.0, 3.0) << row;
}

// The gas used is the last column, after the gas and the exposure; a gas
// skipped with "-" has no figures and no row; the rows of the cylinders keep
// their place in the order given, only the bottom gas has a turn pressure.
TEST(GasPlanOutput, SkippedCylinderAndColumnOrder)
{
    const CommandResult csv = run_decosim(
        with(kMetric,
             {"-g", "30:85", "--gas", "50", "--cylinder", "-", "--cylinder", "11:200", "--plan", "40:20", "--csv"}));
    ASSERT_EQ(csv.status, 0);
    const std::vector<std::string> lines = lines_of(csv.output);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Segment,Depth (m),Minutes,Run time (min),Gas,CNS (%),OTU,Gas used (l)");
    // Rows on the bottom gas end with an empty cell; rows on EAN50 with litres.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 1), ",") << lines[1];
    int deco_gas_rows = 0;
    for (const std::string& line : lines) {
        if (line.empty())
            break;
        if (line.find(",EAN50,") != std::string::npos) {
            ++deco_gas_rows;
            EXPECT_NE(line.back(), ',') << line;
        }
    }
    EXPECT_GT(deco_gas_rows, 0) << csv.output;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "Cylinder,Gas,Volume (l),Start (bar),Used (l),Used (bar),Left (bar),Minimum gas (bar),Turn (bar)");
    EXPECT_EQ(lines.back().substr(0, 19), "2,EAN50,11.0,200.0,") << lines.back();
    EXPECT_EQ(lines.back().back(), ',') << lines.back();
}

// Imperial: the cylinder named by its rating, cubic feet and psi throughout.
TEST(GasPlanOutput, Imperial)
{
    const CommandResult csv
        = run_decosim({"-m", "zhl16c", "-u", "ft", "--planner", "--cylinder", "80cuft@3000psi:3200psi", "--sac",
                       "0.7cuft", "--turn", "thirds", "--plan", "60:20", "--csv"});
    ASSERT_EQ(csv.status, 0);
    const std::vector<std::string> lines = lines_of(csv.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Segment,Depth (ft),Minutes,Run time (min),Gas used (cuft)");
    EXPECT_EQ(lines[lines.size() - 2],
              "Cylinder,Gas,Volume (cuft),Start (psi),Used (cuft),Used (psi),Left (psi),"
              "Minimum gas (psi),Turn (psi)");
    EXPECT_EQ(lines.back().substr(0, 16), "1,Air,80.0,3200,") << lines.back();
    // 24.8 cuft on the legs of the 80 at 3200 psi: below the turn by thirds.
    EXPECT_EQ(csv.error_output.find("decosim: warning: --plan: cylinder 1 (Air): "), 0u) << csv.error_output;
    EXPECT_NE(csv.error_output.find(" psi at the end of the last leg, below its turn pressure of "), std::string::npos)
        << csv.error_output;
}

// Emptied, below the minimum gas and below the floor: each once on standard
// error, beside its row in text; an emptied cylinder shows nothing left.
TEST(GasPlanOutput, LowGasWarnings)
{
    const CommandResult emptied = run_decosim(with(kMetric, {"--cylinder", "3:200", "--plan", "30:25"}));
    ASSERT_EQ(emptied.status, 0);
    EXPECT_NE(emptied.output.find("       0.0  "), std::string::npos) << emptied.output;
    EXPECT_NE(emptied.error_output.find("decosim: warning: --plan: cylinder 1 (Air) is emptied: the plan breathes "),
              std::string::npos)
        << emptied.error_output;
    EXPECT_EQ(emptied.error_output.find("below its minimum gas"), std::string::npos) << emptied.error_output;
    // Emptied on the legs: nothing left at their end either, never less.
    EXPECT_NE(emptied.error_output.find("(Air): 0.0 bar at the end of the last leg"), std::string::npos)
        << emptied.error_output;

    const CommandResult low = run_decosim(with(kMetric, {"--cylinder", "12:185", "--plan", "30:25"}));
    ASSERT_EQ(low.status, 0);
    for (const char* warning : {"left, below its minimum gas of", "left at the end, below 10.0 bar",
                                "at the end of the last leg, below its turn pressure of"}) {
        EXPECT_NE(low.error_output.find(warning), std::string::npos) << warning << "\n" << low.error_output;
        EXPECT_NE(low.output.find(warning), std::string::npos) << warning << "\n" << low.output;
    }
}

// Without the gas options a plan is what it was: the published reference plan
// of the planner documentation to the byte (a regression pin of our own
// output), and a skipped cylinder alone adds nothing to any output form.
TEST(GasPlanOutput, WithoutTheOptionsNothingChanges)
{
    const CommandResult plain = run_decosim(with(kMetric, {"-g", "30:85", "--plan", "40:20"}));
    EXPECT_EQ(plain.status, 0);
    const std::string end_warning = "END 40.0 m on Air at 40.0 m, beyond the limit of 30 m\n";
    const std::string density_warning = "gas density 6.38 g/l on Air at 40.0 m, beyond the limit of 5.2 g/l\n";
    EXPECT_EQ(plain.error_output,
              "decosim: warning: --plan: " + end_warning + "decosim: warning: --plan: " + density_warning);
    EXPECT_EQ(plain.output,
              std::string("Model: zhl16c   Depths in m   GF: 30/85\n"
                          "Surface: 1.01325 bar   Water: 1.020 kg/l   Water vapour: 0.0627 bar\n"
                          "Ascent: 10 m/min   Descent: 20 m/min   Stops: every 3 m, the last at 3 m, at least 1 "
                          "min each\n")
                  + "Warning: " + end_warning + "Warning: " + density_warning
                  + "\n"
                    "Segment   Depth (m)    Minutes  Run time (min)\n"
                    "descent        40.0        2.0             2.0\n"
                    "bottom         40.0       18.0            20.0\n"
                    "ascent         18.0        2.2            22.2\n"
                    "stop           18.0        1.0            23.2\n"
                    "ascent         15.0        0.3            23.5\n"
                    "stop           15.0        1.0            24.5\n"
                    "ascent         12.0        0.3            24.8\n"
                    "stop           12.0        1.0            25.8\n"
                    "ascent          9.0        0.3            26.1\n"
                    "stop            9.0        1.0            27.1\n"
                    "ascent          6.0        0.3            27.4\n"
                    "stop            6.0        4.0            31.4\n"
                    "ascent          3.0        0.3            31.7\n"
                    "stop            3.0        9.0            40.7\n"
                    "surface         0.0        0.3            41.0\n"
                    "\n"
                    "Ascent: 21.0 min in 6 stops from 18.0 m.\n"
                    "Run time: 41.0 min to the surface.\n");
    for (const std::vector<std::string>& form :
         {std::vector<std::string> {"-x", "18/45", "--gas", "50", "--plan", "60:20"},
          std::vector<std::string> {"-x", "18/45", "--gas", "50", "--plan", "60:20", "--csv"},
          std::vector<std::string> {"--plan", "30:25,0:60,30:20"}}) {
        SCOPED_TRACE(::testing::PrintToString(form));
        const CommandResult without = run_decosim(with(kMetric, form));
        const CommandResult skipped = run_decosim(with(with(kMetric, {"--cylinder", "-"}), form));
        EXPECT_EQ(without.status, 0);
        EXPECT_EQ(skipped.status, without.status);
        EXPECT_EQ(skipped.output, without.output);
        EXPECT_EQ(skipped.error_output, without.error_output);
    }
}

}  // namespace
