// --readouts in a replay's log: GF99, the surface GF, the time to surface
// after 5 more minutes and its difference from the time to surface now, as
// the last columns of every line; without it the log is as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// line without its last count comma-separated cells.
std::string without_last_cells(std::string line, int count)
{
    for (int c = 0; c < count; ++c)
        line = line.substr(0, line.rfind(','));
    return line;
}

const char* const PROFILE = "130 40\n30 3\n20 5\n10 10\n0 20\n";

TEST(LogReadouts, FourLastColumnsAndNothingElseChanges)
{
    for (const std::vector<std::string>& kernel :
         {std::vector<std::string> {}, std::vector<std::string> {"--planner"}}) {
        SCOPED_TRACE(kernel.empty() ? "classic" : "planner");
        ScratchDirectory directory;
        directory.write("dive.prof", PROFILE);
        const std::vector<std::string> batch = with({"-m", kWorkmanModel, "-p", "dive.prof", "--batch", "--csv"}, kernel);
        const CommandResult plain = run_decosim(batch, directory.path());
        const CommandResult read = run_decosim(with(batch, {"--readouts"}), directory.path());
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(read.status, 0);
        EXPECT_EQ(read.error_output, plain.error_output);
        const auto plain_lines = lines_of(plain.output);
        const auto read_lines = lines_of(read.output);
        ASSERT_EQ(read_lines.size(), plain_lines.size());
        EXPECT_EQ(read_lines[0], plain_lines[0] + ",GF99 (%),SurfGF (%),TTS@+5 (min),Delta+5 (min)");
        for (std::size_t k = 1; k < plain_lines.size(); ++k) {
            // The closing oxygen line of a run with a gas has no readouts.
            if (plain_lines[k].find("CNS") != std::string::npos)
                continue;
            EXPECT_EQ(without_last_cells(read_lines[k], 4), plain_lines[k]) << "line " << k;
        }
    }
}

// The log's surface GF at the end of the bottom leg is the plan's of the
// same leg, to the log's tenth; the time to surface after 5 more minutes is
// longer than none at the bottom, and shorter than now at a stop.
TEST(LogReadouts, AgreeWithThePlanOfTheSameLeg)
{
    ScratchDirectory directory;
    directory.write("dive.prof", PROFILE);
    const CommandResult log
        = run_decosim({"-m", kWorkmanModel, "-p", "dive.prof", "--batch", "--csv", "--readouts"}, directory.path());
    const CommandResult plan = run_decosim({"-m", kWorkmanModel, "--csv", "--readouts", "--plan", "130:40"});
    ASSERT_EQ(log.status, 0);
    ASSERT_EQ(plan.status, 0);
    const auto log_lines = lines_of(log.output);
    const auto plan_lines = lines_of(plan.output);
    ASSERT_GT(log_lines.size(), 45u);
    const std::string leg = plan_lines[1];
    ASSERT_EQ(leg.rfind("leg,", 0), 0u) << leg;
    const double plan_surface_gf = std::stod(leg.substr(leg.rfind(',') + 1));
    std::vector<double> at_40;
    std::istringstream cells(log_lines[40]);
    for (std::string cell; std::getline(cells, cell, ',');)
        at_40.push_back(std::stod(cell));
    ASSERT_EQ(at_40.size(), 1u + 9u + 4u);
    EXPECT_NEAR(at_40[11], plan_surface_gf, 0.05 + 1e-9);
    EXPECT_GT(at_40[12], 0.0);
    const std::string at_stop = log_lines[42];
    EXPECT_LT(std::stod(at_stop.substr(at_stop.rfind(',') + 1)), 0.0) << at_stop;
}

}  // namespace
