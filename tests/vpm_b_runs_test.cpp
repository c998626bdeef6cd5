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

const std::vector<std::string> BUBBLE {"-m", kModelsDirectory + "zhl16b.model", "-u", "m", "--vpm-b", "0"};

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
    session.type("d\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 0.0 m", kScreenWaitMs))
        << session.screen_dump();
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
        = run_decosim({"-m", kModelsDirectory + "zhl16b.model", "-u", "m", "-p", "bubble.prof", "--csv", "--batch"},
                      directory.path());
    ASSERT_EQ(replayed.status, 0) << replayed.error_output;
    EXPECT_EQ(replayed.output, log.output);
    // Without --vpm-b the log has no such columns.
    const CommandResult planner = run_decosim(
        {"-m", kModelsDirectory + "zhl16b.model", "-u", "m", "--planner", "-p", "plain.prof", "--csv", "--batch"},
        directory.path());
    EXPECT_EQ(planner.output.find("ceiling"), std::string::npos);
}

}  // namespace
