// tools/decosim-plot on the logs of every kind the program writes: trimix
// logs under a planner's conventions, long logs, logs with columns the tool
// does not know; and the names of the pictures it writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string SOURCE_DIR = DECOSIM_SOURCE_DIR;
const std::string PLOT_TOOL = SOURCE_DIR + "/tools/decosim-plot";
// Width of the pictures of --mvalues, --heatmap and --compare, pixels.
constexpr std::size_t MODE_PICTURE_WIDTH = 1200;

bool file_exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool is_png(const std::string& path)
{
    return read_file(path).value_or("").compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Replays profile_text with --batch and options, returns the log's path.
std::string batch_log(const ScratchDirectory& scratch, const std::string& name,
                      const std::vector<std::string>& options, const std::string& profile_text)
{
    const std::string profile = scratch.file(name + ".prof");
    const std::string log = scratch.file(name + ".log");
    write_file(profile, profile_text);
    std::vector<std::string> words = {DECOSIM_BINARY, "-p", profile, "--batch", "-l", log};
    words.insert(words.end(), options.begin(), options.end());
    const CommandResult result = run_command(words, {{"XDG_DATA_HOME", scratch.file("no-data-home")}}, {"TERM"});
    EXPECT_EQ(result.status, 0) << result.error_output;
    return log;
}

CommandResult plot(const ScratchDirectory& scratch, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), PLOT_TOOL);
    return run_command(arguments, {{"XDG_DATA_HOME", scratch.file("no-data-home")}});
}

// The tab-separated numbers of a data file the tool keeps with --data, one
// row a line, comments and empty lines left out.
std::vector<std::vector<double>> data_rows(const std::string& path)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& line : lines_of(read_file(path).value_or(""))) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<double> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            row.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

// The numbers of a log's sample lines (the depth first), the header and the
// closing oxygen line left out.
std::vector<std::vector<double>> logged_samples(const std::string& path)
{
    std::vector<std::vector<double>> samples;
    const std::vector<std::string> lines = lines_of(read_file(path).value_or(""));
    for (std::size_t k = 4; k < lines.size(); ++k) {
        if (lines[k].empty() || lines[k].compare(0, 7, "Oxygen:") == 0)
            continue;
        std::vector<double> numbers;
        std::istringstream fields(lines[k]);
        for (double value; fields >> value;)
            numbers.push_back(value);
        samples.push_back(numbers);
    }
    return samples;
}

const std::vector<std::string> kTrimixRun = {"-m", "zhl16c", "-u", "m", "--planner", "-x", "18/45", "--gas", "50",
                                              "-g", "30:85"};
const std::string kTrimixProfile = "45 20\n21 3\n9 5\n6 8\n3 12\n0 5\n";

// A trimix dive under the planner's conventions goes through every picture,
// from its percent log and its pressure log.
TEST(PlotToolLogs, TrimixLogsGoThroughEveryPicture)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string percent = batch_log(scratch, "percent", kTrimixRun, kTrimixProfile);
    const std::string pressures = batch_log(scratch, "pressures", with(kTrimixRun, {"-P"}), kTrimixProfile);
    struct Drawing {
        std::vector<std::string> arguments;
    };
    const Drawing drawings[] = {
        {{percent}}, {{pressures}}, {{"--heatmap", percent}}, {{"--heatmap", pressures}},
        {{"--mvalues", pressures}}, {{"--compare", pressures, pressures}}, {{"--mvalues", pressures, "-o", "x.svg"}},
    };
    for (const Drawing& drawing : drawings) {
        std::vector<std::string> arguments = drawing.arguments;
        std::string picture = scratch.file("picture.png");
        if (arguments.back() == "x.svg")
            arguments.back() = picture = scratch.file("picture.svg");
        else
            arguments.insert(arguments.end(), {"-o", picture});
        std::string what;
        for (const std::string& word : arguments)
            what += word + " ";
        SCOPED_TRACE(what);
        std::remove(picture.c_str());
        const CommandResult result = plot(scratch, arguments);
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(result.error_output.find("Traceback"), std::string::npos) << result.error_output;
        EXPECT_TRUE(file_exists(picture));
    }
}

// Where a picture shows pressures it draws the helium beside the nitrogen;
// where it shows loading, the inert gas is nitrogen and helium together.
TEST(PlotToolLogs, TrimixPicturesDrawTheHeliumAndTheInertGas)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log = batch_log(scratch, "pressures", with(kTrimixRun, {"-P"}), kTrimixProfile);
    const std::vector<std::vector<double>> samples = logged_samples(log);
    ASSERT_EQ(samples.size(), 53u);
    constexpr std::size_t kCompartments = 16;
    ASSERT_EQ(samples[0].size(), 1 + 2 * kCompartments);

    // The default picture: the nitrogen, then the helium of each compartment.
    const std::string data = scratch.file("default");
    CommandResult result = plot(scratch, {log, "-o", scratch.file("default.png"), "--data", data});
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::vector<double>> loadings = data_rows(data + "/loadings.tsv");
    ASSERT_EQ(loadings.size(), samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        ASSERT_EQ(loadings[k].size(), 1 + 2 * kCompartments);
        for (std::size_t column = 1; column < loadings[k].size(); ++column)
            EXPECT_DOUBLE_EQ(loadings[k][column], samples[k][column]) << "sample " << k + 1 << ", column " << column;
    }
    EXPECT_NE(read_file(data + "/picture.gp").value_or("").find("title 'h16'"), std::string::npos);

    // The M-value diagram: each compartment's path is its nitrogen and helium.
    const std::string diagram = scratch.file("diagram");
    result = plot(scratch, {"--mvalues", log, "-o", scratch.file("diagram.png"), "--data", diagram});
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::vector<double>> paths = data_rows(diagram + "/paths.tsv");
    ASSERT_EQ(paths.size(), kCompartments * (samples.size() + 1));
    for (std::size_t i = 0; i < kCompartments; ++i) {
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const std::vector<double>& point = paths[i * (samples.size() + 1) + 1 + k];
            ASSERT_EQ(point.size(), 2u);
            EXPECT_NEAR(point[1], samples[k][1 + i] + samples[k][1 + kCompartments + i], 1e-9)
                << "c" << i + 1 << ", sample " << k + 1;
        }
    }

    // The heat map of the pressure log: the loading of the inert gas, as the
    // percent log of the same run gives it: truncated to whole percent there,
    // and from two pressures logged to 0.05 m here (0.33 fsw together, under
    // 2 % of the smallest allowance of ZH-L16C, 17 fsw).
    const std::string percent_log = batch_log(scratch, "percent", kTrimixRun, kTrimixProfile);
    const std::vector<std::vector<double>> percents = logged_samples(percent_log);
    ASSERT_EQ(percents.size(), samples.size());
    const std::string heat = scratch.file("heat");
    result = plot(scratch, {"--heatmap", log, "-o", scratch.file("heat.png"), "--data", heat});
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::vector<double>> cells = data_rows(heat + "/heat.tsv");
    ASSERT_EQ(cells.size(), kCompartments * samples.size());
    for (std::size_t i = 0; i < kCompartments; ++i) {
        for (std::size_t k = 0; k < samples.size(); ++k)
            EXPECT_NEAR(cells[i * samples.size() + k][2], percents[k][1 + i], 3.0) << "c" << i + 1 << ", sample " << k + 1;
    }

    // --compare cannot work out the planner's NDL and ceiling again from
    // pressures logged to 0.1 m: it says so and draws none.
    const std::string compared = scratch.file("compared");
    result = plot(scratch, {"--compare", log, log, "-o", scratch.file("compared.png"), "--data", compared});
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_NE(result.error_output.find("the NDL and the ceiling of a log under a planner's conventions are not drawn"),
              std::string::npos)
        << result.error_output;
    for (const std::vector<double>& row : data_rows(compared + "/model-1.tsv")) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_TRUE(std::isnan(row[3]) && std::isnan(row[4]));
    }
}

// A log longer than the picture is wide is drawn from one sample a pixel
// column: 40,000 samples give a heat map of 1,200 columns, over the whole run.
TEST(PlotToolLogs, LongLogsAreDrawnOneSampleAPixelColumn)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log = batch_log(scratch, "long", {"-m", "zhl16c", "-P"}, "100 20\n20 10\n10 30\n0 20000\n0 19940\n");
    ASSERT_EQ(logged_samples(log).size(), 40000u);
    const std::string data = scratch.file("data");
    const std::string picture = scratch.file("heat.png");
    const CommandResult result = plot(scratch, {"--heatmap", log, "-o", picture, "--data", data});
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_TRUE(is_png(picture));
    const std::vector<std::vector<double>> cells = data_rows(data + "/heat.tsv");
    ASSERT_EQ(cells.size(), 16 * MODE_PICTURE_WIDTH);
    // Columns of 40,000 / 1,200 minutes, each at its middle.
    const double width_min = 40000.0 / MODE_PICTURE_WIDTH;
    EXPECT_NEAR(cells.front()[0], width_min / 2, 1e-4);
    EXPECT_NEAR(cells[MODE_PICTURE_WIDTH - 1][0], 40000.0 - width_min / 2, 1e-4);
    const std::vector<std::vector<double>> depths = data_rows(data + "/depths.tsv");
    ASSERT_EQ(depths.size(), MODE_PICTURE_WIDTH + 1);
    EXPECT_DOUBLE_EQ(depths.back()[0], 40000.0);
}

// A picture is written as PNG or SVG, as its name ends: any other name is
// refused before anything is drawn.
TEST(PlotToolLogs, WritesPngOrSvgByTheNameAndRefusesAnyOther)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log = batch_log(scratch, "dive", {"-m", "zhl16c", "-P"}, "30 10\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string> {log, "-o"}, {"--heatmap", log, "-o"}, {"--mvalues", log, "-o"}}) {
        for (const char* name : {"picture.jpg", "picture", "picture.png.txt"}) {
            SCOPED_TRACE(arguments[0] + " " + name);
            const std::string picture = scratch.file(name);
            const CommandResult result = plot(scratch, with(arguments, {picture}));
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.error_output.rfind("decosim-plot: " + picture + ": the picture's name must end in .png or .svg",
                                                0),
                      0u)
                << result.error_output;
            EXPECT_FALSE(file_exists(picture));
        }
    }
    const CommandResult upper = plot(scratch, {log, "-o", scratch.file("picture.PNG")});
    EXPECT_EQ(upper.status, 0) << upper.error_output;
    EXPECT_TRUE(is_png(scratch.file("picture.PNG")));
    // The default picture too is SVG under a name ending in .svg.
    const CommandResult svg = plot(scratch, {log, "-o", scratch.file("picture.svg")});
    EXPECT_EQ(svg.status, 0) << svg.error_output;
    const std::string text = read_file(scratch.file("picture.svg")).value_or("");
    EXPECT_EQ(text.compare(0, 5, "<?xml"), 0);
    EXPECT_NE(text.find("width=\"1000\" height=\"750\""), std::string::npos);
}

// Columns of kinds the tool does not know, after the ones it knows, are read
// past: the picture is the one of the log without them.
TEST(PlotToolLogs, ReadsPastUnknownColumnsAfterTheKnownOnes)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log = batch_log(scratch, "pressures", with(kTrimixRun, {"-P"}), kTrimixProfile);
    const std::vector<std::string> lines = lines_of(read_file(log).value_or(""));
    std::string extended;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty() && k + 1 == lines.size())
            break;
        std::string line = lines[k];
        if (k == 3)
            line += "   cylinder-bar   readout";
        else if (k > 3 && line.compare(0, 7, "Oxygen:") != 0)
            line += "   187.5   x";
        extended += line + "\n";
    }
    const std::string extended_log = scratch.file("extended.log");
    write_file(extended_log, extended);
    for (const char* mode : {"--heatmap", "--mvalues"}) {
        SCOPED_TRACE(mode);
        const std::string plain = scratch.file("plain");
        const std::string more = scratch.file("more");
        CommandResult result = plot(scratch, {mode, log, "-o", scratch.file("plain.png"), "--data", plain});
        ASSERT_EQ(result.status, 0) << result.error_output;
        result = plot(scratch, {mode, extended_log, "-o", scratch.file("more.png"), "--data", more});
        ASSERT_EQ(result.status, 0) << result.error_output;
        const char* table = std::string(mode) == "--heatmap" ? "/heat.tsv" : "/paths.tsv";
        EXPECT_EQ(read_file(more + table).value_or("more"), read_file(plain + table).value_or("plain"));
    }
}

// Under a planner's conventions the band of the surface limits that GF HIGH
// leaves the compartments is worked out at the planner's surface: 1.01325 bar
// less its water vapour of 0.0627 bar, the model's surface nitrogen fraction
// 0.7902, where the simulator's own rules saturate at 26.07 fsw.
TEST(PlotToolLogs, PlannerPercentLogsBandTheFactorsAtThePlannersSurface)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string log = batch_log(scratch, "percent", kTrimixRun, kTrimixProfile);
    const std::string data = scratch.file("data");
    const CommandResult result = plot(scratch, {log, "-o", scratch.file("percent.png"), "--data", data});
    ASSERT_EQ(result.status, 0) << result.error_output;

    // Buhlmann's a (bar) and b of each compartment, from the model file.
    constexpr double kFswPerBar = 33.0 / 1.01325;
    const double saturation_fsw = (33.0 - 0.0627 * kFswPerBar) * 0.7902;
    constexpr double kHigh = 0.85;
    double lowest = 1e9;
    double highest = -1e9;
    for (const std::string& line : lines_of(read_file(SOURCE_DIR + "/models/zhl16c.model").value_or(""))) {
        std::istringstream words(line);
        double half_time_min = 0.0;
        double a_bar = 0.0;
        double b = 0.0;
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) || !(words >> half_time_min >> a_bar >> b))
            continue;
        const double m_value_fsw = (a_bar + 1.01325 / b) * kFswPerBar;
        const double limit_fsw = 33.0 + kHigh * (m_value_fsw - 33.0);
        const double percent = 100.0 * (limit_fsw - saturation_fsw) / (m_value_fsw - saturation_fsw);
        lowest = std::min(lowest, percent);
        highest = std::max(highest, percent);
    }
    char label[80];
    std::snprintf(label, sizeof label, "GF HIGH 85 %%: surface limit %.0f to %.0f %% of the allowance", lowest,
                  highest);
    EXPECT_NE(read_file(data + "/picture.gp").value_or("").find(label), std::string::npos) << label;
}

}  // namespace
