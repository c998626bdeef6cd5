// The gas of a run of samples with --cylinder (the screen, --batch): what
// each sample draws from the cylinder of its gas, the extension row's
// pressure and its warning below the minimum gas, the log's cylinder columns
// with -P, the recording's convention lines that make a replay draw the same
// gas, and the run without --cylinder as it was.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "display/screen_map.h"
#include "display/settings_row.h"
#include "engine/cylinder_use.h"
#include "engine/planner_dive.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::vector<std::string> kMetricPlanner = {"-m", "zhl16c", "-u", "m", "--planner"};

// The last blank-separated field of a log line.
std::string last_field(const std::string& line)
{
    const std::size_t blank = line.find_last_of(" \t,");
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// A log line without its last field and the separator before it.
std::string without_last_field(const std::string& line)
{
    const std::size_t blank = line.find_last_of(" \t,");
    return blank == std::string::npos ? line : line.substr(0, blank);
}

bool reverse_video(const TerminalSession& session, int row, int from, int to)
{
    for (int column = from; column < to; ++column)
        if (!session.attributes_at(row, column).reverse)
            return false;
    return true;
}

// ---- The consumption of a sample ----

// The pieces of a sample each breathe by the plan's rule at the SAC of the
// way the dive goes: down and at the deepest depth the bottom SAC, rising
// and at a shallower depth the deco SAC, at the surface nothing.
TEST(CylinderGauges, EachPieceBreathesAtTheSacOfItsWay)
{
    const struct {
        const char* name;
        double from_depth;
        double to_depth;
        double deepest;
        bool deco;
    } cases[] = {
        {"down", 0.0, 20.0, 0.0, false},
        {"at the deepest", 20.0, 20.0, 20.0, false},
        {"deeper after coming up", 15.0, 25.0, 20.0, false},
        {"rising", 20.0, 6.0, 20.0, true},
        {"a stop", 6.0, 6.0, 20.0, true},
    };
    for (const auto& c : cases) {
        DivePiece piece;
        piece.from_depth = c.from_depth;
        piece.to_depth = c.to_depth;
        piece.minutes = 1.0;
        EXPECT_EQ(on_the_way_up(piece, c.deepest), c.deco) << c.name;
    }
}

// A piece breathes SAC x the pressure at its mid-depth x its minutes from
// the gas of its make-up; the surface and a gas the plan lacks draw nothing.
TEST(CylinderGauges, PieceBreathesThePlansRule)
{
    PlannerSettings settings;
    settings.depth_unit_m = true;
    settings.water_density_kg_per_l = 1.0;
    settings.surface_pressure_bar = 1.01325;
    settings.deco_gas_count = 1;
    settings.deco_gas[0].gas.oxygen_percent = 50.0;
    DivePiece piece;
    piece.from_depth = 0.0;
    piece.to_depth = 20.0;
    piece.minutes = 1.0;
    // GasPlanner's descent: 1.994 bar at 10 m of fresh water, 20 l a minute.
    EXPECT_NEAR(piece_gas_l(settings, piece, 20.0), 1.994 * 20.0, 0.05);
    piece.mix.oxygen_percent = 50.0;
    EXPECT_EQ(plan_gas_of(settings, piece.mix), 1);
    piece.mix.oxygen_percent = 32.0;
    EXPECT_EQ(plan_gas_of(settings, piece.mix), -1);
    EXPECT_EQ(piece_gas_l(settings, piece, 20.0), 0.0);
    piece.mix = BreathingGas {};
    piece.to_depth = 0.0;
    EXPECT_EQ(piece_gas_l(settings, piece, 20.0), 0.0);
}

// ---- --batch ----

// GasPlanner's first profile without its ascent, replayed as a leg of 20 m
// for 11 min in fresh water: 1 min of descent at 1.994 bar and 10 min at
// 2.975 bar, 20 l a minute, is 634.8 l from 10 l at 200 bar: 136.5 bar left.
// The text log and the CSV end with the cylinder's column.
TEST(CylinderGauges, BatchLogEndsWithWhatIsLeftInEachCylinder)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n20 11\n");
    const std::vector<std::string> run
        = with(kMetricPlanner, {"--water", "fresh", "--sac", "20", "--cylinder", "10:200", "-p", "dive.prof",
                                "--batch", "-P"});
    const CommandResult text = run_decosim(run, directory.path());
    ASSERT_EQ(text.status, 0) << text.error_output;
    const std::vector<std::string> lines = lines_of(text.output);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_NE(lines[3].find("   gas cyl1 (bar)"), std::string::npos) << lines[3];
    const std::vector<std::string> samples = sample_lines(text.output);
    ASSERT_EQ(samples.size(), 11u) << text.output;
    EXPECT_EQ(last_field(samples.back()), "136.5") << samples.back();
    // After the first minute: 39.9 l, 4.0 bar.
    EXPECT_EQ(last_field(samples.front()), "196.0") << samples.front();

    const CommandResult csv = run_decosim(with(run, {"--csv"}), directory.path());
    ASSERT_EQ(csv.status, 0) << csv.error_output;
    const std::vector<std::string> rows = lines_of(csv.output);
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(last_field(rows.front()), "(bar)");
    EXPECT_NE(rows.front().find(",gas,cyl1 (bar)"), std::string::npos) << rows.front();
    EXPECT_EQ(last_field(lines_of(csv.output).back()), "136.5") << csv.output;
}

// Two cylinders, the second skipped: a column for each cylinder given,
// numbered as given; the gas without one draws from none.
TEST(CylinderGauges, ColumnsNumberTheCylindersAsGiven)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n30 10\nx:50\n21 5\nx:80\n9 5\n");
    const CommandResult result = run_decosim(
        with(kMetricPlanner, {"--gas", "50", "--gas", "80", "--cylinder", "12:200", "--cylinder", "-", "--cylinder",
                              "7:200", "-p", "dive.prof", "--batch", "-P"}),
        directory.path());
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::string> lines = lines_of(result.output);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_NE(lines[3].find("gas cyl1 (bar) cyl3 (bar)"), std::string::npos) << lines[3];
    const std::vector<std::string> samples = sample_lines(result.output);
    ASSERT_EQ(samples.size(), 20u) << result.output;
    // On EAN50 the bottom gas's cylinder stays where it was and the EAN80
    // cylinder is full; on EAN80 it is drawn from.
    const std::string bottom_left = last_field(without_last_field(samples[9]));
    EXPECT_EQ(last_field(without_last_field(samples[14])), bottom_left);
    EXPECT_EQ(last_field(samples[14]), "200.0");
    EXPECT_LT(std::stod(last_field(samples.back())), 200.0);
    EXPECT_EQ(last_field(without_last_field(samples.back())), bottom_left);
}

// ---- The screen ----

// 20 m for 10 min, 12 l at 200 bar, 20 l a minute: 582.8 l (1 min at the
// pressure of 10 m, 9 at 20 m, in salt water), 151.4 bar left, above the
// minimum gas there (about 103 bar); then 30 m for 20 min leaves it below
// the minimum gas of its ascent, in reverse video. The rest of the row is
// the row without --cylinder.
TEST(CylinderGauges, ExtensionRowShowsTheCylinderBreathedAndWarnsBelowItsMinimumGas)
{
    std::string without_row;
    {
        TerminalSession session(tall_screen(kMetricPlanner));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        ASSERT_TRUE(typed_metric_leg(session, "20", "10"));
        without_row = session.row_text(kTallExtensionRow);
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(without_row.substr(0, GAS_COLUMN), std::string(GAS_COLUMN, ' '));

    TerminalSession session(tall_screen(with(kMetricPlanner, {"--cylinder", "12:200", "--sac", "20"})));
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallExtensionRow, CYLINDER_COLUMN, GAS_COLUMN), "cyl1 200 bar   ")
        << session.screen_dump();
    ASSERT_TRUE(typed_metric_leg(session, "20", "10"));
    const std::string row = session.row_text(kTallExtensionRow);
    EXPECT_EQ(row.substr(0, GAS_COLUMN), "cyl1 151 bar   ") << session.screen_dump();
    EXPECT_EQ(row.substr(GAS_COLUMN), without_row.substr(GAS_COLUMN)) << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(kTallExtensionRow, CYLINDER_COLUMN).reverse) << session.screen_dump();

    ASSERT_TRUE(typed_metric_leg(session, "30", "20"));
    const std::string deep = session.text_at(kTallExtensionRow, CYLINDER_COLUMN, GAS_COLUMN);
    EXPECT_TRUE(std::regex_match(deep, std::regex(R"(cyl1 \d+ bar +)"))) << session.screen_dump();
    EXPECT_TRUE(reverse_video(session, kTallExtensionRow, CYLINDER_COLUMN, CYLINDER_COLUMN + 11))
        << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// The field's text and its warning, from the view.
TEST(CylinderGauges, FieldTextAndWarning)
{
    const struct {
        bool shown;
        double left_bar;
        double min_gas_bar;
        const char* text;
        bool warns;
    } cases[] = {
        {false, 150.0, 0.0, "", false},
        {true, 151.99, 100.0, "cyl2 151 bar", false},
        {true, 99.9, 100.0, "cyl2 99 bar", true},
        {true, 0.0, 0.0, "cyl2 0 bar", true},
    };
    for (const auto& c : cases) {
        SampleView view;
        view.cylinder_shown = c.shown;
        view.cylinder_number = 2;
        view.cylinder_left_bar = c.left_bar;
        view.cylinder_min_gas_bar = c.min_gas_bar;
        char text[CYLINDER_FIELD_WIDTH + 1];
        bool warns = !c.warns;
        cylinder_field_text(text, view, warns);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(warns, c.warns) << c.text;
    }
}

// ---- Recordings and replays ----

// 30 m for 20 min and the automatic ascent, recorded with -O: the recording
// carries the cylinder and the SAC, the log's planner field too; what is
// left at the end is the plan's 59.2 bar for the same dive; replayed with
// --batch and no gas option the log is the run's, byte for byte.
TEST(CylinderGauges, RecordingCarriesTheCylindersAndReplaysToTheSameLog)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(tall_screen(
            with(kMetricPlanner, {"--cylinder", "12:200", "-P", "-O", "run.prof", "-l", "run.log"}),
            directory.path()));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        ASSERT_TRUE(typed_metric_leg(session, "30", "20"));
        ASSERT_TRUE(ascended_to_surface(session));
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    EXPECT_NE(recording.find("\nc:last-stop=3\nc:cylinder=12:200\nc:sac=20:17\n"), std::string::npos) << recording;
    const std::string run_log = directory.read("run.log");
    EXPECT_NE(lines_of(run_log).front().find(",last-stop=3,cylinder=12:200,sac=20:17"), std::string::npos)
        << run_log;
    const std::vector<std::string> samples = sample_lines(run_log);
    ASSERT_FALSE(samples.empty());
    const CommandResult plan = run_decosim(with(kMetricPlanner, {"--cylinder", "12:200", "--plan", "30:20"}));
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    std::smatch left;
    ASSERT_TRUE(std::regex_search(plan.output, left, std::regex(R"(\n1 +Air +12\.0 +200\.0 +\d+ +[\d.]+ +([\d.]+))")))
        << plan.output;
    EXPECT_NEAR(std::stod(last_field(samples.back())), std::stod(left[1]), 0.1) << samples.back();

    const CommandResult replay
        = run_decosim({"-m", "zhl16c", "-p", "run.prof", "--batch", "-P", "-l", "replay.log"}, directory.path());
    ASSERT_EQ(replay.status, 0) << replay.error_output;
    EXPECT_EQ(directory.read("replay.log"), run_log) << recording;
}

// A profile's cylinder lines replace the command line's gas options; a bad
// one is refused naming the profile's c: lines.
TEST(CylinderGauges, ProfileCylinderLinesWinAndAreChecked)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::string head = "u:m:0.3048\nc:planner\nc:water-vapour=0.0627\nc:surface-pressure=1.01325\n"
                             "c:water=1.02\nc:ascent-rate=10\nc:descent-rate=20\nc:stop-step=3\nc:last-stop=3\n";
    directory.write("ten.prof", head + "c:cylinder=10:200\nc:sac=20\n20 11\n");
    directory.write("bad.prof", head + "c:cylinder=0:200\n20 11\n");
    const CommandResult result = run_decosim(
        {"-m", "zhl16c", "--planner", "--cylinder", "12:232", "-p", "ten.prof", "--batch", "-P"}, directory.path());
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::string> samples = sample_lines(result.output);
    ASSERT_FALSE(samples.empty());
    // 10 l: 20 m salt water, 1 min of descent and 10 at 20 m: 643.1 l.
    EXPECT_EQ(last_field(samples.back()), "135.7") << samples.back();

    const CommandResult bad = run_decosim({"-m", "zhl16c", "-p", "bad.prof", "--batch", "-P"}, directory.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.error_output,
              "decosim: bad.prof: c: lines: --cylinder 0:200: the volume must be a number of litres from 0.1 to 100\n");
}

// ---- Without --cylinder ----

// The same replay with and without --cylinder: the log without it has no
// gas field, column or value, and it is the log with it less those, byte for
// byte.
TEST(CylinderGauges, WithoutCylinderTheLogIsAsItWas)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n40 20\n6 4\n3 7\n");
    const std::vector<std::string> run = with(kMetricPlanner, {"-p", "dive.prof", "--batch", "-P"});
    const CommandResult plain = run_decosim(run, directory.path());
    const CommandResult gauged = run_decosim(with(run, {"--cylinder", "15:232"}), directory.path());
    ASSERT_EQ(plain.status, 0) << plain.error_output;
    ASSERT_EQ(gauged.status, 0) << gauged.error_output;
    EXPECT_EQ(plain.error_output, gauged.error_output);
    EXPECT_EQ(plain.output.find("cyl"), std::string::npos) << plain.output;
    std::vector<std::string> lines = lines_of(gauged.output);
    ASSERT_GT(lines.size(), 4u);
    const std::string gas_fields = ",cylinder=15:232,sac=20:17";
    const std::size_t fields_at = lines[0].find(gas_fields);
    ASSERT_NE(fields_at, std::string::npos) << lines[0];
    lines[0].erase(fields_at, gas_fields.size());
    lines[3] = without_last_field(without_last_field(lines[3]));
    std::string stripped;
    for (std::size_t k = 0; k < lines.size(); ++k)
        stripped += (k < 4 || lines[k].rfind("Oxygen: ", 0) == 0 ? lines[k] : without_last_field(lines[k])) + "\n";
    EXPECT_EQ(stripped, plain.output);
}

}  // namespace

namespace {

// Every gas option a run was given comes back from its log's planner field
// read as a profile's convention lines: the replay logs what the run logged,
// imperial cylinders, the real-gas law and a minimum gas rule of its own
// included.
TEST(CylinderGauges, PlannerFieldReadAsConventionLinesReplaysTheRun)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n36 25\nx:50\n21 5\n9 10\n");
    const CommandResult run = run_decosim(
        with(kMetricPlanner, {"--gas", "50", "--gas", "80", "--cylinder", "80cuft:3000psi", "--cylinder", "-",
                              "--cylinder", "40cuft@3000psi:2900psi", "--sac", "0.7cuft:0.6cuft", "--real-gas",
                              "--min-gas", "3:2", "--turn", "thirds", "-p", "dive.prof", "--batch", "-P"}),
        directory.path());
    ASSERT_EQ(run.status, 0) << run.error_output;
    const std::string model_line = lines_of(run.output).front();
    const std::size_t field = model_line.find("   Planner: ");
    ASSERT_NE(field, std::string::npos) << model_line;
    EXPECT_NE(model_line.find(",cylinder=-,cylinder="), std::string::npos) << model_line;
    EXPECT_NE(model_line.find(",min-gas=3:2,turn=thirds,real-gas"), std::string::npos) << model_line;
    std::string lines;
    std::string conventions = model_line.substr(field + 12) + ",";
    for (std::size_t comma; (comma = conventions.find(',')) != std::string::npos; conventions.erase(0, comma + 1))
        lines += "c:" + conventions.substr(0, comma) + "\n";
    directory.write("replay.prof", "u:m:0.3048\n" + lines + "36 25\nx:50\n21 5\n9 10\n");
    const CommandResult replay
        = run_decosim({"-m", "zhl16c", "-p", "replay.prof", "--batch", "-P"}, directory.path());
    ASSERT_EQ(replay.status, 0) << replay.error_output;
    EXPECT_EQ(replay.output, run.output) << lines;
}

}  // namespace
