// Profiles and logs under a planner's conventions, through the real binary:
// the c: lines that replay a profile under the conventions it was recorded
// with (and win over the command line's planner options), the files -o and -O
// write on the screen and their replays, gas switches by the key and by x:
// lines, the log's planner field, helium and gas columns and closing oxygen
// line, the refusals, and the log without a planner as it always was.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

// The convention lines of --planner in metres, as -o and -O write them.
const std::string kMetricPlannerLines = "c:planner\n"
                                        "c:water-vapour=0.0627\n"
                                        "c:surface-pressure=1.01325\n"
                                        "c:water=1.02\n"
                                        "c:ascent-rate=10\n"
                                        "c:descent-rate=20\n"
                                        "c:stop-step=3\n"
                                        "c:last-stop=3\n";
const std::string kMetricUnitLine = "u:m:0.3048\n";
// A decompression dive in metres.
const std::string kDiveRecords = "40 20\n6 4\n3 7\n";

// A --batch replay's log on standard output; fails the test when refused,
// when standard error holds anything but warnings and the notes of warning,
// or when it lacks warning (the warnings of a deep dive's END and gas
// density may stand beside it).
std::string batch_log(const std::vector<std::string>& arguments, const std::string& directory,
                      const std::string& warning = "")
{
    const CommandResult result = run_decosim(with(arguments, {"--batch"}), directory);
    EXPECT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(without_warnings(result.error_output), without_warnings(warning));
    EXPECT_NE(result.error_output.find(warning), std::string::npos) << result.error_output;
    return result.output;
}

// The labels of count columns "<letter>01   " ... as the log's fourth line
// gives them, each six characters wide.
std::string column_labels(char letter, int count)
{
    std::string labels;
    for (int k = 1; k <= count; ++k) {
        char label[8];
        std::snprintf(label, sizeof label, "%c%02d   ", letter, k);
        labels += label;
    }
    return labels;
}

// The fields of a log line split at tabs and runs of blanks.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line + " ") {
        if (c != ' ' && c != '\t') {
            field += c;
        } else if (!field.empty()) {
            fields.push_back(field);
            field.clear();
        }
    }
    return fields;
}

// ---- Convention lines ----

// A profile carrying c: lines replays as the plain profile with the options
// they stand for, and its lines replace every planner option of the command
// line (--planner too).
TEST(ConventionLines, ReplayAsTheOptionsTheyStandForWhateverTheCommandLineSays)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("plain.prof", kMetricUnitLine + "x:21/35\n" + kDiveRecords);
    const struct {
        const char* name;
        std::string lines;                   // the c: lines of the profile
        std::vector<std::string> options;    // the command line's, besides the profile
        std::vector<std::string> stand_for;  // what the lines stand for
    } cases[] = {
        {"--planner", kMetricPlannerLines, {}, {"--planner"}},
        {"--planner over other options",
         kMetricPlannerLines,
         {"--planner", "--ascent-rate", "5", "--water-vapour", "0", "--gas", "50"},
         {"--planner"}},
        {"parts over --planner",
         "c:ascent-rate=9\nc:water-vapour=0.05\n",
         {"--planner"},
         {"--ascent-rate", "9", "--water-vapour", "0.05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        directory.write("conventions.prof", kMetricUnitLine + "x:21/35\n" + c.lines + kDiveRecords);
        const std::vector<std::string> model = {"-m", "zhl16c", "-P"};
        const std::string expected = batch_log(with(with(model, c.stand_for), {"-p", "plain.prof"}), directory.path());
        ASSERT_GT(sample_lines(expected).size(), 30u) << expected;
        EXPECT_EQ(batch_log(with(with(model, c.options), {"-p", "conventions.prof"}), directory.path()), expected);
        // The command line's options alone would have given another dive.
        if (!c.options.empty()) {
            EXPECT_NE(batch_log(with(with(model, c.options), {"-p", "plain.prof"}), directory.path()), expected);
        }
    }
}

// ---- Files written on the screen ----

// Legs typed under --planner in metres: -o and -O begin with the unit line
// and the convention lines, and replayed with --batch and no option the file
// logs what the screen run logged.
TEST(ConventionLines, WrittenOnTheScreenAndReplayedToTheSameLog)
{
    const struct {
        const char* option;
        std::string records;
    } cases[] = {
        {"-o", "30.0 10\n6.0 3\n"},
        // The stretches the run went through: the travels as ramps, the stays,
        // each with its exact minutes (3 - 2.4 is 0.6000000000000001).
        {"-O", "r:30.0 1.5\n30.0 8.5\nr:6.0 2.4\n6.0 0.6000000000000001\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        {
            TerminalSession session(
                tall_screen({"-m", "zhl16c", "-u", "m", "--planner", c.option, "run.prof", "-l", "run.log"},
                            directory.path()));
            ASSERT_TRUE(typed_metric_leg(session, "30", "10"));
            ASSERT_TRUE(typed_metric_leg(session, "6", "3"));
            ASSERT_TRUE(quit(session));
        }
        EXPECT_EQ(directory.read("run.prof"), kMetricUnitLine + kMetricPlannerLines + c.records);
        const std::string run_log = directory.read("run.log");
        ASSERT_EQ(sample_lines(run_log).size(), 13u) << run_log;
        EXPECT_EQ(batch_log({"-m", "zhl16c", "-p", "run.prof", "-l", "replay.log"}, directory.path()), "");
        EXPECT_EQ(directory.read("replay.log"), run_log) << directory.read("run.prof");
    }
}

// ---- Gas switches ----

// The gas key during a leg under --gas 50: the recording switches the gas
// between the two records where it changed, and replays to the run's log.
TEST(GasSwitches, KeyIsRecordedAsAnXLineAndReplaysToTheSameLog)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(
            tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "--gas", "50", "-r", "5", "-O", "run.prof", "-l", "run.log"},
                        directory.path()));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        session.type("20\r20\r");
        ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 20.0 m  BT: 5 min", kRunWaitMs))
            << session.screen_dump();
        session.type("x");
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    const std::string run_log = directory.read("run.log");
    // EAN50 with the decompression gases' limit, 1.6.
    const std::size_t switched = recording.find("\nx:50:1.6\n");
    ASSERT_NE(switched, std::string::npos) << recording;
    // Records on either side of the switch.
    EXPECT_NE(recording.find("\n20.0 ", switched), std::string::npos) << recording;
    EXPECT_NE(recording.rfind("\n20.0 ", switched), std::string::npos) << recording;
    const std::vector<std::string> samples = sample_lines(run_log);
    ASSERT_EQ(samples.size(), 20u) << run_log;
    EXPECT_EQ(fields_of(samples.front()).back(), "Air");
    EXPECT_EQ(fields_of(samples.back()).back(), "EAN50");
    EXPECT_EQ(lines_of(run_log).back().rfind("Oxygen: CNS ", 0), 0u) << run_log;

    EXPECT_EQ(batch_log({"-m", "zhl16c", "-p", "run.prof", "-l", "replay.log"}, directory.path()), "");
    EXPECT_EQ(directory.read("replay.log"), run_log) << recording;
}

// Under a planner's conventions a depth key moves the diver at once: -O
// writes the move as a k: line after the record of the stretch it ends (a
// ramp of no minutes is a leg's move at once), and the recording replays to
// the run's log.
TEST(GasSwitches, DepthKeyIsRecordedAsAMoveAtOnceAndReplaysToTheSameLog)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(tall_screen(
            {"-m", "zhl16c", "-u", "m", "--planner", "-r", "5", "-O", "run.prof", "-l", "run.log"}, directory.path()));
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        session.type("20\r12\r");
        ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 20.0 m  BT: 4 min", kRunWaitMs))
            << session.screen_dump();
        session.type("\x1bOB");
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    const std::string run_log = directory.read("run.log");
    std::smatch move;
    ASSERT_TRUE(std::regex_search(recording, move, std::regex(R"(\n20\.0 \d+(\.\d+)?\nk:(\d+\.\d+)\n)")))
        << recording;
    EXPECT_GT(std::stod(move[2]), 20.0) << recording;
    EXPECT_EQ(batch_log({"-m", "zhl16c", "-p", "run.prof", "-l", "replay.log"}, directory.path()), "");
    EXPECT_EQ(directory.read("replay.log"), run_log) << recording;
}

// Without a planner option an x: line between two records switches the gas
// of -x from the next record on: the log is the unswitched one up to there
// and another after it.
TEST(GasSwitches, XLineSwitchesTheNitroxFromTheNextRecordOn)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept.prof", "x:32\n100 20\n40 10\n");
    directory.write("switched.prof", "x:32\n100 20\nx:50\n40 10\n");
    const std::string kept = batch_log({"-m", kWorkmanModel, "-p", "kept.prof"}, directory.path());
    const std::string switched = batch_log({"-m", kWorkmanModel, "-p", "switched.prof"}, directory.path());
    const std::vector<std::string> kept_lines = lines_of(kept);
    const std::vector<std::string> switched_lines = lines_of(switched);
    ASSERT_EQ(kept_lines.size(), kLogHeaderLines + 30);
    ASSERT_EQ(switched_lines.size(), kept_lines.size());
    for (std::size_t k = 0; k < kLogHeaderLines + 20; ++k)
        EXPECT_EQ(switched_lines[k], kept_lines[k]) << "line " << k + 1;
    // EAN50 loads less nitrogen in every sample after the switch.
    for (std::size_t k = kLogHeaderLines + 20; k < kept_lines.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const std::vector<std::string> was = fields_of(kept_lines[k]);
        const std::vector<std::string> now = fields_of(switched_lines[k]);
        ASSERT_EQ(now.size(), 10u);
        ASSERT_EQ(was.size(), 10u);
        EXPECT_EQ(now[0], "40.0");
        EXPECT_LT(std::stoi(now[1]), std::stoi(was[1]));
    }
}

// ---- Logs under a planner ----

// -P on ZH-L16C, trimix with switches to EAN50 and air: the planner field,
// the nitrogen then helium columns, the gas column, and the oxygen closing
// line, in text and in CSV.
TEST(PlannerLogs, HeliumColumnsGasColumnAndTheOxygenLine)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("trimix.prof", kMetricUnitLine + "x:21/35\n40 3\nx:50\n21 2\nx:21\n6 2\n");
    const std::vector<std::string> replay = {"-m", "zhl16c", "--planner", "-P", "-p", "trimix.prof"};
    // The switch to EAN50 comes before the ascent from 40 m: the sample that
    // ends at 30 m breathed it beyond its limit of 1.4 atm.
    const std::string warning
        = "decosim: warning: --batch: ppO2 reaches 1.98 atm at 30.0 m, above the limit of 1.40 atm\n";
    const std::string log = batch_log(replay, directory.path(), warning);
    const std::vector<std::string> lines = lines_of(log);
    ASSERT_EQ(lines.size(), kLogHeaderLines + 8) << log;
    EXPECT_EQ(lines[0],
              "Model: zhl16c   Sample period: 1.000000 min   Gas: Tx21/35   ppO2 limit: 1.4   Planner: "
              "planner,water-vapour=0.0627,surface-pressure=1.01325,water=1.02,ascent-rate=10,descent-rate=20,"
              "stop-step=3,last-stop=3");
    EXPECT_EQ(lines[2], "Depth\tCompartment pressures (m sea water abs.)");
    EXPECT_EQ(lines[3], "(m)\t" + column_labels('c', 16) + column_labels('h', 16) + "gas");

    const struct {
        std::string depth;
        std::string gas;
    } samples[] = {{"20.0", "Tx21/35"}, {"40.0", "Tx21/35"}, {"40.0", "Tx21/35"}, {"30.0", "EAN50"},
                   {"21.0", "EAN50"},   {"11.0", "Air"},     {"6.0", "Air"}};
    for (std::size_t k = 0; k < std::size(samples); ++k) {
        SCOPED_TRACE(lines[kLogHeaderLines + k]);
        const std::vector<std::string> fields = fields_of(lines[kLogHeaderLines + k]);
        ASSERT_EQ(fields.size(), 34u);
        EXPECT_EQ(fields[0], samples[k].depth);
        EXPECT_EQ(fields[33], samples[k].gas);
        // Helium in the fastest compartment all along (air only washes it
        // out); nitrogen alone in the c columns, above its surface 7.5 m.
        EXPECT_GT(std::stod(fields[17]), 0.5);
        EXPECT_GE(std::stod(fields[1]), 7.5);
        EXPECT_LT(std::stod(fields[1]), 16.0);
    }
    std::smatch exposure;
    ASSERT_TRUE(std::regex_match(lines.back(), exposure, std::regex(R"(Oxygen: CNS (\d+\.\d) %, OTU (\d+\.\d))")))
        << lines.back();
    EXPECT_GT(std::stod(exposure[1]), 0.0);
    EXPECT_GT(std::stod(exposure[2]), 0.0);

    // The CSV: the same columns with their unit, the same figures.
    const std::string csv = batch_log(with(replay, {"--csv"}), directory.path(), warning);
    const std::vector<std::string> rows = lines_of(csv);
    ASSERT_EQ(rows.size(), 9u) << csv;
    std::string header = "Depth (m)";
    for (const char letter : {'c', 'h'})
        for (int k = 1; k <= 16; ++k) {
            char cell[40];
            std::snprintf(cell, sizeof cell, ",%c%02d (m sea water abs.)", letter, k);
            header += cell;
        }
    EXPECT_EQ(rows[0], header + ",gas");
    std::string first = fields_of(lines[kLogHeaderLines])[0];
    for (std::size_t k = 1; k < 34; ++k)
        first += "," + fields_of(lines[kLogHeaderLines])[k];
    EXPECT_EQ(rows[1], first);
    EXPECT_EQ(rows.back(), "Oxygen,CNS " + exposure[1].str() + " %,OTU " + exposure[2].str());
}

// On air every helium column reads 0.0; without a gas chosen (--planner
// alone, no -x) the log has no closing line.
TEST(PlannerLogs, AirHasNoHeliumAndNoGasChosenNoOxygenLine)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("air.prof", kMetricUnitLine + kDiveRecords);
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "CSV" : "text");
        std::vector<std::string> replay = {"-m", "zhl16c", "--planner", "-P", "-p", "air.prof"};
        if (csv)
            replay.push_back("--csv");
        const std::vector<std::string> lines = lines_of(batch_log(replay, directory.path()));
        ASSERT_EQ(lines.size(), (csv ? 1 : kLogHeaderLines) + 31);
        for (std::size_t k = lines.size() - 31; k < lines.size(); ++k) {
            SCOPED_TRACE(lines[k]);
            std::vector<std::string> fields = csv ? std::vector<std::string> {} : fields_of(lines[k]);
            if (csv) {
                std::string cell;
                for (const char c : lines[k] + ",") {
                    if (c == ',') {
                        fields.push_back(cell);
                        cell.clear();
                    } else {
                        cell += c;
                    }
                }
            }
            ASSERT_EQ(fields.size(), 34u);
            EXPECT_EQ(fields[33], "Air");
            for (std::size_t h = 17; h < 33; ++h)
                EXPECT_EQ(fields[h], "0.0") << "h" << h - 16;
        }
    }
}

// At the surface the diver breathes air whatever gas is chosen: the same
// tissues with EAN32 chosen as with air, and the gas column says so.
TEST(PlannerLogs, TheSurfaceIsBreathedOnAir)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const struct {
        const char* name;
        std::string chosen;
        std::string air;
    } cases[] = {
        {"only the surface", "x:32\n0 10\n", "0 10\n"},
        {"a surface interval", "x:32\n10 3\n0 1\n0 20\n", "x:32\n10 3\n0 1\nx:21\n0 20\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        directory.write("chosen.prof", kMetricUnitLine + c.chosen);
        directory.write("air.prof", kMetricUnitLine + c.air);
        const std::vector<std::string> model = {"-m", "zhl16c", "--planner", "-P", "-p"};
        const std::vector<std::string> chosen
            = sample_lines(batch_log(with(model, {"chosen.prof"}), directory.path()));
        const std::vector<std::string> air
            = sample_lines(batch_log(with(model, {"air.prof"}), directory.path()));
        ASSERT_GE(chosen.size(), 10u);
        ASSERT_EQ(air.size(), chosen.size());
        for (std::size_t k = chosen.size() - 10; k < chosen.size(); ++k) {
            ASSERT_EQ(fields_of(chosen[k])[0], "0.0");
            // The same figures before the gas column.
            EXPECT_EQ(chosen[k].substr(0, chosen[k].rfind(' ')), air[k].substr(0, air[k].rfind(' ')))
                << "sample " << k + 1;
            EXPECT_EQ(fields_of(chosen[k]).back(), "Air");
            EXPECT_EQ(fields_of(air[k]).back(), "Air");
        }
    }
}

// Under a planner option -x 32/0 is EAN32 on any model, helium columns or
// not (40 m on EAN32 stays within a limit of 1.6); a hypoxic bottom gas replays with a warning and status 0.
TEST(PlannerLogs, NoHeliumIsNitroxAndAHypoxicGasWarns)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", kMetricUnitLine + kDiveRecords);
    for (const char* model : {"zhl16a", "zhl16c"}) {
        SCOPED_TRACE(model);
        const std::vector<std::string> replay = {"-m", model, "--planner", "-P", "-p", "dive.prof"};
        EXPECT_EQ(batch_log(with(replay, {"-x", "32/0:1.6"}), directory.path()),
                  batch_log(with(replay, {"-x", "32:1.6"}), directory.path()));
    }
    const std::string log = batch_log({"-m", "zhl16c", "--planner", "-x", "15/55", "-p", "dive.prof"}, directory.path(),
                                      "decosim: warning: --batch: Tx15/55 is hypoxic: ppO2 0.15 atm at the surface, "
                                      "below 0.16 atm\n");
    EXPECT_FALSE(sample_lines(log).empty());
}

// ---- Refusals ----

// A profile's bad c: or x: line is refused before anything is written: status
// 1, the message, the log left as it was.
TEST(ConventionLines, BadLinesAreRefusedAndNoFileIsTouched)
{
    const struct {
        const char* name;
        std::string model;
        std::string profile;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"no such convention",
         "zhl16c",
         "u:m:0.3048\nc:planner\nc:bogus=3\n40 20\n",
         {},
         "decosim: in.prof:3: c: line: no such convention: bogus=3\n"},
        {"a value after planner",
         "zhl16c",
         "c:planner=3\n40 20\n",
         {},
         "decosim: in.prof:1: c: line: no such convention: planner=3\n"},
        {"a short option",
         "zhl16c",
         "c:planner\nc:x=32\n40 20\n",
         {},
         "decosim: in.prof:2: c: line: no such convention: x=32\n"},
        {"an empty line", "zhl16c", "c:\n40 20\n", {}, "decosim: in.prof:1: c: line: no such convention: \n"},
        {"no value", "zhl16c", "c:gas\n40 20\n", {}, "decosim: in.prof: c: lines: --gas needs a value\n"},
        {"an ascent rate of 0 m a minute",
         "zhl16c",
         "u:m:0.3048\nc:planner\nc:ascent-rate=0\n40 20\n",
         {},
         "decosim: in.prof: c: lines: --ascent-rate 0: the rate must be a number of m a minute from 0.1 to 1000\n"},
        {"water vapour beyond its range",
         "zhl16c",
         "c:water-vapour=5\n40 20\n",
         {"--planner"},
         "decosim: in.prof: c: lines: --water-vapour 5: the water vapour must be a number of bar from 0 to 0.1\n"},
        {"a gas beyond its operating depth",
         "zhl16c",
         "u:m:0.3048\nc:planner\nc:gas=50@90\n40 20\n",
         {},
         "decosim: in.prof: c: lines: --gas 50@90: the switch depth 90 m is deeper than the gas's maximum "
         "operating depth, 22.2853 m at ppO2 1.6\n"},
        {"helium without a planner option",
         "zhl16c",
         "x:21/35\n40 20\n",
         {},
         "decosim: in.prof: x: line: a gas with helium or less than 21 % oxygen (Tx21/35) works only with a "
         "planner option such as --planner\n"},
        {"hypoxic without a planner option",
         "zhl16c",
         "x:18/0\n40 20\n",
         {},
         "decosim: in.prof: x: line: a gas with helium or less than 21 % oxygen (EAN18) works only with a "
         "planner option such as --planner\n"},
        // The gas is the x: line's, whichever gave the planner option.
        {"helium on a model without helium columns, c: lines",
         "zhl16a",
         "c:planner\nx:21/35\n40 20\n",
         {},
         "decosim: in.prof: x: line: Tx21/35 has helium, and the model zhl16a has no helium columns (columns: "
         "half-time a b he-half-time he-a he-b)\n"},
        {"helium on a model without helium columns, --planner",
         "zhl16a",
         "x:21/35\n40 20\n",
         {"--planner"},
         "decosim: in.prof: x: line: Tx21/35 has helium, and the model zhl16a has no helium columns (columns: "
         "half-time a b he-half-time he-a he-b)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        directory.write("in.prof", c.profile);
        directory.write("kept.log", "kept\n");
        const CommandResult result
            = run_decosim(with({"-m", c.model, "-p", "in.prof", "--batch", "-l", "kept.log"}, c.options),
                          directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, c.message);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(directory.read("kept.log"), "kept\n");
        EXPECT_EQ(directory.read("in.prof"), c.profile);
    }
}

// A helium x: line in the middle of a profile is refused where the replay
// meets it, naming its line: the log holds the samples before it.
TEST(ConventionLines, HeliumMidProfileIsRefusedWithItsLine)
{
    const struct {
        const char* name;
        std::string model;
        std::string profile;
        std::string note;  // on standard error before the replay begins
        std::string message;
    } cases[] = {
        {"without a planner option", "zhl16c", "40 20\nx:21/35\n10 5\n", "",
         "decosim: in.prof:2: x: line: Tx21/35: a gas with helium or less than 21 % oxygen works only with a "
         "planner option such as --planner\n"},
        {"a model without helium columns", "zhl16a", "c:planner\n40 20\nx:21/35\n10 5\n",
         "decosim: note: depths in feet (-u m for metres)\n",
         "decosim: in.prof:3: x: line: Tx21/35: a gas with helium needs a model with helium columns\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        directory.write("in.prof", c.profile);
        directory.write("before.prof", c.profile.substr(0, c.profile.find("x:")));
        const CommandResult result = run_decosim({"-m", c.model, "-p", "in.prof", "--batch"}, directory.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, c.note + c.message);
        EXPECT_EQ(result.output, batch_log({"-m", c.model, "-p", "before.prof"}, directory.path(), c.note));
    }
}

// ---- Without a planner ----

// Without a planner option or c: line the log is today's: no planner field,
// no gas column, no closing line, also with -x and -P.
TEST(PlannerLogs, WithoutAPlannerTheLogHasNoneOfIt)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", kMetricUnitLine + "x:25\n" + kDiveRecords);
    const std::string log = batch_log({"-m", "zhl16c", "-P", "-p", "dive.prof"}, directory.path());
    const std::vector<std::string> lines = lines_of(log);
    ASSERT_EQ(lines.size(), kLogHeaderLines + 31) << log;
    EXPECT_EQ(lines[0], "Model: zhl16c   Sample period: 1.000000 min   Gas: EAN25   ppO2 limit: 1.4");
    EXPECT_EQ(lines[3], "(m)\t" + column_labels('c', 16));
    for (std::size_t k = kLogHeaderLines; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        EXPECT_EQ(fields_of(lines[k]).size(), 17u);
    }
    EXPECT_EQ(log.find("Planner"), std::string::npos);
    EXPECT_EQ(log.find("Oxygen"), std::string::npos);
}

}  // namespace
