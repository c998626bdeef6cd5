// The gas, the gradient factors and the slopes as a user meets them: the
// extension row and the marks of the NDL column, the settings that change
// nothing, the recorded profile that replays the gas, and the start-up errors.
//
// Rows of the nine-compartment Workman model on 80x25: extension row 10,
// status lines 11 and 12, prompt 13, depth axis 14 to 24 in steps of 20 ft.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int EXTENSION_ROW = 10;
constexpr int FIELDS_COLUMN = 15;
constexpr int FIELDS_WIDTH = 35;  // columns 15 to 49
constexpr int WARNING_COLUMN = 39;
constexpr int MARK_COLUMN = 3;
const std::string NINE_SLOPES_OF_ONE = "columns: half-time m-value slope\n"
                                       "5 104 1.0\n10 88 1.0\n20 72 1.0\n40 56 1.0\n80 54 1\n"
                                       "120 52 1.0\n160 51 1.0\n200 51 1.0\n240 50 1.0\n";

std::string blanks(int count)
{
    return std::string(static_cast<std::size_t>(count), ' ');
}

// The three fields of the extension row: gas (11 columns), gradient factors
// (13) and warning (11).
std::string fields(const std::string& gas, const std::string& factors, const std::string& warning)
{
    return gas + blanks(11 - static_cast<int>(gas.size())) + factors + blanks(13 - static_cast<int>(factors.size()))
        + warning + blanks(11 - static_cast<int>(warning.size()));
}

// The screen with the extension row and the mark column of the depth axis
// left out, and those two apart.
struct ScreenParts {
    std::string rest;
    std::string extension_row;
    std::string marks;  // column 3 of every axis row
};

ScreenParts screen_parts(const TerminalSession& session)
{
    ScreenParts parts;
    for (int row = 0; row < session.rows(); ++row) {
        std::string text = session.row_text(row);
        if (row == EXTENSION_ROW) {
            parts.extension_row = text;
            continue;
        }
        if (row >= kAxisTopRow) {
            parts.marks += text[MARK_COLUMN];
            text[MARK_COLUMN] = ' ';
        }
        parts.rest += text + "\n";
    }
    return parts;
}

struct DiveRun {
    std::vector<ScreenParts> screens;  // at every depth prompt
    std::string log;
};

void keep_screen(const TerminalSession& session, DiveRun& run)
{
    run.screens.push_back(screen_parts(session));
}

// 130 ft for 25 minutes, the automatic ascent, 10 minutes at the surface and
// a second dive to 60 ft for 20 minutes, logged to run.log.
void run_reference_dive(std::vector<std::string> arguments, const ScratchDirectory& directory, DiveRun& run)
{
    arguments.insert(arguments.end(), {"-l", "run.log"});
    TerminalSession session(decosim_options(arguments, directory.path()));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    keep_screen(session, run);
    run_leg(session, "130", "25", "Dive: 1  Depth: 130.0 ft  BT: 25 min");
    keep_screen(session, run);
    session.type("d\r");
    ASSERT_TRUE(session.wait_until(
        [&] {
            return session.text_at(kStatusRow2, 15, 4) == "NDL:"
                && session.text_at(kPromptRow, 15, 28) == kDepthPrompt + " ";
        },
        kRunWaitMs))
        << session.screen_dump();
    keep_screen(session, run);
    session.type("0\r10\r");
    ASSERT_TRUE(session.wait_for_text("Sfc Int: 10 min", kRunWaitMs)) << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    keep_screen(session, run);
    run_leg(session, "60", "20", "Dive: 2  Depth: 60.0 ft  BT: 20 min");
    keep_screen(session, run);
    ASSERT_TRUE(quit(session));
    run.log = directory.read("run.log");
}

// -x 21, -g 100:100 and a model whose slopes are all 1.0 change no result:
// every screen and every logged sample is the same as without them, but for
// the extension row that an option fills and the mark of the 200-ft row,
// where air lies beyond its operating depth at 1.4 atm.
TEST(NeutralSettings, ChangeNoScreenAndNoLogLine)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("ones.model", NINE_SLOPES_OF_ONE);
    DiveRun plain;
    run_reference_dive({"-m", kWorkmanModel}, directory, plain);
    ASSERT_EQ(plain.screens.size(), 5u);
    ASSERT_GT(sample_lines(plain.log).size(), 60u);
    // Without the options the extension row and the mark column stay empty,
    // also while decompression is required (the second screen).
    for (std::size_t k = 0; k < plain.screens.size(); ++k) {
        EXPECT_EQ(plain.screens[k].extension_row, blanks(80)) << "screen " << k;
        EXPECT_EQ(plain.screens[k].marks, blanks(11)) << "screen " << k;
    }
    EXPECT_NE(plain.screens[1].rest.find("Ceiling:"), std::string::npos) << plain.screens[1].rest;

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string extension_row;  // columns 15 to 49
        std::string marks;
    } variants[] = {
        {"-x 21", {"-m", kWorkmanModel, "-x", "21"}, fields("Air", "", ""), blanks(10) + "!"},
        {"-g 100:100", {"-m", kWorkmanModel, "-g", "100:100"}, fields("", "GF 100/100", ""), blanks(11)},
        {"-x 21:1.6 -g 100:100",
         {"-m", kWorkmanModel, "-x21:1.6", "-g100:100"},
         fields("Air", "GF 100/100", ""),
         blanks(11)},
        {"slopes of 1.0", {"-m", "ones.model"}, blanks(FIELDS_WIDTH), blanks(11)},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        DiveRun run;
        run_reference_dive(variant.arguments, directory, run);
        ASSERT_EQ(run.screens.size(), plain.screens.size());
        for (std::size_t k = 0; k < run.screens.size(); ++k) {
            SCOPED_TRACE("screen " + std::to_string(k));
            EXPECT_EQ(run.screens[k].rest, plain.screens[k].rest);
            EXPECT_EQ(run.screens[k].extension_row.substr(FIELDS_COLUMN, FIELDS_WIDTH), variant.extension_row);
            EXPECT_EQ(run.screens[k].marks, variant.marks);
        }
        EXPECT_EQ(sample_lines(run.log), sample_lines(plain.log));
    }
}

TEST(ExtensionRow, GasFactorsAndOxygenWarning)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-x", "32", "-g", "30:85"}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    EXPECT_EQ(session.row_text(EXTENSION_ROW), blanks(15) + fields("EAN32", "GF 30/85", "") + blanks(30));
    // EAN32 may go to 111.4 ft at 1.4 atm: the axis rows of 120 ft and deeper
    // (rows 20 to 24) carry the mark, in reverse video.
    for (int row = kAxisTopRow; row < 25; ++row) {
        const bool beyond = row >= kAxisTopRow + 6;
        EXPECT_EQ(session.text_at(row, MARK_COLUMN, 1), beyond ? "!" : " ") << "row " << row;
        EXPECT_EQ(session.attributes_at(row, MARK_COLUMN).reverse, beyond) << "row " << row;
    }

    // At 120 ft: (153 / 33) x 0.32 = 1.48 atm.
    run_leg(session, "120", "2", "Dive: 1  Depth: 120.0 ft  BT: 2 min");
    EXPECT_EQ(session.text_at(EXTENSION_ROW, FIELDS_COLUMN, FIELDS_WIDTH), fields("EAN32", "GF 30/85", "ppO2 1.48"))
        << session.screen_dump();
    for (int column = WARNING_COLUMN; column < WARNING_COLUMN + 9; ++column)
        EXPECT_TRUE(session.attributes_at(EXTENSION_ROW, column).reverse) << "column " << column;
    EXPECT_FALSE(session.attributes_at(EXTENSION_ROW, WARNING_COLUMN + 9).reverse);
    EXPECT_FALSE(session.attributes_at(EXTENSION_ROW, FIELDS_COLUMN).reverse);

    run_leg(session, "100", "1", "Dive: 1  Depth: 100.0 ft  BT: 3 min");
    EXPECT_EQ(session.text_at(EXTENSION_ROW, FIELDS_COLUMN, FIELDS_WIDTH), fields("EAN32", "GF 30/85", ""))
        << session.screen_dump();
    EXPECT_FALSE(session.attributes_at(EXTENSION_ROW, WARNING_COLUMN).reverse);
    ASSERT_TRUE(quit(session));
}

TEST(ExtensionRow, FactorsAloneMarkNoDepth)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel, "-g", "30:85"}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    EXPECT_EQ(session.row_text(EXTENSION_ROW), blanks(15) + fields("", "GF 30/85", "") + blanks(30));
    for (int row = kAxisTopRow; row < 25; ++row)
        EXPECT_EQ(session.text_at(row, MARK_COLUMN, 1), " ") << "row " << row;
    // HIGH 85 shortens the limits: at 100 ft compartment 1 reaches
    // 33 + 0.85 x 71 = 93.35 fsw after 13.8 minutes, where it reached its
    // M-value of 104 fsw after 31 and compartment 2 led with 22.
    EXPECT_EQ(session.text_at(kAxisTopRow + 5, 0, 3), " 13") << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// The status lines of the Workman model with its published slopes after
// 130 ft for 25 minutes (the figures of the closing table of docs/models.md).
TEST(ExtensionRow, StatusLinesFollowTheSlopesTheGasAndTheFactors)
{
    const std::string model = kModelsDirectory + "usn-workman-1965-slopes.model";
    const struct {
        std::vector<std::string> options;
        const char* limit_line;
    } cases[] = {
        {{}, "Ceiling: 15.0 ft Time to surface: 14 min"},
        {{"-x", "32"}, "Ceiling: 5.0 ft Time to surface: 2 min"},
        {{"-g", "30:85"}, "Ceiling: 48.0 ft Time to surface: 26 min"},
        {{"-x", "32", "-g", "30:85"}, "Ceiling: 28.0 ft Time to surface: 9 min"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"-m", model};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.limit_line);
        TerminalSession session(decosim_options(arguments));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        run_leg(session, "130", "25", "Dive: 1  Depth: 130.0 ft  BT: 25 min");
        EXPECT_EQ(session.text_at(kStatusRow2, 15, 65), padded(c.limit_line, 15)) << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
}

// A dive recorded with -x and -g replays with its gas and factors without
// retyping them, and its lines win over the command line.
TEST(RecordedSettings, ReplayUsesTheRecordedGasAndFactors)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(decosim_options({"-m", kWorkmanModel, "-x", "32:1.5", "-g", "30:85", "-o",
                                                 "dive.profile", "-l", "typed.log"},
                                                directory.path()));
        ASSERT_TRUE(type_legs(session, {{"120", "20"}, {"40", "5"}, {"15", "10"}}));
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(directory.read("dive.profile"), "u:ft:1.0000\nx:32:1.5\ng:30:85\n120.0 20\n40.0 5\n15.0 10\n");
    const std::string typed = directory.read("typed.log");
    EXPECT_EQ(lines_of(typed)[0],
              "Model: " + kWorkmanModel.substr(0, 31)
                  + "   Sample period: 1.000000 min   Gas: EAN32   ppO2 limit: 1.5   GF: 30/85");

    for (const std::vector<std::string>& extra : {std::vector<std::string> {}, {"-x", "36", "-g", "50:50"}}) {
        SCOPED_TRACE(extra.empty() ? "no options" : "other options");
        std::vector<std::string> arguments = {"-m", kWorkmanModel, "-p", "dive.profile", "-l", "replay.log"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        TerminalSession session(decosim_options(arguments, directory.path()));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0) << session.screen_dump();
        EXPECT_EQ(directory.read("replay.log"), typed);
    }

    // The log of a nitrox dive still draws.
    const CommandResult plot = run_command(
        {DECOSIM_SOURCE_DIR "/tools/decosim-plot", directory.file("replay.log"), "-o", directory.file("replay.png")});
    EXPECT_EQ(plot.status, 0) << plot.error_output;
    EXPECT_TRUE(read_file(directory.file("replay.png")).has_value());
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(SettingsAtStartUp, BadSettingsAreRefusedBeforeTheScreenOpens)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;  // {dir} stands for the scratch directory
    } cases[] = {
        {"-x below air",
         {"-x", "20", "-m", "{model}"},
         "decosim: -x 20: the oxygen percentage must be from 21 to 100\n"},
        {"-x limit too high",
         {"-x32:1.7", "-m", "{model}"},
         "decosim: -x 32:1.7: the ppO2 limit must be from 1.0 to 1.6\n"},
        {"-x not a number",
         {"-m", "{model}", "-x", "EAN32"},
         "decosim: -x EAN32: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        {"-g high below low",
         {"-g", "85:30", "-m", "{model}"},
         "decosim: -g 85:30: the factors must be percentages with 1 <= LOW <= HIGH <= 100\n"},
        {"-g one number", {"-g", "30", "-m", "{model}"}, "decosim: -g 30: expected LOW:HIGH\n"},
        {"a profile's x: line",
         {"-m", "{model}", "-p", "{dir}/bad.profile"},
         "decosim: {dir}/bad.profile:2: x: line: the oxygen percentage must be from 21 to 100\n"},
        {"a model's columns line",
         {"-m", "{dir}/bad.model"},
         "decosim: {dir}/bad.model:2: expected \"columns: half-time m-value\" or \"columns: half-time m-value "
         "slope\"\n"},
        {"a model's missing slope",
         {"-m", "{dir}/short.model"},
         "decosim: {dir}/short.model:3: half-time 10 has no slope\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        directory.write("bad.profile", "u:ft:1.0000\nx:18\n60 10\n");
        directory.write("bad.model", "# slopes\ncolumns: half-time slope\n5 1.8\n");
        directory.write("short.model", "columns: half-time m-value slope\n5 104 1.8\n10 88\n");
        std::vector<std::string> words = {DECOSIM_BINARY};
        for (const std::string& argument : c.arguments)
            words.push_back(replace_all(replace_all(argument, "{dir}", directory.path()), "{model}", kWorkmanModel));
        const CommandResult result = run_command(words, {}, {"LINES", "COLUMNS", "WIDTH"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, replace_all(c.error, "{dir}", directory.path()));
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
