// tools/decosim-plot on the logs of runs with --cylinder: the cylinder
// columns after the gas, and the cylinders in the model line's planner
// field, are read past, and every picture shows what the log without them
// shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string PLOT_TOOL = std::string(DECOSIM_SOURCE_DIR) + "/tools/decosim-plot";

CommandResult plot(const ScratchDirectory& scratch, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), PLOT_TOOL);
    return run_command(arguments, {{"XDG_DATA_HOME", scratch.file("no-data-home")}});
}

// Two cylinders, a switch to the second gas: the pictures' data of the log
// with the cylinders is the data of the log without them.
TEST(PlotToolCylinderLogs, CylinderColumnsAreReadPast)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    write_file(scratch.file("dive.prof"), "u:m:0.3048\n40 20\nx:50\n21 5\n9 10\n");
    const std::vector<std::string> run = {DECOSIM_BINARY, "-m", "zhl16c", "-u", "m", "--planner", "--gas", "50",
                                          "-p", scratch.file("dive.prof"), "--batch"};
    for (const std::vector<std::string>& form : {std::vector<std::string> {"-P"}, std::vector<std::string> {}}) {
        SCOPED_TRACE(form.empty() ? "percent" : "pressures");
        const std::string plain = scratch.file("plain.log");
        const std::string gauged = scratch.file("gauged.log");
        ASSERT_EQ(run_command(with(with(run, form), {"-l", plain})).status, 0);
        ASSERT_EQ(
            run_command(with(with(run, form), {"--cylinder", "12:232", "--cylinder", "7:200", "-l", gauged})).status, 0);
        ASSERT_NE(read_file(gauged).value_or("").find("cylinder=12:232"), std::string::npos);
        for (const std::vector<std::string>& mode :
             {std::vector<std::string> {}, std::vector<std::string> {"--heatmap"}}) {
            const CommandResult plain_plot = plot(scratch, with(mode, {plain, "-o", scratch.file("plain.png"), "--data",
                                                                       scratch.file("plain-data")}));
            const CommandResult gauged_plot = plot(scratch, with(mode, {gauged, "-o", scratch.file("gauged.png"),
                                                                        "--data", scratch.file("gauged-data")}));
            ASSERT_EQ(plain_plot.status, 0) << plain_plot.error_output;
            ASSERT_EQ(gauged_plot.status, 0) << gauged_plot.error_output;
            const std::string plain_data = read_file(scratch.file("plain-data/loadings.tsv")).value_or("none");
            EXPECT_NE(plain_data, "none");
            EXPECT_EQ(read_file(scratch.file("gauged-data/loadings.tsv")).value_or(""), plain_data);
        }
    }
}

}  // namespace
