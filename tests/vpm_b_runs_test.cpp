// The VPM-B bubble model on the screen and in --batch: a leg's time to
// surface and ceiling are those of the plan's ascent, the automatic ascent
// (d) is the plan's ascent, the log's last columns carry them, and a
// profile's c:vpm-b line replays the run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::vector<std::string> BUBBLE {"-m", "zhl16b", "-u", "m", "--vpm-b", "0"};

double number_after(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size()));
}

double plan_run_time(const std::string& legs)
{
    const CommandResult plan = run_decosim(with(BUBBLE, {"--plan", legs}));
    EXPECT_EQ(plan.status, 0) << plan.error_output;
    return number_after(plan.output, "Run time: ");
}

TEST(VpmBRuns, TheScreensTimeToSurfaceAndAscentAreThePlans)
{
    const double run_time = plan_run_time("40:25");
    ASSERT_GT(run_time, 25.0);
    TerminalSession session(tall_screen(BUBBLE));
    ASSERT_TRUE(typed_metric_leg(session, "40", "25")) << session.screen_dump();
    const std::string status = session.row_text(kTallStatusRow2);
    // The plan's first stop is at 18 m.
    EXPECT_NE(status.find("Ceiling: 18.0 m Time to surface: "
                          + std::to_string(static_cast<int>(std::ceil(run_time - 25.0))) + " min"),
              std::string::npos)
        << session.screen_dump();
    // The bars count against the tension the nuclei allow at 40 m.
    EXPECT_NE(session.row_text(0).find("|  % VPM-B allowed"), std::string::npos) << session.screen_dump();
    ASSERT_TRUE(ascended_to_surface(session));
    // The dive's time at the surface, "BT: 1 h 1 m", is the plan's run time.
    const int whole_min = static_cast<int>(run_time);
    const std::string bottom_time
        = "BT: " + std::to_string(whole_min / 60) + " h " + std::to_string(whole_min % 60) + " m";
    EXPECT_NE(session.row_text(kTallStatusRow1).find(bottom_time), std::string::npos)
        << bottom_time << "\n" << session.screen_dump();
}

// The last field of each line of a --batch log.
std::vector<std::string> last_fields(const std::string& log)
{
    std::vector<std::string> fields;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find(',') != std::string::npos)
            fields.push_back(line.substr(line.rfind(',') + 1));
    return fields;
}

TEST(VpmBRuns, TheLogEndsWithTheCeilingAndTimeToSurfaceAndAProfileLineReplaysIt)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("plain.prof", "40 25\n");
    directory.write("bubble.prof", "c:vpm-b=0\n40 25\n");
    const CommandResult log = run_decosim(with(BUBBLE, {"-p", "plain.prof", "--csv", "--batch"}), directory.path());
    ASSERT_EQ(log.status, 0) << log.error_output;
    EXPECT_NE(log.output.find(",gas,ceiling (m),TTS (min)\n"), std::string::npos) << log.output;
    const std::vector<std::string> tts = last_fields(log.output);
    ASSERT_FALSE(tts.empty());
    EXPECT_EQ(std::stod(tts.back()), std::ceil(plan_run_time("40:25") - 25.0)) << log.output;
    const CommandResult replayed
        = run_decosim({"-m", "zhl16b", "-u", "m", "-p", "bubble.prof", "--csv", "--batch"},
                      directory.path());
    ASSERT_EQ(replayed.status, 0) << replayed.error_output;
    EXPECT_EQ(replayed.output, log.output);
    // Without --vpm-b the log has no such columns.
    const CommandResult planner = run_decosim(
        {"-m", "zhl16b", "-u", "m", "--planner", "-p", "plain.prof", "--csv", "--batch"},
        directory.path());
    EXPECT_EQ(planner.output.find("ceiling"), std::string::npos);
}


// decosim-plot --compare of a VPM-B log beside a Bühlmann one draws the
// ceiling the VPM-B log holds, sample by sample; it works out none itself.
TEST(VpmBRuns, PlotCompareDrawsTheLoggedCeiling)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "40 25\n3 10\n");
    const std::string model = "zhl16b";
    const CommandResult buhlmann = run_decosim(
        {"-m", model, "-u", "m", "--planner", "-P", "-p", "dive.prof", "--batch", "-l", "buhlmann.log"},
        directory.path());
    const CommandResult bubble = run_decosim(
        {"-m", model, "-u", "m", "--vpm-b", "0", "-P", "-p", "dive.prof", "--batch", "-l", "bubble.log"},
        directory.path());
    ASSERT_EQ(buhlmann.status, 0) << buhlmann.error_output;
    ASSERT_EQ(bubble.status, 0) << bubble.error_output;
    const CommandResult plot
        = run_command({std::string(DECOSIM_SOURCE_DIR) + "/tools/decosim-plot", "--compare",
                       directory.file("buhlmann.log"), directory.file("bubble.log"), "-o",
                       directory.file("compare.png"), "--data", directory.file("data")});
    ASSERT_EQ(plot.status, 0) << plot.error_output;
    EXPECT_NE(plot.error_output.find("bubble.log: a VPM-B log: its ceiling is the one it logged"), std::string::npos)
        << plot.error_output;
    // The ceiling column of each sample line, and the fifth column of the
    // plotted rows (time, loading, leading compartment, NDL, ceiling).
    std::vector<std::string> logged;
    std::istringstream log(directory.read("bubble.log"));
    int line_number = 0;
    for (std::string line; std::getline(log, line);)
        if (++line_number > 4 && line.find('\t') != std::string::npos) {
            std::istringstream words(line);
            std::vector<std::string> fields;
            for (std::string word; words >> word;)
                fields.push_back(word);
            logged.push_back(fields[fields.size() - 2]);
        }
    std::vector<std::string> drawn;
    std::istringstream rows(directory.read("data/model-2.tsv"));
    for (std::string row; std::getline(rows, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        std::istringstream cells(row);
        std::vector<std::string> fields;
        for (std::string cell; cells >> cell;)
            fields.push_back(cell);
        drawn.push_back(fields.size() > 4 ? fields[4] : "");
    }
    ASSERT_EQ(drawn.size(), logged.size());
    int stops = 0;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const double ceiling = std::stod(logged[k]);
        if (ceiling > 0.0) {
            ++stops;
            EXPECT_DOUBLE_EQ(std::stod(drawn[k]), ceiling) << "sample " << k + 1;
        } else {
            EXPECT_EQ(drawn[k], "NaN") << "sample " << k + 1;
        }
    }
    EXPECT_GT(stops, 5);
}


double number_after_from(const std::string& text, const std::string& label, std::size_t from)
{
    const std::size_t at = text.find(label, from);
    return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size()));
}

// A day of dives on the bubble model is the screen run of the same legs,
// with d after the first dive and the interval as a 0 leg: the second dive
// starts from the nuclei and tissues the first one left, and its time to
// surface is the plan's.
TEST(VpmBRuns, TheScreensSecondDiveIsTheDaysPlan)
{
    const CommandResult day
        = run_decosim(with(BUBBLE, {"--plan", "40:20", "--surface-interval", "60", "--plan", "40:20"}));
    ASSERT_EQ(day.status, 0) << day.error_output;
    const double ascent = number_after_from(day.output, "Ascent: ", day.output.find("Dive 2"));
    ASSERT_GT(ascent, 0.0) << day.output;
    TerminalSession session(tall_screen(BUBBLE));
    ASSERT_TRUE(typed_metric_leg(session, "40", "20")) << session.screen_dump();
    ASSERT_TRUE(ascended_to_surface(session));
    session.type("0\r60\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow2, 15, "NDL: INF  Sfc Int: 1 h", kRunWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    session.type("40\r20\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 2  Depth: 40.0 m  BT: 20 min", kRunWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    const std::string expected = "Time to surface: " + std::to_string(static_cast<int>(std::ceil(ascent))) + " min";
    EXPECT_NE(session.row_text(kTallStatusRow2).find(expected), std::string::npos)
        << expected << "\n" << session.screen_dump() << day.output;
}


// A paced screen run on the bubble model, its ascent by d: -O records
// c:vpm-b=0 with the conventions, and the recording replays through --batch,
// without --vpm-b, to the run's own log.
TEST(VpmBRuns, APacedScreenRunsRecordingReplaysToItsLog)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(tall_screen(with(BUBBLE, {"-r", "50", "-O", "run.prof", "-l", "run.log"}),
                                            directory.path()));
        ASSERT_TRUE(typed_metric_leg(session, "40", "20")) << session.screen_dump();
        ASSERT_TRUE(ascended_to_surface(session));
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    EXPECT_NE(recording.find("\nc:vpm-b=0\n"), std::string::npos) << recording;
    const std::string run_log = directory.read("run.log");
    EXPECT_NE(run_log.find("vpm-b=0"), std::string::npos) << run_log;
    const CommandResult replay = run_decosim(
        {"-m", "zhl16b", "-p", "run.prof", "--batch", "-l", "replay.log"}, directory.path());
    ASSERT_EQ(replay.status, 0) << replay.error_output;
    EXPECT_EQ(directory.read("replay.log"), run_log) << recording;
}

}  // namespace
