// --plan and --ndl-table with --planner and the options of its parts, through
// the real binary: the published reference plans, the CSV rows, the limits
// against the plans, the units, the sample period that changes nothing, the
// output without the options as it always was, and every refusal.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kModelsDir = DECOSIM_SOURCE_DIR "/models";
const std::string kZhl16b = kModelsDir + "/zhl16b.model";
const std::string kZhl16c = kModelsDir + "/zhl16c.model";

// decosim with `arguments`, TERM unset and no terminal, in `directory` when
// one is given.
// The rows of CSV text whose cells hold no comma or quote.
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines_of(text)) {
        if (line.empty())
            continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            row.push_back(cell);
        if (!line.empty() && line.back() == ',')
            row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

// The stop rows of a plan's CSV as "depth:minutes" separated by blanks, each
// number as %g prints it.
std::string stops_of(const std::vector<std::vector<std::string>>& rows)
{
    std::string stops;
    for (const auto& row : rows) {
        if (row[0] != "stop")
            continue;
        char stop[64];
        std::snprintf(stop, sizeof stop, "%s%g:%g", stops.empty() ? "" : " ", std::stod(row[1]), std::stod(row[2]));
        stops += stop;
    }
    return stops;
}

// A plan through the binary, as CSV rows; fails the test when it is refused.
std::vector<std::vector<std::string>> planned(const std::vector<std::string>& arguments)
{
    const CommandResult result = run_decosim(with(arguments, {"--csv"}));
    EXPECT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(without_warnings(result.error_output), "");
    return csv_rows(result.output);
}

// ---- The reference plans ----

struct ReferencePlan {
    std::string model;
    std::vector<std::string> options;
    std::string plan;
    std::string stops;
    double run_time_min;
};

// ZH-L16B (compartment 1b) and ZH-L16C (compartment 1) with the open
// planners' set: EN 13319 water, sea level, water vapour 0.0627 bar, ascent
// 10 m/min, descent 20 m/min, stops every 3 m down to 3 m of at least a
// minute; the run time from leaving the surface to reaching it.
const ReferencePlan kReferencePlans[] = {
    {kZhl16b, {"-g", "100:100"}, "30:25", "3:3", 31.0},
    {kZhl16b, {"-g", "30:85"}, "40:20", "18:1 15:1 12:1 9:1 6:4 3:7", 39.0},
    {kZhl16b, {"-x", "32", "-g", "40:80"}, "45:30", "15:1 12:2 9:4 6:6 3:14", 61.5},
    {kZhl16c, {"-g", "30:85"}, "40:20", "18:1 15:1 12:1 9:1 6:4 3:9", 41.0},
    {kZhl16c, {"-g", "30:85"}, "30:40", "15:1 12:1 9:4 6:8 3:18", 75.0},
};

TEST(PlannerCommandLine, ReferencePlansComeOutStopForStop)
{
    for (const ReferencePlan& reference : kReferencePlans) {
        SCOPED_TRACE(reference.model + " " + reference.plan);
        const auto rows = planned(
            with(with({"-m", reference.model, "-u", "m", "--planner"}, reference.options), {"--plan", reference.plan}));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(stops_of(rows), reference.stops);
        EXPECT_EQ(rows.back()[0], "surface");
        EXPECT_EQ(rows.back()[1], "0.0");
        EXPECT_DOUBLE_EQ(std::stod(rows.back()[3]), reference.run_time_min);
    }
}

// The whole text of one plan: the settings in the header, every segment
// with its run time, and how the plan ends.
TEST(PlannerCommandLine, TextListsTheSettingsEverySegmentAndTheRunTime)
{
    const CommandResult result = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "--plan", "30:25"});
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(result.output,
              "Model: zhl16b   Depths in m\n"
              "Surface: 1.01325 bar   Water: 1.020 kg/l   Water vapour: 0.0627 bar\n"
              "Ascent: 10 m/min   Descent: 20 m/min   Stops: every 3 m, the last at 3 m, at least 1 min each\n"
              "\n"
              "Segment   Depth (m)    Minutes  Run time (min)\n"
              "descent        30.0        1.5             1.5\n"
              "bottom         30.0       23.5            25.0\n"
              "ascent          3.0        2.7            27.7\n"
              "stop            3.0        3.0            30.7\n"
              "surface         0.0        0.3            31.0\n"
              "\n"
              "Ascent: 6.0 min in 1 stop from 3.0 m.\n"
              "Run time: 31.0 min to the surface.\n");

    // Beyond the gas's oxygen limit the plan warns and still plans.
    const CommandResult deep = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "-x", "32", "--plan", "45:30"});
    ASSERT_EQ(deep.status, 0) << deep.error_output;
    EXPECT_NE(deep.output.find("Gas: EAN32   ppO2 limit: 1.4\n"), std::string::npos) << deep.output;
    EXPECT_NE(deep.output.find("\nWarning: ppO2 1.74 atm at 45.0 m, beyond the limit of 1.4 atm\n"), std::string::npos)
        << deep.output;
    EXPECT_NE(deep.output.find("\nRun time: "), std::string::npos);
}

// One row per segment, in the order dived: minutes add up to each run time,
// depths follow the segments, only stop rows name a stop.
TEST(PlannerCommandLine, CsvHasOneRowPerSegment)
{
    const struct {
        std::vector<std::string> arguments;
    } cases[] = {
        {{"-m", kZhl16c, "-u", "m", "--planner", "-g", "30:85", "--plan", "40:20"}},
        {{"-m", kZhl16c, "-u", "m", "--planner", "--plan", "30:10,12:30,0:20,35:15"}},
        {{"-m", kZhl16b, "-u", "ft", "--planner", "--plan", "66:40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto rows = planned(c.arguments);
        ASSERT_GE(rows.size(), 3u);
        const std::string unit = c.arguments[3];
        EXPECT_EQ(rows[0], (std::vector<std::string> {"Segment", "Depth (" + unit + ")", "Minutes", "Run time (min)"}));
        const std::set<std::string> kinds = {"descent", "bottom", "ascent", "stop", "surface"};
        double run_time = 0.0;
        double depth = 0.0;
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto& row = rows[i];
            ASSERT_EQ(row.size(), 4u);
            EXPECT_EQ(kinds.count(row[0]), 1u) << row[0];
            EXPECT_EQ(row[0].find("stop") != std::string::npos, row[0] == "stop");
            const double to = std::stod(row[1]);
            if (row[0] == "descent") {
                EXPECT_GT(to, depth);
            } else if (row[0] == "ascent" || row[0] == "surface") {
                EXPECT_LT(to, depth);
            } else {
                EXPECT_EQ(to, depth);
            }
            depth = to;
            run_time += std::stod(row[2]);
            EXPECT_NEAR(std::stod(row[3]), run_time, 1e-3) << "row " << i;
        }
        EXPECT_EQ(rows.back()[0], "surface");
        EXPECT_EQ(depth, 0.0);
    }
}

// A plan's NDL table and its plans agree: at the limit (the descent counted)
// the plan needs no stop, one minute more needs one.
TEST(PlannerCommandLine, NdlTableIsTheLongestBottomTimeWithoutAStop)
{
    const std::vector<std::string> base = {"-m", kZhl16c, "-u", "m", "--planner", "-g", "30:85"};
    const auto table = planned(with(base, {"--ndl-table", "12:42:10"}));
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], (std::vector<std::string> {"Depth (m)", "NDL (min)"}));
    int previous = 1 << 30;
    for (size_t i = 1; i < table.size(); ++i) {
        SCOPED_TRACE(table[i][0]);
        const int ndl = std::stoi(table[i][1]);
        EXPECT_LT(ndl, previous);
        previous = ndl;
        const std::string depth = table[i][0];
        EXPECT_EQ(stops_of(planned(with(base, {"--plan", depth + ":" + std::to_string(ndl)}))), "");
        EXPECT_NE(stops_of(planned(with(base, {"--plan", depth + ":" + std::to_string(ndl + 1)}))), "");
    }
    // -x adds the oxygen at each depth.
    const auto nitrox = planned(with(base, {"-x", "32", "--ndl-table", "32:42:10"}));
    ASSERT_EQ(nitrox.size(), 3u);
    EXPECT_EQ(nitrox[0], (std::vector<std::string> {"Depth (m)", "NDL (min)", "ppO2 (atm)", "Beyond MOD"}));
    EXPECT_EQ(nitrox[1][3], "");
    EXPECT_EQ(nitrox[2][3], "yes");
    EXPECT_GT(std::stoi(nitrox[1][1]), std::stoi(table[3][1]));
    EXPECT_GT(std::stoi(nitrox[2][1]), std::stoi(table[4][1]));
}

// ---- Units, the parts of the set, the sample period ----

TEST(PlannerCommandLine, FeetTravelAt30And60FeetAMinuteWith10FootStops)
{
    const auto rows = planned({"-m", kZhl16b, "-u", "ft", "--planner", "-g", "30:85", "--plan", "130:20"});
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1][0], "descent");
    EXPECT_NEAR(std::stod(rows[1][2]), 130.0 / 60.0, 1e-4);
    double depth = 130.0;
    int stops = 0;
    for (size_t i = 2; i < rows.size(); ++i) {
        const double to = std::stod(rows[i][1]);
        if (rows[i][0] == "ascent" || rows[i][0] == "surface") {
            EXPECT_NEAR(std::stod(rows[i][2]), (depth - to) / 30.0, 1e-4) << "row " << i;
        }
        if (rows[i][0] == "stop") {
            EXPECT_EQ(std::fmod(to, 10.0), 0.0) << to;
            ++stops;
        }
        depth = to;
    }
    EXPECT_GT(stops, 1);
    // The last -u decides.
    EXPECT_EQ(run_decosim({"-m", kZhl16b, "-u", "m", "-u", "ft", "--planner", "--plan", "130:20"}).output,
              run_decosim({"-m", kZhl16b, "-u", "ft", "--planner", "--plan", "130:20"}).output);
    const CommandResult text = run_decosim({"-m", kZhl16b, "-u", "ft", "-u", "m", "--planner", "--plan", "40:20"});
    EXPECT_NE(text.output.find("Ascent: 10 m/min   Descent: 20 m/min   Stops: every 3 m, the last at 3 m"),
              std::string::npos)
        << text.output;
}

// Each option changes its part, before or after --planner; alone, it changes
// the simulator's own conventions, which give today's stops.
TEST(PlannerCommandLine, EachOptionChangesItsPart)
{
    const std::vector<std::string> base = {"-m", kZhl16c, "-u", "m", "-g", "30:85"};
    const auto text = [&](const std::vector<std::string>& options) {
        const CommandResult result = run_decosim(with(with(base, options), {"--plan", "40:20"}));
        EXPECT_EQ(result.status, 0) << result.error_output;
        return result.output;
    };
    const std::string planner = text({"--planner"});
    const struct {
        std::vector<std::string> options;
        std::string shown;
    } cases[] = {
        {{"--planner", "--water-vapour", "0"}, "Water vapour: 0 bar\n"},
        {{"--planner", "--surface-pressure", "0.9"}, "Surface: 0.9 bar "},
        {{"--planner", "--altitude", "1000"}, "Surface: 0.898746 bar "},
        {{"--planner", "--water", "salt"}, "Water: 1.030 kg/l "},
        {{"--planner", "--water", "fresh"}, "Water: 1.000 kg/l "},
        {{"--planner", "--water=1.025"}, "Water: 1.025 kg/l "},
        {{"--planner", "--ascent-rate", "9"}, "Ascent: 9 m/min "},
        {{"--planner", "--descent-rate", "15"}, "Descent: 15 m/min "},
        {{"--planner", "--last-stop", "6"}, "Stops: every 3 m, the last at 6 m,"},
        {{"--planner", "--stop-step", "5"}, "Stops: every 5 m, the last at 5 m,"},
        {{"--ascent-rate", "9", "--planner"}, "Ascent: 9 m/min "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string output = text(c.options);
        EXPECT_NE(output.find(c.shown), std::string::npos) << output;
        EXPECT_NE(output, planner);
    }
    const auto last_at_6 = planned(with(base, {"--planner", "--last-stop", "6", "--plan", "40:20"}));
    EXPECT_EQ(last_at_6[last_at_6.size() - 2][0], "stop");
    EXPECT_EQ(last_at_6[last_at_6.size() - 2][1], "6.0");

    // Without --planner, on the simulator's 5 ft grid without rates, the stops
    // are those of the plan without the options.
    for (const char* plan : {"130:25", "100:40", "160:20"}) {
        SCOPED_TRACE(plan);
        const std::vector<std::string> workman
            = {"-m", kModelsDir + "/usn-workman-1965.model", "-u", "ft", "--plan", plan};
        const auto today = planned(workman);
        std::string today_stops;
        for (const auto& row : today)
            if (row[0] == "stop")
                today_stops += (today_stops.empty() ? "" : " ") + std::to_string(std::stoi(row[1])) + ":"
                    + std::to_string(std::stoi(row[3]));
        EXPECT_NE(today_stops, "");
        EXPECT_EQ(stops_of(planned(with(workman, {"--stop-step", "5"}))), today_stops);
    }
}

// Nothing a planner computes depends on the sample period.
TEST(PlannerCommandLine, TheSamplePeriodChangesNothing)
{
    for (const std::vector<std::string>& mode :
         {std::vector<std::string> {"--plan", "40:20,21:10"}, std::vector<std::string> {"--ndl-table", "9:42:3"}}) {
        const std::vector<std::string> base = with({"-m", kZhl16c, "-u", "m", "--planner", "-g", "30:85"}, mode);
        const CommandResult model_period = run_decosim(base);
        ASSERT_EQ(model_period.status, 0) << model_period.error_output;
        for (const char* period : {"0.1", "0.5", "2", "7"}) {
            SCOPED_TRACE(period);
            EXPECT_EQ(run_decosim(with(base, {"-s", period})).output, model_period.output);
        }
    }
}

// Without the options, --plan and --ndl-table write what they always wrote.
TEST(PlannerCommandLine, WithoutTheOptionsNothingChanges)
{
    const CommandResult plan = run_decosim({"-m", "zhl16a", "-u", "m", "--plan", "40:20"});
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_EQ(plan.output,
              "Model: zhl16a   Sample period: 1 min   Depths in m\n"
              "\n"
              "Segment   Depth (m)    Minutes   Samples  Run time (min)\n"
              "leg            40.0       20.0        20            20.0\n"
              "stop            9.1        1.0         1            21.0\n"
              "stop            7.6        1.0         1            22.0\n"
              "stop            6.1        1.0         1            23.0\n"
              "stop            4.6        2.0         2            25.0\n"
              "stop            3.0        3.0         3            28.0\n"
              "stop            1.5        3.0         3            31.0\n"
              "\n"
              "Ascent: 11.0 min (11 samples) in 6 stops.\n"
              "End: at 1.5 m, run time 31.0 min, no ceiling left.\n");
    const CommandResult table = run_decosim({"-m", "zhl16a", "-u", "m", "--ndl-table", "30:33:3", "--csv"});
    ASSERT_EQ(table.status, 0) << table.error_output;
    EXPECT_EQ(table.output,
              "Depth (m),NDL (min),Compartment,Half-time (min)\n"
              "30.0,14,2,8\n"
              "33.0,12,2,8\n");
}

// ---- Refusals ----

TEST(PlannerCommandLine, RefusesBadInputNamingTheOption)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "100 10\n");
    const std::vector<std::string> model = {"-m", kZhl16b, "-u", "m"};
    const std::vector<std::string> plan = {"--plan", "40:20"};
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--planner", "--planner"}, "decosim: --planner given twice\n"},
        {{"--planner", "--ascent-rate", "9", "--ascent-rate=9"}, "decosim: --ascent-rate given twice\n"},
        {{"--ascent-rate", "0"},
         "decosim: --ascent-rate 0: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--descent-rate", "-20"},
         "decosim: --descent-rate -20: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--descent-rate", "20m"},
         "decosim: --descent-rate 20m: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--ascent-rate", "nan"},
         "decosim: --ascent-rate nan: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {{"--altitude", "6001"}, "decosim: --altitude 6001: the altitude must be a number of metres from 0 to 6000\n"},
        {{"--altitude", "-10"}, "decosim: --altitude -10: the altitude must be a number of metres from 0 to 6000\n"},
        {{"--surface-pressure", "1.2"},
         "decosim: --surface-pressure 1.2: the surface pressure must be a number of bar from 0.5 to 1.1\n"},
        {{"--surface-pressure", "0.9", "--altitude", "500"},
         "decosim: --surface-pressure and --altitude cannot be used together\n"},
        {{"--water-vapour", "0.11"},
         "decosim: --water-vapour 0.11: the water vapour must be a number of bar from 0 to 0.1\n"},
        {{"--water", "sea"},
         "decosim: --water sea: the water must be salt, fresh, en13319 or a density of 0.9 to 1.3 kg/l\n"},
        {{"--water", "2"},
         "decosim: --water 2: the water must be salt, fresh, en13319 or a density of 0.9 to 1.3 kg/l\n"},
        {{"--planner", "--stop-step", "0"},
         "decosim: --stop-step 0: the stop step must be a number of m from 0.1 to 100\n"},
        {{"--planner", "--last-stop", "4"},
         "decosim: --last-stop 4: the last stop must be a multiple of the stop step (3 m)\n"},
        {{"--planner", "--stop-step", "6", "--last-stop", "3"},
         "decosim: --last-stop 3: the last stop must be a multiple of the stop step (6 m)\n"},
        {{"--last-stop", "3"}, "decosim: --last-stop 3: the last stop must be a multiple of the stop step (1.524 m)\n"},
    };
    const auto refused = [&](const std::vector<std::string>& arguments, const std::string& error) {
        expect_refused_leaving(arguments, directory, error, "dive.profile", "100 10\n");
    };
    for (const Case& c : cases) {
        refused(with(with(model, c.arguments), plan), c.error);
        refused(with(with(model, c.arguments), {"--ndl-table"}), c.error);
    }
    // Where the options do not go, and what a plan cannot be.
    const Case elsewhere[] = {
        {{"--planner", "--list-models"}, "decosim: --planner works with --plan, --ndl-table, --batch and the screen\n"},
        {{"--planner", "-l", "plan.log", "--plan", "40:20"}, "decosim: --plan with --planner writes no log (-l)\n"},
        {{"--plan", "40:20", "--stop-step"}, "decosim: --stop-step needs a value\n"},
        {{"--planner", "--plan", "40:1.5"},
         "decosim: --plan: leg 1 (40 m, 1.5 min) is shorter than its travel from 0 m at 20 m/min (2 min)\n"},
        {{"--planner", "--plan", "40:20,10:3,30:0.5"},
         "decosim: --plan: leg 3 (30 m, 0.5 min) is shorter than its travel from 10 m at 20 m/min (1 min)\n"},
    };
    for (const Case& c : elsewhere)
        refused(with(model, c.arguments), c.error);
}

}  // namespace
