// The screen and --batch under a planner's conventions as a user meets them:
// the extension row (gas, gradient factors) and the status lines (CNS and
// OTU after the bottom time) after a decompression leg, the automatic ascent that follows the plan
// of the ascent to the surface, the gas key during a leg, and logs that
// observe one dive whatever the sample period.
//
// Rows of a 16-compartment model (ZH-L16B, ZH-L16C) on 80x32: extension row
// 17, status lines 18 and 19, prompt 20, depth axis 21 to 31.
//
// Without planner options the screen is today's: the extension row holds
// only what -x and -g put there (NeutralSettings.ChangeNoScreenAndNoLogLine
// and the ExtensionRow tests of screen_settings_test.cpp); the run below
// checks it once more for the same dive without --planner.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int GAS_COLUMN = 15;
constexpr int GRADIENT_COLUMN = 26;
constexpr int WARNING_COLUMN = 39;
constexpr int PACE_COLUMN = 50;

std::string blanks(int count)
{
    return std::string(static_cast<std::size_t>(count), ' ');
}

bool reverse_video(const TerminalSession& session, int row, int from, int to)
{
    for (int column = from; column < to; ++column)
        if (!session.attributes_at(row, column).reverse)
            return false;
    return true;
}

// 40 m for 20 min on ZH-L16B with GF 30/85: the reference plan's first stop
// is 18 m and its ascent takes 19.0 min (39.0 from leaving the surface). On
// air at 40 m ppO2 is 0.21 x 4.95 = 1.04 atm: the NOAA limit there is 277
// min, and the 2-min descent adds little, so CNS is 7 % and OTU about 21
// (1.07 a minute at 1.04 atm).
TEST(PlannerScreen, DecompressionLegAndTheAutomaticAscent)
{
    TerminalSession session(tall_screen({"-m", "zhl16b", "-u", "m", "--planner", "-g", "30:85"}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    // Before the dive the extension row already shows the gas, the first
    // status line the exposure.
    EXPECT_EQ(session.text_at(kTallExtensionRow, GAS_COLUMN, 11), "Air" + blanks(8)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallStatusRow1, 15, 65),
              padded("Dive: 1  Depth: 0.0 m  BT: 0 min  CNS 0% OTU 0", 15))
        << session.screen_dump();

    ASSERT_TRUE(typed_metric_leg(session, "40", "20"));
    // Air at 40 m is denser than 5.2 g/l (6.4): the warning stands in the
    // oxygen warning's place, in reverse video.
    EXPECT_EQ(session.row_text(kTallExtensionRow),
              padded(blanks(GAS_COLUMN) + "Air" + blanks(8) + "GF 30/85" + blanks(5) + "6.4 g/l" + blanks(4)
                         + "10/20 m/min, 3 m stops",
                     0))
        << session.screen_dump();
    EXPECT_TRUE(reverse_video(session, kTallExtensionRow, WARNING_COLUMN, WARNING_COLUMN + 7)) << session.screen_dump();
    const std::string exposure = session.text_at(kTallStatusRow1, 15, 65);
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(exposure, figures,
                                 std::regex(R"(Dive: 1  Depth: 40\.0 m  BT: 20 min  CNS (\d+)% OTU (\d+) *)")))
        << exposure;
    EXPECT_EQ(std::stoi(figures[1]), 7) << exposure;
    EXPECT_NEAR(std::stoi(figures[2]), 21, 1) << exposure;

    // Decompression: the LOW ceiling, unrounded, lies between the first stop
    // and the next one up; the time to surface is the plan's.
    const std::string limit_line = session.text_at(kTallStatusRow2, 15, 65);
    std::smatch ceiling;
    ASSERT_TRUE(std::regex_match(limit_line, ceiling, std::regex(R"(Ceiling: (\d+\.\d) m Time to surface: 19 min *)")))
        << session.screen_dump();
    EXPECT_GT(std::stod(ceiling[1]), 15.0) << limit_line;
    EXPECT_LE(std::stod(ceiling[1]), 18.0) << limit_line;
    const int shown = static_cast<int>(limit_line.find_last_not_of(' ')) + 1;
    EXPECT_TRUE(reverse_video(session, kTallStatusRow2, 15, 15 + shown)) << session.screen_dump();

    // The automatic ascent: the plan of the ascent as one leg, to the surface.
    session.type("d\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 0.0 m", kRunWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    const std::string surfaced = session.text_at(kTallStatusRow2, 15, 65);
    EXPECT_TRUE(std::regex_match(surfaced, std::regex(R"(NDL: INF  Sfc Int: \d+ min *)"))) << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallStatusRow2, 15).reverse) << session.screen_dump();
    const std::string status = session.text_at(kTallStatusRow1, 15, 65);
    // At the surface nothing is owed: 'd' again simulates nothing.
    session.type("d\r");
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    session.pump(200);
    EXPECT_EQ(session.text_at(kTallStatusRow1, 15, 65), status) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallStatusRow2, 15, 65), surfaced) << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// The same leg replayed from a profile and kept on the screen with -w shows
// what the typed leg shows; without --planner the extension row is today's.
TEST(PlannerScreen, ReplayShowsTheTypedLegAndWithoutThePlannerTodaysRow)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n40 20\n");

    std::string typed[3];
    {
        TerminalSession session(tall_screen({"-m", "zhl16b", "-u", "m", "--planner", "-g", "30:85"}));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        ASSERT_TRUE(typed_metric_leg(session, "40", "20"));
        for (int k = 0; k < 3; ++k)
            typed[k] = session.row_text(kTallExtensionRow + k);
        ASSERT_TRUE(quit(session));
    }
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string extension_row;  // empty: the typed run's
    } runs[] = {
        {"--planner", {"-m", "zhl16b", "--planner", "-g", "30:85", "-p", "dive.prof", "-w"}, ""},
        {"today", {"-m", "zhl16b", "-g", "30:85", "-p", "dive.prof", "-w"}, blanks(GRADIENT_COLUMN) + "GF 30/85"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        TerminalSession session(tall_screen(run.arguments, directory.path()));
        ASSERT_TRUE(session.wait_for_text("end of profile: press any key", kRunWaitMs)) << session.screen_dump();
        if (run.extension_row.empty()) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(session.row_text(kTallExtensionRow + k), typed[k]) << session.screen_dump();
        } else {
            EXPECT_EQ(session.row_text(kTallExtensionRow), padded(run.extension_row, 0)) << session.screen_dump();
            EXPECT_EQ(session.text_at(kTallStatusRow1, 15, 65), padded("Dive: 1  Depth: 40.0 m  BT: 20 min", 15))
                << session.screen_dump();
        }
        session.type(" ");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
}

// 'x' during a leg: EAN50, then oxygen, then the trimix bottom gas again,
// each kept for the rest of the leg. Decompression gases need --planner,
// whose scale is EN 13319 water at 1.01325 bar: 20 m is 33 + 20 x 3.2578 =
// 98.16 fsw, 2.974 atm, so oxygen is beyond its 1.6 atm ("ppO2 2.97" in
// reverse video), EAN50 (1.49) and the bottom gas (0.62) are not. With -r the pace stands after the
// gas fields, from column 50, as without the planner.
TEST(PlannerScreen, GasKeySwitchesToTheNextGasForTheRestOfTheLeg)
{
    TerminalSession session(
        tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "-x", "21/35", "--gas", "50", "--gas", "100", "-r", "50"}));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    session.type("20\r30000\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 20.0 m", kRunWaitMs))
        << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, GAS_COLUMN, 11), "Tx21/35" + blanks(4)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, PACE_COLUMN, 18), "Pace: 50 samples/s") << session.screen_dump();

    const struct {
        std::string gas;
        std::string warning;
    } order[] = {{"EAN50", ""}, {"EAN100", "ppO2 2.97"}, {"Tx21/35", ""}, {"EAN50", ""}};
    for (const auto& expected : order) {
        SCOPED_TRACE(expected.gas);
        session.type("x");
        const std::string field = expected.gas + blanks(11 - static_cast<int>(expected.gas.size()));
        ASSERT_TRUE(session.wait_for_text_at(kTallExtensionRow, GAS_COLUMN, field, kScreenWaitMs)) << session.screen_dump();
        // A dozen samples later (a quarter of a second at 50 a second) the gas
        // is still the one switched to.
        session.pump(1000, 250);
        EXPECT_EQ(session.text_at(kTallExtensionRow, GAS_COLUMN, 11), field) << session.screen_dump();
        EXPECT_EQ(session.text_at(kTallExtensionRow, WARNING_COLUMN, 11),
                  expected.warning + blanks(11 - static_cast<int>(expected.warning.size())))
            << session.screen_dump();
        EXPECT_TRUE(reverse_video(session, kTallExtensionRow, WARNING_COLUMN,
                                  WARNING_COLUMN + static_cast<int>(expected.warning.size())))
            << session.screen_dump();
    }
    session.type("q");
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, GAS_COLUMN, 6), "EAN50 ") << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// ---- --batch ----

// The log of 0.5-min samples holds the lines of the 1-min log at every
// second line: the samples observe one dive, to the logged 0.1.
TEST(PlannerBatch, HalfMinuteSamplesObserveTheSameDive)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n40 20\n6 4\n3 7\n0 30\n25 15\n0 10\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"ZH-L16B air, GF 30/85", {"-m", "zhl16b", "--planner", "-g", "30:85"}},
        {"ZH-L16C trimix, rates of their own", {"-m", "zhl16c", "--planner", "-x", "21/35", "--ascent-rate", "9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> replay = with(c.arguments, {"-p", "dive.prof", "--batch", "-P"});
        const CommandResult whole = run_decosim(with(replay, {"-s", "1"}), directory.path());
        const CommandResult half = run_decosim(with(replay, {"-s", "0.5"}), directory.path());
        ASSERT_EQ(whole.status, 0) << whole.error_output;
        ASSERT_EQ(half.status, 0) << half.error_output;
        const std::vector<std::string> minutes = sample_lines(whole.output);
        const std::vector<std::string> halves = sample_lines(half.output);
        ASSERT_EQ(minutes.size(), 86u);
        ASSERT_EQ(halves.size(), 2 * minutes.size());
        for (std::size_t k = 0; k < minutes.size(); ++k)
            EXPECT_EQ(halves[2 * k + 1], minutes[k]) << "minute " << k + 1;
        // The travel shows: half way down after the first minute at 20 m/min.
        EXPECT_EQ(minutes[0].substr(0, 5), "20.0\t");
        EXPECT_EQ(halves[0].substr(0, 5), "10.0\t");
    }
}

}  // namespace
