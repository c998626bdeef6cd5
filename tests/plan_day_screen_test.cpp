// A day of dives in --plan is the screen run of the same legs, with the
// automatic ascent (d) after the first and the interval as a 0 leg: the
// second dive's time to surface, or its NDL, is the same to the minute.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

double number_after(const std::string& text, const std::string& label, std::size_t from = 0)
{
    const std::size_t at = text.find(label, from);
    return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size()));
}

// Types a leg at the two prompts.
bool type_leg(TerminalSession& session, const std::string& depth, const std::string& minutes)
{
    if (!wait_for_prompt(session, kDepthPrompt))
        return false;
    session.type(depth + "\r");
    if (!wait_for_prompt(session, kDurationPrompt))
        return false;
    session.type(minutes + "\r");
    return true;
}

struct DayCase {
    std::vector<std::string> model;
    const char* depth;     // both dives, display units
    const char* minutes;   // both dives
    const char* surfaced;  // the first status line once the automatic ascent has ended
    const char* second;    // the first status line at the end of the second dive's leg
};

// Runs the day on the screen; returns the second status line at the end of
// the second dive's leg.
std::string screen_day(const DayCase& day)
{
    TerminalSession session(decosim_options(day.model));
    if (!type_leg(session, day.depth, day.minutes) || !wait_for_prompt(session, kDepthPrompt))
        return "no first leg: " + session.screen_dump();
    session.type("d\r");
    if (!session.wait_for_text_at(kStatusRow1, 15, day.surfaced, kScreenWaitMs)
        || !wait_for_prompt(session, kDepthPrompt))
        return "no ascent: " + session.screen_dump();
    if (!type_leg(session, "0", "60") || !type_leg(session, day.depth, day.minutes))
        return "no second dive: " + session.screen_dump();
    if (!session.wait_for_text_at(kStatusRow1, 15, day.second, kScreenWaitMs))
        return "no second leg: " + session.screen_dump();
    return session.row_text(kStatusRow2);
}

TEST(PlanDayScreen, TheSecondDiveIsTheScreensToTheMinute)
{
    const DayCase planner {{"-m", kWorkmanModel, "-u", "m", "--planner"}, "30", "30",
                           "Dive: 1  Depth: 0.0 m", "Dive: 2  Depth: 30.0 m  BT: 30 min"};
    const CommandResult plan = run_decosim(
        {"-m", kWorkmanModel, "-u", "m", "--planner", "--plan", "30:30", "--surface-interval", "60", "--plan", "30:30"});
    ASSERT_EQ(plan.status, 0);
    const double ascent = number_after(plan.output, "Ascent: ", plan.output.find("Dive 2"));
    ASSERT_GT(ascent, 0.0) << plan.output;
    const std::string screen = screen_day(planner);
    EXPECT_NE(screen.find("Time to surface: " + std::to_string(static_cast<int>(std::ceil(ascent))) + " min"),
              std::string::npos)
        << screen << "\n" << plan.output;

    // The classic kernel: the ascent ends at its last stop; the second dive
    // needs none, and its NDL is the plan's.
    const CommandResult classic_plan
        = run_decosim({"-m", kWorkmanModel, "--plan", "100:25", "--surface-interval", "60", "--plan", "60:40"});
    ASSERT_EQ(classic_plan.status, 0);
    const double ndl = number_after(classic_plan.output, "NDL remaining at 60.0 ft: ");
    ASSERT_GE(ndl, 0.0) << classic_plan.output;
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(type_leg(session, "100", "25") && wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    session.type("d\r");
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 5.0 ft", kScreenWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
    ASSERT_TRUE(type_leg(session, "0", "60") && type_leg(session, "60", "40")) << session.screen_dump();
    ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 2  Depth: 60.0 ft  BT: 40 min", kScreenWaitMs))
        << session.screen_dump();
    const std::string expected = "NDL: " + std::to_string(static_cast<int>(ndl)) + " min  ";
    EXPECT_EQ(session.text_at(kStatusRow2, 15, static_cast<int>(expected.size())), expected) << session.screen_dump();
}

}  // namespace
