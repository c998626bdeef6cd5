// The readouts of a dive computer on the screen: GF99, the surface GF and the
// time to surface after 5 more minutes, after the second status line, with
// --readouts or once READOUTS_KEY is pressed; without either the status line
// is as it was.
#include <gtest/gtest.h>

#include <string>

#include "display/status_lines.h"
#include "engine/sample_engine.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

TEST(ScreenReadouts, TheKeyTogglesThem)
{
    RunState run;
    EXPECT_EQ(run.readouts_shown, 0);
    handle_key(run, READOUTS_KEY);
    EXPECT_EQ(run.readouts_shown, 1);
    handle_key(run, READOUTS_KEY);
    EXPECT_EQ(run.readouts_shown, 0);
}

TEST(ScreenReadouts, TextFollowsTheLimitLine)
{
    static SampleView view;
    view = SampleView {};
    RunState run;
    StatusTexts texts;
    view.limit = limit_of(12);
    build_status_texts(run, view, texts);
    EXPECT_STREQ(texts.readouts, "");
    EXPECT_STREQ(texts.gradients, "");
    view.readouts_shown = true;
    view.readouts = {45.4, 119.6};
    view.shown_time_to_surface_plus5 = 18.0;
    build_status_texts(run, view, texts);
    EXPECT_STREQ(texts.gradients, "  GF99 45 SGF 120");
    EXPECT_STREQ(texts.readouts, " @+5 18 min");
    EXPECT_STREQ(texts.limit_line, "NDL: 12 min  Sfc Int: 0 min");
}

// A leg into decompression with --readouts: the readouts stand after the
// ceiling and the time to surface, in normal video; without --readouts the
// row holds nothing after them.
TEST(ScreenReadouts, StandAfterTheCeilingWithTheOption)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "--readouts" : "default");
        std::vector<std::string> arguments {"-m", kWorkmanModel};
        if (shown)
            arguments.push_back("--readouts");
        TerminalSession session(decosim_options(arguments));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
        session.type("130\r");
        ASSERT_TRUE(wait_for_prompt(session, kDurationPrompt)) << session.screen_dump();
        session.type("40\r");
        ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 130.0 ft  BT: 40 min", kScreenWaitMs))
            << session.screen_dump();
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt)) << session.screen_dump();
        const std::string first = session.row_text(kStatusRow1);
        const std::string row = session.row_text(kStatusRow2);
        const std::size_t ceiling = row.find("Ceiling: ");
        ASSERT_NE(ceiling, std::string::npos) << row;
        const std::size_t gradients = first.find("BT: 40 min  GF99 ");
        const std::size_t later = row.find(" @+5 ");
        if (!shown) {
            EXPECT_EQ(gradients, std::string::npos) << first;
            EXPECT_EQ(later, std::string::npos) << row;
            continue;
        }
        ASSERT_NE(gradients, std::string::npos) << first;
        EXPECT_NE(first.find(" SGF ", gradients), std::string::npos) << first;
        ASSERT_NE(later, std::string::npos) << row;
        // The whole duration fits on the row: it ends "min" or "m".
        EXPECT_NE(row.find_first_not_of(' ', later + 5), std::string::npos) << row;
        EXPECT_EQ(row.back() == ' ' ? row.substr(row.find_last_not_of(' ') - 2, 3) : row.substr(row.size() - 3), "min")
            << row;
        EXPECT_FALSE(session.attributes_at(kStatusRow2, static_cast<int>(later) + 2).reverse) << row;
    }
}

}  // namespace

namespace {

// What the second status row says after a typed leg.
std::string limit_row_after(const std::vector<std::string>& arguments, const std::string& depth,
                            const std::string& minutes, const std::string& status)
{
    TerminalSession session(decosim_options(arguments));
    if (!wait_for_prompt(session, kDepthPrompt))
        return "no prompt: " + session.screen_dump();
    session.type(depth + "\r");
    if (!wait_for_prompt(session, kDurationPrompt))
        return "no prompt: " + session.screen_dump();
    session.type(minutes + "\r");
    if (!session.wait_for_text_at(kStatusRow1, 15, status, kScreenWaitMs))
        return "no status: " + session.screen_dump();
    // The prompt for the next leg comes once the leg's last sample is drawn
    // whole: the second status line may lag the first until then.
    if (!wait_for_prompt(session, kDepthPrompt))
        return "no prompt after the leg: " + session.screen_dump();
    return session.row_text(kStatusRow2);
}

// The time to surface after 5 more minutes is the time to surface the same
// dive shows once it has stayed those 5 minutes: run twice, on both kernels.
TEST(ScreenReadouts, FiveMinutesMoreIsTheSameDiveFiveMinutesLonger)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* depth;
        const char* status;
        const char* longer_status;
    } kernels[] = {
        {"classic", {"-m", kWorkmanModel}, "130", "Dive: 1  Depth: 130.0 ft  BT: 40 min",
         "Dive: 1  Depth: 130.0 ft  BT: 45 min"},
        {"planner", {"-m", kWorkmanModel, "-u", "m", "--planner"}, "40",
         "Dive: 1  Depth: 40.0 m  BT: 40 min", "Dive: 1  Depth: 40.0 m  BT: 45 min"},
    };
    for (const auto& kernel : kernels) {
        SCOPED_TRACE(kernel.name);
        const std::string row = limit_row_after(with(kernel.arguments, {"--readouts"}), kernel.depth, "40",
                                                kernel.status);
        const std::size_t later = row.find(" @+5 ");
        ASSERT_NE(later, std::string::npos) << row;
        const std::string five_more = row.substr(later + 5, row.find_last_not_of(' ') + 1 - (later + 5));
        const std::string longer = limit_row_after(kernel.arguments, kernel.depth, "45", kernel.longer_status);
        EXPECT_NE(longer.find("Time to surface: " + five_more), std::string::npos) << row << "\n" << longer;
    }
}

}  // namespace
