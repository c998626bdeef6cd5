// The modes without a terminal (--plan, --ndl-table, --batch, --list-models,
// --csv) against the interactive program they stand for: the same dive, the
// same log bytes, the same NDL column; models found by name; and the errors.
// Every headless run here has TERM unset, standard input from /dev/null and
// its output in pipes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kModelsDir = DECOSIM_SOURCE_DIR "/models";
const std::string kZhl16aModel = kModelsDir + "/zhl16a.model";

// decosim with `arguments`, TERM unset and no terminal, in `directory` when
// one is given.
CommandResult headless(const std::vector<std::string>& arguments, const std::string& directory = "",
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       const std::vector<std::string>& unset = {})
{
    std::vector<std::string> words;
    if (!directory.empty())
        words = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory};
    words.push_back(DECOSIM_BINARY);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> unset_environment = {"TERM", "LINES", "COLUMNS"};
    unset_environment.insert(unset_environment.end(), unset.begin(), unset.end());
    return run_command(words, environment, unset_environment);
}

// Whether every line of a mode's standard error is a warning (the ppO2
// warning of a deep dive on air or nitrox).
bool only_warnings(const std::string& error_output)
{
    for (const std::string& line : lines_of(error_output))
        if (line.rfind("decosim: warning: ", 0) != 0)
            return false;
    return true;
}

std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// ---- CSV ----

// The rows of CSV text, its quoted cells unquoted.
std::vector<std::vector<std::string>> parse_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
        } else if (c == '\n') {
            row.push_back(cell);
            rows.push_back(row);
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    return rows;
}

// The blank-separated words of each line of text from `first_line` on, up to
// the first empty line.
std::vector<std::vector<std::string>> text_table(const std::string& text, size_t first_line)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = first_line; i < lines.size() && !lines[i].empty(); ++i) {
        std::istringstream words(lines[i]);
        std::vector<std::string> row;
        for (std::string word; words >> word;)
            row.push_back(word);
        rows.push_back(row);
    }
    return rows;
}

// ---- The interactive program ----

// Waits for the depth prompt, answers d, and waits for the prompt that
// follows the automatic ascent (taking away with Enter the notice of a stop
// that never clears, when the ascent ends at one).
testing::AssertionResult autodecompress(TerminalSession& session, int prompt_row)
{
    if (!wait_for_prompt(session, kDepthPrompt, prompt_row))
        return testing::AssertionFailure() << "no depth prompt to answer d at\n" << session.screen_dump();
    const size_t before = session.bytes_received();
    session.type("d\r");
    // The prompt shows alone again only after the ascent: the echoed d stands
    // beside it until the reply is taken.
    const auto notice = [&] { return session.row_text(prompt_row).find("never clears") != std::string::npos; };
    const bool back = session.wait_until(
        [&] {
            return session.bytes_received() > before
                && ((session.text_at(prompt_row, 15, 65) == padded(kDepthPrompt, 15)
                     && session.cursor_row() == prompt_row)
                    || notice());
        },
        kRunWaitMs);
    if (back && notice()) {
        session.type("\r");
        if (!wait_for_prompt(session, kDepthPrompt, prompt_row))
            return testing::AssertionFailure() << "no depth prompt after the notice\n" << session.screen_dump();
    }
    if (!back)
        return testing::AssertionFailure() << "no depth prompt after the ascent\n" << session.screen_dump();
    return testing::AssertionSuccess();
}

// Legs of the command line "D:M,D:M" as typed at the prompts.
std::vector<Leg> typed_legs(const std::string& plan)
{
    std::vector<Leg> legs;
    std::istringstream in(plan);
    for (std::string leg; std::getline(in, leg, ',');)
        legs.push_back({leg.substr(0, leg.find(':')), leg.substr(leg.find(':') + 1)});
    return legs;
}

// Runs of equal depth in the log lines from `first` on: depth and samples.
std::vector<std::pair<std::string, int>> depth_runs(const std::vector<std::string>& depths, size_t first)
{
    std::vector<std::pair<std::string, int>> runs;
    for (size_t i = first; i < depths.size(); ++i) {
        if (runs.empty() || runs.back().first != depths[i])
            runs.push_back({depths[i], 0});
        ++runs.back().second;
    }
    return runs;
}

// ---- --plan ----

// A plan and the same legs typed in a terminal followed by d: the plan's log
// is the interactive log byte for byte, its leg rows hold the legs' samples
// and its stop rows the depths and sample counts of the logged ascent.
TEST(HeadlessPlan, IsTheDiveTheInteractiveProgramRunsForTheLegsAndD)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string plan;
        std::string summary;  // the kind of the last CSV row
        int prompt_row = kPromptRow;
    };
    const Case cases[] = {
        {"Workman, 130 ft for 25 min", {"-m", kWorkmanModel}, "130:25", "ascent"},
        {"two legs at a period of 0.5 min", {"-m", kWorkmanModel, "-s", "0.5"}, "100:30,60:10.7", "ascent"},
        {"metres, pressures logged", {"-m", kWorkmanModel, "-u", "m:0.3048", "-P"}, "45:30", "ascent"},
        {"ZH-L16A, deep, then a shallower leg", {"-m", kZhl16aModel}, "200:30,40:2", "ascent", 20},
        {"a dive, a surface interval and a second dive", {"-m", kWorkmanModel}, "100:25,20:10,0:30,90:20", "ascent"},
        {"no decompression needed", {"-m", kWorkmanModel}, "60:20", "ndl"},
        {"published slopes, EAN32, gradient factors 30/85",
         {"-m", kModelsDir + "/usn-workman-1965-slopes.model", "-x", "32", "-g", "30:85"},
         "130:25",
         "ascent"},
        {"ZH-L16A slopes, EAN36 to 1.6 atm, two dives",
         {"-m", kModelsDir + "/zhl16a-slopes.model", "-x", "36:1.6", "-g", "50:70"},
         "110:30,0:45,90:25",
         "ascent",
         20},
        // M-value 30 fsw against 30.02 breathed at 5 ft: that stop never clears.
        {"a stop that never clears", {"-m", "stuck.model"}, "60:60", "never-clears", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("stuck.model", "10 30\n");
        {
            TerminalSession session(decosim_options(with(c.options, {"-l", "typed.log"}), directory.path()));
            ASSERT_TRUE(type_legs(session, typed_legs(c.plan)));
            ASSERT_TRUE(autodecompress(session, c.prompt_row));
            ASSERT_TRUE(quit(session));
        }
        const CommandResult plan
            = headless(with(c.options, {"-l", "plan.log", "--plan", c.plan, "--csv"}), directory.path());
        ASSERT_EQ(plan.status, 0) << plan.error_output;
        EXPECT_TRUE(only_warnings(plan.error_output)) << plan.error_output;
        const std::string typed_log = directory.read("typed.log");
        EXPECT_EQ(directory.read("plan.log"), typed_log);

        const auto rows = parse_csv(plan.output);
        ASSERT_GE(rows.size(), 2u);
        const std::vector<std::string> depths = logged_depths(typed_log);
        size_t sample = 0;
        size_t row = 1;
        for (; row < rows.size() && rows[row][0] == "leg"; ++row) {
            const int samples = std::stoi(rows[row][3]);
            for (int i = 0; i < samples; ++i, ++sample)
                ASSERT_EQ(depths.at(sample), rows[row][1]) << "leg row " << row;
        }
        std::vector<std::pair<std::string, int>> stops;
        for (; row < rows.size() && rows[row][0] == "stop"; ++row)
            stops.push_back({rows[row][1], std::stoi(rows[row][3])});
        EXPECT_EQ(stops, depth_runs(depths, sample));
        ASSERT_EQ(row + 1, rows.size()) << plan.output;
        EXPECT_EQ(rows[row][0], c.summary) << plan.output;
        EXPECT_EQ(c.summary != "ndl", !stops.empty());
    }
}

// The text form says what happened in words; CSV holds the same rows.
TEST(HeadlessPlan, TextAndCsvHoldTheSameRows)
{
    const std::vector<std::string> base = {"-m", kWorkmanModel, "--plan", "130:25"};
    const CommandResult text = headless(base);
    const CommandResult csv = headless(with(base, {"--csv"}));
    ASSERT_EQ(text.status, 0) << text.error_output;
    ASSERT_EQ(csv.status, 0) << csv.error_output;
    const auto text_rows = text_table(text.output, 2);
    const auto csv_rows = parse_csv(csv.output);
    ASSERT_EQ(csv_rows.size(), text_rows.size() + 1);  // the summary row
    EXPECT_EQ(csv_rows[0],
              (std::vector<std::string> {"Segment", "Depth (ft)", "Minutes", "Samples", "Run time (min)"}));
    for (size_t i = 1; i < text_rows.size(); ++i)
        EXPECT_EQ(csv_rows[i], text_rows[i]);
    const std::vector<std::string>& ascent = csv_rows.back();
    ASSERT_EQ(ascent[0], "ascent");
    ASSERT_NE(ascent[3], "1");
    const std::string summary = "Ascent: " + ascent[2] + " min (" + ascent[3] + " samples) in "
        + std::to_string(text_rows.size() - 2) + " stops.\nEnd: at " + ascent[1] + " ft, run time " + ascent[4]
        + " min, no ceiling left.\n";
    EXPECT_NE(text.output.find("\n\n" + summary), std::string::npos) << text.output;
    EXPECT_EQ(text.output.substr(text.output.size() - summary.size()), summary);

    const CommandResult shallow = headless({"-m", kWorkmanModel, "--plan", "60:20"});
    ASSERT_EQ(shallow.status, 0) << shallow.error_output;
    const CommandResult shallow_csv = headless({"-m", kWorkmanModel, "--plan", "60:20", "--csv"});
    const auto ndl_row = parse_csv(shallow_csv.output).back();
    ASSERT_EQ(ndl_row.size(), 5u);
    EXPECT_EQ(ndl_row[0], "ndl");
    EXPECT_NE(shallow.output.find("\nNo decompression needed. NDL remaining at 60.0 ft: " + ndl_row[2] + " min.\n"),
              std::string::npos)
        << shallow.output;
}

// Text and CSV say where an ascent ends at a stop that never clears.
TEST(HeadlessPlan, SaysWhenTheAscentEndsAtAStopThatNeverClears)
{
    ScratchDirectory directory;
    directory.write("stuck.model", "10 30\n");
    const CommandResult text = headless({"-m", "stuck.model", "--plan", "60:60"}, directory.path());
    ASSERT_EQ(text.status, 0) << text.error_output;
    const auto rows = parse_csv(headless({"-m", "stuck.model", "--plan", "60:60", "--csv"}, directory.path()).output);
    ASSERT_GE(rows.size(), 3u);
    const std::vector<std::string>& end = rows.back();
    EXPECT_EQ(end[0], "never-clears");
    EXPECT_EQ(end[1], "5.0");
    EXPECT_EQ(rows[rows.size() - 2][1], "5.0");  // the last stop
    EXPECT_NE(text.output.find("\nEnd: at 5.0 ft, run time " + end[4] + " min: the stop at 5.0 ft never clears.\n"),
              std::string::npos)
        << text.output;
}

// A compartment of half-time 10,000 min: after 3000 min at 100 ft its ascent
// would take about 100,000 min (90,000 of them at 10 ft, where it must come
// within 0.01 fsw of the 33.97 breathed there). The plan stops at 32,000 min.
TEST(HeadlessPlan, AnAscentLongerThan32000MinutesIsAnError)
{
    ScratchDirectory directory;
    directory.write("slow.model", "10000 28.98\n");
    const CommandResult plan = headless({"-m", "slow.model", "--plan", "100:3000"}, directory.path());
    EXPECT_EQ(plan.status, 1);
    EXPECT_EQ(plan.error_output,
              "decosim: --plan: the automatic ascent has not ended after 32000 min (the diver is at 10.0 ft)\n");
}

// ---- --ndl-table ----

// The table gives the figures the NDL column shows beside the depth labels at
// the start of a run, for the same depths; with -x, its depths beyond the
// maximum operating depth are those the column marks with '!'.
TEST(HeadlessNdlTable, MatchesTheNdlColumnAtTheStartOfARun)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int axis_top_row;
        std::string ladder;
    };
    const Case cases[] = {
        {"Workman, feet", {"-m", kWorkmanModel}, kAxisTopRow, "0:200:20"},
        {"Workman, metres", {"-m", kWorkmanModel, "-u", "m:0.3048"}, kAxisTopRow, "0:60.96:6.096"},
        {"ZH-L16A, four rows 50 ft apart", {"-m", kZhl16aModel}, 21, "0:150:50"},
        {"EAN32 and gradient factors", {"-m", kWorkmanModel, "-x", "32", "-g", "40:80"}, kAxisTopRow, "0:200:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> column;
        std::vector<std::string> marks;
        {
            TerminalSession session(decosim_options(c.options));
            ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, c.axis_top_row - 1)) << session.screen_dump();
            for (int row = c.axis_top_row; row < 25; ++row) {
                column.push_back(session.text_at(row, 0, 3));
                marks.push_back(session.text_at(row, 3, 1) == "!" ? "yes" : "");
            }
            session.type("q\r");
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        const CommandResult table = headless(with(c.options, {"--ndl-table", c.ladder, "--csv"}));
        ASSERT_EQ(table.status, 0) << table.error_output;
        const auto rows = parse_csv(table.output);
        ASSERT_EQ(rows.size(), column.size() + 1) << table.output;
        for (size_t i = 0; i < column.size(); ++i) {
            const std::string& ndl = rows[i + 1][1];
            SCOPED_TRACE("row " + std::to_string(i) + ": table " + ndl + ", column \"" + column[i] + "\"");
            if (ndl == "INF")
                EXPECT_EQ(column[i], "INF");
            else if (std::stoi(ndl) >= 1000)
                EXPECT_EQ(column[i], "***");
            else if (std::stoi(ndl) == 0)
                EXPECT_EQ(column[i], "   ");
            else
                EXPECT_EQ(std::stoi(column[i]), std::stoi(ndl));
            const bool nitrox = std::find(c.options.begin(), c.options.end(), "-x") != c.options.end();
            ASSERT_EQ(rows[i + 1].size(), nitrox ? 6u : 4u);
            if (nitrox) {
                EXPECT_EQ(rows[i + 1][5], marks[i]);
            }
        }
        if (std::find(c.options.begin(), c.options.end(), "-x") != c.options.end()) {
            EXPECT_NE(std::find(marks.begin(), marks.end(), "yes"), marks.end()) << "no depth beyond the MOD";
        }
    }
}

// models/README.md shows the output of one command for its comparison with
// the US Navy table: the same command must still print it.
TEST(HeadlessNdlTable, ReproducesTheComparisonInTheModelsReadme)
{
    const std::string readme = read_file(kModelsDir + "/README.md").value_or("");
    const std::string command = "decosim -m usn-workman-1965 --ndl-table 40:190:10";
    const size_t shown = readme.find("$ " + command + "\n");
    ASSERT_NE(shown, std::string::npos) << "models/README.md does not show " << command;
    const size_t start = readme.find('\n', shown) + 1;
    const std::string printed = readme.substr(start, readme.find("```", start) - start);

    // Found by name in the source tree, not in a models directory of the user.
    const CommandResult table = headless({"-m", "usn-workman-1965", "--ndl-table", "40:190:10"}, kModelsDir,
                                         {{"HOME", "/nonexistent"}}, {"XDG_DATA_HOME"});
    ASSERT_EQ(table.status, 0) << table.error_output;
    EXPECT_EQ(table.output, printed);
}

TEST(HeadlessNdlTable, DefaultLadderAndUnits)
{
    const CommandResult feet = headless({"-m", kWorkmanModel, "--ndl-table", "--csv"});
    ASSERT_EQ(feet.status, 0) << feet.error_output;
    const auto rows = parse_csv(feet.output);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0], (std::vector<std::string> {"Depth (ft)", "NDL (min)", "Compartment", "Half-time (min)"}));
    EXPECT_EQ(rows[1][0], "10.0");
    EXPECT_EQ(rows[19][0], "190.0");
    // Without a limit no compartment governs; with one, the half-time is that
    // compartment's.
    EXPECT_EQ(rows[1], (std::vector<std::string> {"10.0", "INF", "", ""}));
    const std::vector<std::string> half_times = {"5", "10", "20", "40", "80", "120", "160", "200", "240"};
    for (size_t i = 2; i < rows.size(); ++i)
        if (rows[i][1] != "INF") {
            EXPECT_EQ(rows[i][3], half_times.at(static_cast<size_t>(std::stoi(rows[i][2]) - 1))) << i;
        }

    // In a unit of another factor, the same depths shown in that unit give
    // the same limits.
    const CommandResult yards = headless({"-m", kWorkmanModel, "--ndl-table", "--csv", "-u", "yd:0.25"});
    ASSERT_EQ(yards.status, 0) << yards.error_output;
    const auto yard_rows = parse_csv(yards.output);
    ASSERT_EQ(yard_rows.size(), rows.size());
    EXPECT_EQ(yard_rows[0][0], "Depth (yd)");
    EXPECT_EQ(yard_rows[1][0], "2.5");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(std::vector<std::string>(yard_rows[i].begin() + 1, yard_rows[i].end()),
                  std::vector<std::string>(rows[i].begin() + 1, rows[i].end()));

    // Metres have a ladder of their own, 3 to 57 m in steps of 3, however
    // -u gives them; the figures are those of an explicit ladder.
    const CommandResult explicit_metres = headless({"-m", kWorkmanModel, "--ndl-table", "3:57:3", "--csv", "-u", "m"});
    ASSERT_EQ(explicit_metres.status, 0) << explicit_metres.error_output;
    for (const char* unit : {"m", "m:0.3048"}) {
        const CommandResult metres = headless({"-m", kWorkmanModel, "--ndl-table", "--csv", "-u", unit});
        ASSERT_EQ(metres.status, 0) << metres.error_output;
        const auto metre_rows = parse_csv(metres.output);
        ASSERT_EQ(metre_rows.size(), 20u) << unit;
        EXPECT_EQ(metre_rows[1][0], "3.0") << unit;
        EXPECT_EQ(metre_rows[19][0], "57.0") << unit;
        EXPECT_EQ(metres.output, explicit_metres.output) << unit;
    }
}

// ---- --batch ----

// The interactive replay of a profile with -l, and the batch replay of the
// same profile with -l FILE and with -l - (standard output): the same bytes.
TEST(HeadlessBatch, WritesTheLogOfTheInteractiveReplayByteForByte)
{
    struct Case {
        const char* name;
        std::string profile;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"feet", "100 20\n30 3\n0 10\n", {"-m", kWorkmanModel}},
        {"metres from the unit line, pressures", "u:m:0.3048\n30.5 20\n9.1 2\n0 5\n", {"-m", kWorkmanModel, "-P"}},
        {"nitrox and gradient factors from the profile, published slopes",
         "x:32\ng:30:85\n130 25\n30 1\n20 2\n10 4\n5 9\n0 20\n",
         {"-m", kModelsDir + "/usn-workman-1965-slopes.model"}},
        {"two dives with their stops between",
         "130 25\n25 1\n20 1\n15 1\n10 3\n5 8\n0 60\n60 30\n10 3\n0 5\n",
         {"-m", kWorkmanModel}},
        {"half-minute samples, a leg of no sample, a last depth without minutes",
         "80 12\n40 0\n20 3\n0 2\n15",
         {"-m", kZhl16aModel, "-s", "0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("dive.profile", c.profile);
        const std::vector<std::string> replay = with(c.options, {"-p", "dive.profile"});
        {
            TerminalSession session(decosim_options(with(replay, {"-l", "replayed.log"}), directory.path()));
            ASSERT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        const std::string replayed = directory.read("replayed.log");
        ASSERT_GT(sample_lines(replayed).size(), 0u);

        const CommandResult to_file = headless(with(replay, {"--batch", "-l", "batch.log"}), directory.path());
        EXPECT_EQ(to_file.status, 0) << to_file.error_output;
        EXPECT_EQ(to_file.output, "");
        EXPECT_EQ(directory.read("batch.log"), replayed);

        for (const std::vector<std::string>& log_option : {std::vector<std::string> {"-l", "-"}, {}}) {
            const CommandResult to_output = headless(with(replay, with({"--batch"}, log_option)), directory.path());
            EXPECT_EQ(to_output.status, 0) << to_output.error_output;
            EXPECT_TRUE(only_warnings(to_output.error_output)) << to_output.error_output;
            EXPECT_EQ(to_output.output, replayed);
        }
    }
}

// --csv gives the log's values, one row per sample, under a header row.
TEST(HeadlessBatch, CsvHoldsTheValuesOfTheLog)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "130 25\n20 4\n10 6\n0 30\n");
    for (const std::vector<std::string>& pressures : {std::vector<std::string> {}, {"-P"}}) {
        const std::vector<std::string> replay = with({"-m", kWorkmanModel, "-p", "dive.profile", "--batch"}, pressures);
        const CommandResult log = headless(replay, directory.path());
        const CommandResult csv = headless(with(replay, {"--csv"}), directory.path());
        ASSERT_EQ(log.status, 0) << log.error_output;
        ASSERT_EQ(csv.status, 0) << csv.error_output;
        const auto rows = parse_csv(csv.output);
        const std::vector<std::string> lines = sample_lines(log.output);
        ASSERT_EQ(rows.size(), lines.size() + 1);
        EXPECT_EQ(rows[0][0], "Depth (ft)");
        EXPECT_EQ(rows[0][9], pressures.empty() ? "c09 (%)" : "c09 (ft sea water abs.)");
        for (size_t i = 0; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::vector<std::string> values;
            for (std::string word; words >> word;)
                values.push_back(word);
            EXPECT_EQ(rows[i + 1], values) << "sample " << i + 1;
        }
    }
}

// ---- Without a terminal ----

// Each mode runs with TERM unset, without a terminal, its output in a pipe,
// and writes nothing a terminal would take: no escape sequence.
TEST(HeadlessModes, RunWithoutATerminal)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "100 10\n0 5\n");
    const std::vector<std::vector<std::string>> commands = {
        {"-m", kWorkmanModel, "--plan", "100:30"},
        {"-m", kWorkmanModel, "--ndl-table"},
        {"-m", kWorkmanModel, "-p", "dive.profile", "--batch"},
        {"--list-models"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[command.size() - 1]);
        const CommandResult result = headless(command, directory.path());
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(result.error_output, "");
        EXPECT_FALSE(result.output.empty());
        EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
    }
}

// ---- Models found by name ----

TEST(ModelLookup, FindsAModelByNameFromAnyDirectory)
{
    ScratchDirectory directory;
    const std::string data_home = directory.path() + "/data";
    std::filesystem::create_directories(data_home + "/decosim/models");
    std::filesystem::create_directories(directory.path() + "/home/.local/share/decosim/models");
    std::filesystem::create_directories(directory.path() + "/elsewhere");
    directory.write("data/decosim/models/mine.model", "# My own model, one compartment\n30 60\n");
    directory.write("data/decosim/models/usn-6.model", "# A usn-6 of my own\n10 70\n20 60\n");
    directory.write("data/decosim/models/plain", "5 100\n");
    directory.write("home/.local/share/decosim/models/homemade.model", "# From home\n10 50\n");
    directory.write("elsewhere/usn-workman-1965", "40 50\n80 45\n");
    const std::string elsewhere = directory.path() + "/elsewhere";
    const std::vector<std::pair<std::string, std::string>> xdg = {{"XDG_DATA_HOME", data_home}};
    const std::vector<std::pair<std::string, std::string>> home = {{"HOME", directory.path() + "/home"}};

    struct Case {
        const char* name;
        std::string model;
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> unset;
        std::vector<std::string> half_times;  // governing the default ladder, as the table shows them
    };
    const Case cases[] = {
        {"a shipped model, from another directory", "usn-6", {}, {"XDG_DATA_HOME"}, {"5", "10", "20", "40", "120"}},
        {"the user's directory first", "usn-6", xdg, {}, {"10", "20"}},
        {"NAME.model and NAME", "mine", xdg, {}, {"30"}},
        {"a file without the extension", "plain", xdg, {}, {"5"}},
        {"~/.local/share without XDG_DATA_HOME", "homemade", home, {"XDG_DATA_HOME"}, {"10"}},
        {"an existing file wins", "usn-workman-1965", xdg, {}, {"40", "80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult table
            = headless({"-m", c.model, "--ndl-table", "0:300:5", "--csv"}, elsewhere, c.environment, c.unset);
        ASSERT_EQ(table.status, 0) << table.error_output;
        std::vector<std::string> governing;
        for (const auto& row : parse_csv(table.output))
            if (row.size() == 4 && !row[3].empty() && row[0] != "Depth (ft)"
                && std::find(governing.begin(), governing.end(), row[3]) == governing.end())
                governing.push_back(row[3]);
        std::sort(governing.begin(), governing.end(), [](auto& a, auto& b) { return std::stod(a) < std::stod(b); });
        EXPECT_EQ(governing, c.half_times) << table.output;
    }

    // A path is opened as given and reported as the system reports it; a
    // name found nowhere says so.
    {
        const CommandResult missing = headless({"-m", "./mine", "--ndl-table"}, elsewhere, xdg);
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.error_output, "decosim: model (-m) ./mine: No such file or directory\n");
        const CommandResult nowhere = headless({"-m", "nosuch", "--ndl-table"}, elsewhere, xdg);
        EXPECT_EQ(nowhere.status, 1);
        EXPECT_EQ(nowhere.error_output, "decosim: no model file or model name \"nosuch\" (see decosim --list-models)\n");
    }

    // The interactive program finds it too, and logs the name as given.
    {
        SessionOptions options = decosim_options({"-m", "mine", "-l", "found.log"}, elsewhere);
        set_environment(options, "XDG_DATA_HOME", data_home);
        TerminalSession session(options);
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, 5)) << session.screen_dump();
        session.type("q\r");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
    EXPECT_EQ(read_file(elsewhere + "/found.log"),
              "Model: mine   Sample period: 1.000000 min\n\nDepth\t% Allowed Nitrogen\n(ft)\tc01   \n");

    // The listing: each directory searched, what -m finds there by name, a
    // name hidden by the same name in an earlier directory left out.
    const CommandResult listing = headless({"--list-models", "--csv"}, elsewhere, xdg);
    ASSERT_EQ(listing.status, 0) << listing.error_output;
    std::map<std::string, std::vector<std::string>> listed;
    for (const auto& row : parse_csv(listing.output))
        listed[row.at(0)] = row;
    EXPECT_EQ(listed["Name"], (std::vector<std::string> {"Name", "Compartments", "Description", "File"}));
    EXPECT_EQ(listed["mine"],
              (std::vector<std::string> {"mine", "1", "My own model, one compartment",
                                         data_home + "/decosim/models/mine.model"}));
    EXPECT_EQ(listed["usn-6"],
              (std::vector<std::string> {"usn-6", "2", "A usn-6 of my own",
                                         data_home + "/decosim/models/usn-6.model"}));
    EXPECT_EQ(listed["zhl16a"],
              (std::vector<std::string> {"zhl16a", "16", "Bühlmann ZH-L16A, nitrogen compartments 1 to 16.",
                                         kModelsDir + "/zhl16a.model"}));
    EXPECT_EQ(listed.count("plain"), 0u);
    size_t shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kModelsDir))
        shipped += entry.path().extension() == ".model";
    EXPECT_EQ(listed.size(), shipped + 2) << listing.output;  // the header, mine and the shipped models

    // As text, the names in a column as wide as the longest.
    size_t name_width = 0;
    for (const auto& entry : listed)
        if (entry.first != "Name")
            name_width = std::max(name_width, entry.first.size());
    const auto padded_name = [&](const std::string& name) { return name + std::string(name_width - name.size(), ' '); };
    const std::string name_title = padded_name("Name");
    const CommandResult text = headless({"--list-models"}, elsewhere, xdg);
    ASSERT_EQ(text.status, 0) << text.error_output;
    EXPECT_EQ(text.output.substr(0, text.output.find('\n', text.output.find('\n') + 1) + 1),
              data_home + "/decosim/models:\n" + name_title + "  Compartments  Description\n");
    EXPECT_NE(text.output.find("\n" + kModelsDir + ":\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("\n" + padded_name("zhl16a")
                               + "            16  Bühlmann ZH-L16A, nitrogen compartments 1 to 16.\n"),
              std::string::npos)
        << text.output;
}

// ---- Errors ----

TEST(HeadlessModes, RefuseWhatTheyCannotRun)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "100 10\n");
    const std::string model = kWorkmanModel;
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string not_legs = "is not DEPTH:MINUTES (two numbers)\n";
    const Case cases[] = {
        {{"-m", model, "--plan", "100"}, "decosim: --plan: leg 1 \"100\" " + not_legs},
        {{"-m", model, "--plan", "100:"}, "decosim: --plan: leg 1 \"100:\" " + not_legs},
        {{"-m", model, "--plan", ":20"}, "decosim: --plan: leg 1 \":20\" " + not_legs},
        {{"-m", model, "--plan", "100:20,abc:5"}, "decosim: --plan: leg 2 \"abc:5\" " + not_legs},
        {{"-m", model, "--plan", "100:20,"}, "decosim: --plan: leg 2 \"\" " + not_legs},
        {{"-m", model, "--plan", "100:20:5"}, "decosim: --plan: leg 1 \"100:20:5\" " + not_legs},
        {{"-m", model, "--plan", "100:1e999"}, "decosim: --plan: leg 1 \"100:1e999\" " + not_legs},
        {{"-m", model, "--plan=-5:20"},
         "decosim: --plan: leg 1 \"-5:20\" has a depth outside 0 to the deepest depth taken\n"},
        {{"-m", model, "--plan", "20000:5"},
         "decosim: --plan: leg 1 \"20000:5\" has a depth outside 0 to the deepest depth taken\n"},
        {{"-m", model, "--plan", "100:-5"}, "decosim: --plan: leg 1 \"100:-5\" has a negative duration\n"},
        {{"-m", model, "--plan"}, "decosim: --plan needs the legs: DEPTH:MINUTES[,DEPTH:MINUTES...]\n"},
        {{"-m", model, "--ndl-table", "50:10:10"},
         "decosim: --ndl-table: \"50:10:10\" is empty: FROM is deeper than TO\n"},
        {{"-m", model, "--ndl-table", "10:50:0"},
         "decosim: --ndl-table: \"10:50:0\" has a STEP that is not positive\n"},
        {{"-m", model, "--ndl-table", "0:20000:10"},
         "decosim: --ndl-table: \"0:20000:10\" reaches outside 0 to the deepest depth taken\n"},
        {{"-m", model, "--ndl-table=-10:50:10"},
         "decosim: --ndl-table: \"-10:50:10\" reaches outside 0 to the deepest depth taken\n"},
        {{"-m", model, "--ndl-table", "0:100:0.001"},
         "decosim: --ndl-table: \"0:100:0.001\" gives more than 10000 depths\n"},
        {{"-m", model, "--ndl-table", "10:50"},
         "decosim: --ndl-table: \"10:50\" is not FROM:TO:STEP (three numbers)\n"},
        {{"-m", model, "--batch"}, "decosim: --batch needs a profile to replay: -p FILE\n"},
        {{"-m", model, "--batch", "--plan", "1:1"}, "decosim: --batch and --plan cannot be used together\n"},
        {{"-m", model, "--csv"}, "decosim: --csv goes with --plan, --ndl-table, --batch or --list-models\n"},
        {{"-m", model, "-p", "dive.profile", "--plan", "100:10"},
         "decosim: --plan takes its legs from the command line, not from a profile (-p)\n"},
        {{"-m", model, "-l", "-", "--plan", "100:10"},
         "decosim: --plan writes the plan to standard output: give -l a file name\n"},
        {{"-m", model, "-p", "dive.profile", "--ndl-table"}, "decosim: --ndl-table replays no profile (-p)\n"},
        {{"-m", model, "-l", "table.log", "--ndl-table"}, "decosim: --ndl-table writes no log (-l)\n"},
        {{"-m", model, "-o", "out.profile", "--plan", "100:10"},
         "decosim: -o option can only be used in interactive mode.\n"},
        {{"-m", model, "-o", "out.profile", "-p", "dive.profile", "--batch"},
         "decosim: -o option can only be used in interactive mode.\n"},
        {{"--plan", "100:10"}, "decosim: you must specify a model with the \"-m\" option\n"},
        // One syntax of numbers: no hexadecimal or exponent in any option.
        {{"-m", model, "--plan", "0x20:5"}, "decosim: --plan: leg 1 \"0x20:5\" " + not_legs},
        {{"-m", model, "--plan", "20:1e1"}, "decosim: --plan: leg 1 \"20:1e1\" " + not_legs},
        {{"-m", model, "--ndl-table", "0:0x20:5"},
         "decosim: --ndl-table: \"0:0x20:5\" is not FROM:TO:STEP (three numbers)\n"},
        {{"-m", model, "--ndl-table", "100:100.00003:0.00001"},
         "decosim: --ndl-table: \"100:100.00003:0.00001\" has a STEP finer than the depths shown (0.0001)\n"},
        {{"-m", model, "-x", "0x20", "--plan", "10:5"},
         "decosim: -x 0x20: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        {{"-m", model, "-x", "32:1.4e0", "--plan", "10:5"},
         "decosim: -x 32:1.4e0: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        {{"-m", model, "-g", "0x1e:0x55", "--plan", "10:5"}, "decosim: -g 0x1e:0x55: expected LOW:HIGH\n"},
        {{"-m", model, "-s", "0x10", "--plan", "10:5"},
         "decosim: -s 0x10: the sample period must be a positive number of minutes\n"},
        {{"-m", model, "-s", "1e-1", "--plan", "10:5"},
         "decosim: -s 1e-1: the sample period must be a positive number of minutes\n"},
        {{"-m", model, "-u", "m:0x1", "--plan", "10:5"},
         "decosim: -u m:0x1: the unit factor must be a positive number\n"},
        {{"-m", model, "-r", "0x10", "--plan", "10:5"},
         "decosim: -r 0x10: the pace must be a number of samples a second from 0.001 to 1000000\n"},
        // A leg shorter than one sample.
        {{"-m", model, "--plan", "30:100,130:0"},
         "decosim: --plan: leg 2 (0 min) is shorter than one sample (1 min)\n"},
        {{"-m", model, "-s", "0.5", "--plan", "30:100,130:0.25"},
         "decosim: --plan: leg 2 (0.25 min) is shorter than one sample (0.5 min)\n"},
        // Words after the options, a mode given twice, files --list-models
        // does not write.
        {{"-m", model, "--plan", "130:25", "60:10", "-x", "32"},
         "decosim: --plan: unexpected word \"60:10\" after the options\n"},
        {{"-m", model, "--ndl-table", "10:20:5", "30:40:5"},
         "decosim: --ndl-table: unexpected word \"30:40:5\" after the options\n"},
        {{"-m", model, "-p", "dive.profile", "--batch", "extra"},
         "decosim: --batch: unexpected word \"extra\" after the options\n"},
        {{"--list-models", "extra"}, "decosim: --list-models: unexpected word \"extra\" after the options\n"},
        {{"-m", model, "--plan", "130:25", "--plan", "60:10"}, "decosim: --plan is given twice\n"},
        {{"--list-models", "-l", "models.log"}, "decosim: --list-models writes no log (-l)\n"},
        {{"--list-models", "-o", "out.profile"}, "decosim: -o option can only be used in interactive mode.\n"},
        {{"--list-models", "-O", "out.profile"}, "decosim: -O option can only be used in interactive mode.\n"},
        // Outside text quoted with its control bytes escaped.
        {{"-m", model, "--plan", "\x1b[2J:5"}, "decosim: --plan: leg 1 \"\\x1b[2J:5\" " + not_legs},
        {{"-m", model, "--ndl-table", "\x1b[2J:1:1"},
         "decosim: --ndl-table: \"\\x1b[2J:1:1\" is not FROM:TO:STEP (three numbers)\n"},
        {{"-m", "./no\x1b[2Jsuch", "--plan", "10:5"},
         "decosim: model (-m) ./no\\x1b[2Jsuch: No such file or directory\n"},
        {{"-m", model, "-p", "no\x1b[2Jsuch", "--batch"},
         "decosim: profile (-p) no\\x1b[2Jsuch: No such file or directory\n"},
        {{"-m", "no\x1b[2Jsuch", "--plan", "10:5"},
         "decosim: no model file or model name \"no\\x1b[2Jsuch\" (see decosim --list-models)\n"},
        // -h is no option; the way to the help is given.
        {{"-h"}, "decosim: unrecognized option '-h'\ndecosim: for help, use --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandResult result = headless(c.arguments, directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, c.error);
        EXPECT_EQ(result.output, "");
    }
}

// A depth typed as -0 is the surface, shown as 0.0, never -0.0.
TEST(HeadlessPlan, MinusZeroIsTheSurface)
{
    const CommandResult plan = headless({"-m", kWorkmanModel, "--plan", "-0:5", "--csv"});
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_EQ(parse_csv(plan.output).at(1), (std::vector<std::string> {"leg", "0.0", "5.0", "5", "5.0"}));
}

// Beyond the ppO2 limit (-x's LIMIT, else 1.4 atm; air included) --plan marks
// the rows and both --plan and --batch warn on standard error, status 0;
// within it, nothing changes.
TEST(HeadlessModes, WarnWhenThePpo2PassesTheLimit)
{
    ScratchDirectory directory;
    directory.write("deep.profile", "200 10\n");
    directory.write("nitrox.profile", "x:32\n130 10\n");
    directory.write("shallow.profile", "100 10\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string warning;  // empty: none
    };
    const std::string warning = "decosim: warning: ";
    const Case cases[] = {
        {{"--plan", "200:10"}, warning + "--plan: ppO2 reaches 1.48 atm at 200.0 ft, above the limit of 1.40 atm\n"},
        {{"-x", "32", "-u", "m", "--plan", "40:20"},
         warning + "--plan: ppO2 reaches 1.59 atm at 40.0 m, above the limit of 1.40 atm\n"},
        {{"-x", "100:1.6", "--plan", "20:10"},
         warning + "--plan: ppO2 reaches 1.61 atm at 20.0 ft, above the limit of 1.60 atm\n"},
        {{"-x", "32", "--plan", "100:10"}, ""},
        {{"--plan", "180:10"}, ""},
        {{"-p", "deep.profile", "--batch"},
         warning + "--batch: ppO2 reaches 1.48 atm at 200.0 ft, above the limit of 1.40 atm\n"},
        {{"-p", "nitrox.profile", "--batch", "--csv"},
         warning + "--batch: ppO2 reaches 1.58 atm at 130.0 ft, above the limit of 1.40 atm\n"},
        {{"-p", "shallow.profile", "--batch"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandResult result = headless(with({"-m", kWorkmanModel}, c.arguments), directory.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.error_output, c.warning);
        EXPECT_NE(result.output, "");
    }

    // The rows beyond the limit carry the mark in the text; CSV keeps its
    // columns.
    const CommandResult text = headless({"-m", kWorkmanModel, "--plan", "100:5,200:10,30:1"});
    EXPECT_NE(text.output.find("\nleg           200.0       10.0        10            15.0  ppO2 1.48 > 1.40\n"),
              std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("\nleg           100.0        5.0         5             5.0\n"), std::string::npos)
        << text.output;
    for (const auto& row : parse_csv(headless({"-m", kWorkmanModel, "--plan", "200:10", "--csv"}).output))
        EXPECT_EQ(row.size(), 5u);
}

// The automatic ascent is bounded in samples as well as in minutes: a period
// far below a minute ends in a moment, with its own message.
TEST(HeadlessPlan, AnAscentOfAMillionSamplesIsAnError)
{
    ScratchDirectory directory;
    directory.write("slow.model", "10000 28.98\n");
    std::string legs = "100:300";
    for (int i = 1; i < 10; ++i)
        legs += ",100:300";
    const CommandResult plan = headless({"-m", "slow.model", "-s", "0.01", "--plan", legs}, directory.path());
    EXPECT_EQ(plan.status, 1);
    EXPECT_EQ(plan.error_output, "decosim: --plan: the automatic ascent has not ended after 1000000 samples "
                                 "(10000 min; the diver is at 15.0 ft)\n");
}

// With standard output or error closed, no file of the run takes their place.
TEST(HeadlessModes, ClosedStandardStreamsAreNotTheLog)
{
    ScratchDirectory directory;
    directory.write("bad.profile", "100 10\nabc\n");
    const CommandResult plan = run_command({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" >&-", directory.path(),
                                            DECOSIM_BINARY, "-m", kWorkmanModel, "-l", "plan.log", "--plan", "30:10"});
    EXPECT_EQ(plan.status, 0) << plan.error_output;  // the table went to /dev/null
    const std::string log = directory.read("plan.log");
    EXPECT_EQ(log.find("Segment"), std::string::npos) << log;
    EXPECT_EQ(sample_lines(log).size(), 10u) << log;

    const CommandResult batch = run_command({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>&-", directory.path(),
                                             DECOSIM_BINARY, "-m", kWorkmanModel, "-p", "bad.profile", "-l",
                                             "batch.log", "--batch"});
    EXPECT_EQ(batch.status, 1);
    const std::string batch_log = directory.read("batch.log");
    EXPECT_EQ(batch_log.find("decosim:"), std::string::npos) << batch_log;
    EXPECT_EQ(sample_lines(batch_log).size(), 10u) << batch_log;
}

// --list-models shows names, files and comments with their control bytes
// escaped, and cuts a long comment between two characters.
TEST(ModelLookup, ListingQuotesOutsideTextSafely)
{
    ScratchDirectory directory;
    const std::string models = directory.path() + "/decosim/models";
    std::filesystem::create_directories(models);
    const std::string long_comment = "# " + std::string(154, 'a') + "\xC3\xA9\xC3\xA9 end\n";
    directory.write("decosim/models/esc\x1b[2J.model", "# red \x1b[31m text\n10 40\n");
    directory.write("decosim/models/long.model", long_comment + "10 40\n");
    const CommandResult listing = headless({"--list-models", "--csv"}, "", {{"XDG_DATA_HOME", directory.path()}});
    ASSERT_EQ(listing.status, 0) << listing.error_output;
    EXPECT_EQ(listing.output.find('\x1b'), std::string::npos) << listing.output;
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& row : parse_csv(listing.output))
        rows[row[0]] = row;
    ASSERT_EQ(rows.count("esc\\x1b[2J"), 1u) << listing.output;
    EXPECT_EQ(rows["esc\\x1b[2J"][2], "red \\x1b[31m text");
    EXPECT_EQ(rows["esc\\x1b[2J"][3], models + "/esc\\x1b[2J.model");
    // The line is cut at 159 bytes, inside the second é: the first stays whole.
    ASSERT_EQ(rows.count("long"), 1u) << listing.output;
    EXPECT_EQ(rows["long"][2], std::string(154, 'a') + "\xC3\xA9");
}

// A name in the models directory that is no regular file is refused with
// what it is, not as a missing file.
TEST(ModelLookup, SaysWhatANameThatIsNoFileIs)
{
    ScratchDirectory directory;
    const std::string models = directory.path() + "/decosim/models";
    std::filesystem::create_directories(models + "/folder.model");
    ASSERT_EQ(mkfifo((models + "/pipe.model").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", models + "/zero.model");
    const std::pair<std::string, std::string> xdg = {"XDG_DATA_HOME", directory.path()};
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "a directory"}, {"pipe", "a FIFO"}, {"zero", "a device"}};
    for (const auto& [name, kind] : cases) {
        const CommandResult result = headless({"-m", name, "--plan", "10:5"}, "", {xdg});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.error_output,
                  "decosim: model (-m) " + models + "/" + name + ".model: " + kind + ", not a model file\n");
    }
}

// A profile that --batch cannot read and that looks like the dive log of
// another program points to the importer.
TEST(HeadlessBatch, PointsToTheImporterForXmlAndCsv)
{
    ScratchDirectory directory;
    directory.write("dive.ssrf", "<?xml version=\"1.0\"?>\n<divelog></divelog>\n");
    directory.write("dive.csv", "time,depth\n0,0\n");
    directory.write("bad.profile", "100 10\nabc\n");
    const std::string expected = ":1: expected a depth and minutes (profiles take no comments)\n";
    for (const auto& [file, form] : std::vector<std::pair<std::string, std::string>> {{"dive.ssrf", "XML"}, {"dive.csv", "CSV"}}) {
        const CommandResult result = headless({"-m", kWorkmanModel, "-p", file, "--batch"}, directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, "decosim: " + file + expected + "decosim: " + file + " looks like " + form
                      + ": convert it with decosim-import first\n");
    }
    const CommandResult plain = headless({"-m", kWorkmanModel, "-p", "bad.profile", "--batch"}, directory.path());
    EXPECT_EQ(plain.error_output, "decosim: bad.profile:2: expected a depth and minutes (profiles take no comments)\n");
}

// README's replay of an imported day keeps its last screen (without -w or
// -r it would vanish as soon as it is drawn), the manual's text around -o
// sends recordings to -O, and the manual page's NAME names the planner and
// trimix; the warning form the manual quotes is the one --plan gives.
TEST(Documentation, ShowsCommandsThatWorkAsDescribed)
{
    const std::string readme = read_file(DECOSIM_SOURCE_DIR "/README.md").value_or("");
    const std::size_t import = readme.find("$ tools/decosim-import docs/examples/two-dives.uddf -o day.prof\n");
    ASSERT_NE(import, std::string::npos);
    EXPECT_NE(readme.find("$ build/decosim -m zhl16c -p day.prof -w\n", import), std::string::npos);
    const std::string manual = read_file(DECOSIM_SOURCE_DIR "/decosim.1").value_or("");
    EXPECT_NE(manual.find("for a recording that\nreplays the whole run, the automatic ascent included, use\n.BR \\-O ."),
              std::string::npos);
    EXPECT_NE(manual.find(".SH NAME\ndecosim \\- console simulator and planner of decompression models (air, "
                          "nitrox and trimix)\n"),
              std::string::npos);
    const CommandResult deep = headless({"-m", kWorkmanModel, "--plan", "200:10"});
    const std::string warning = lines_of(deep.error_output).at(0);
    EXPECT_EQ(warning.rfind("decosim: warning: --plan: ppO2 reaches ", 0), 0u) << warning;
    EXPECT_NE(manual.find("decosim: warning: \\-\\-plan: ppO2 reaches ..."), std::string::npos);
}

// Output that cannot be written is an error, with the system's reason.
TEST(HeadlessModes, AFullDeviceIsAnError)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "100 10\n0 5\n");
    struct Case {
        std::string arguments;  // for the shell, in the scratch directory
        std::string error;
    };
    const std::string model = "-m " + kWorkmanModel + " ";
    const Case cases[] = {
        {model + "--ndl-table >/dev/full", "decosim: standard output: No space left on device\n"},
        {model + "--plan 130:25 >/dev/full", "decosim: standard output: No space left on device\n"},
        {model + "--plan 130:25 -l /dev/full", "decosim: /dev/full: No space left on device\n"},
        {model + "-p dive.profile --batch >/dev/full", "decosim: standard output: No space left on device\n"},
        {model + "-p dive.profile --batch -l /dev/full", "decosim: /dev/full: No space left on device\n"},
        {"--list-models >/dev/full", "decosim: standard output: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandResult result = run_command({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" " + c.arguments,
                                                  directory.path(), DECOSIM_BINARY},
                                                 {}, {"TERM"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, c.error);
    }
}

// ---- The interactive program as before ----

// Without a headless mode, -l - is a file named "-", as it always was.
TEST(HeadlessModes, InteractiveLogNamedDashIsStillAFile)
{
    ScratchDirectory directory;
    {
        TerminalSession session(decosim_options({"-m", kWorkmanModel, "-l", "-"}, directory.path()));
        ASSERT_TRUE(type_legs(session, {{"60", "3"}}));
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(logged_depths(directory.read("-")), (std::vector<std::string> {"60.0", "60.0", "60.0"}));
}

}  // namespace
