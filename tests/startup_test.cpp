// Start-up without a terminal: every command line, environment and file below
// ends the program before the screen opens, so it runs with standard input
// from /dev/null and both output streams captured. Each case states the exit
// status and the exact text on standard error; standard output stays empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const std::string kUsage = "Valid options are:\n"
                           " -m<fname>        Model file.  REQUIRED.\n"
                           " -p<fname>        Input profile filename\n"
                           " -o<fname>        Output filename for dive profile\n"
                           " -l<fname>        Output logfile filename.  logfile is depth and N2 vs time.\n"
                           " -s<float>        Sample period (in minutes)\n"
                           " -u<name>:<float> Depth units.  (new-unit)*<float> = 1 ft\n"
                           " -P               Display compartments as (units)SWA\n";
// The lines --help adds to the usage text.
const std::string kAddedHelpLines
    = " -x<pct>[:<max>]  Nitrox: oxygen percent (21 to 100), ppO2 limit (1.0 to 1.6, default 1.4)\n"
      " -g<low>:<high>   Gradient factors in percent, 1 <= low <= high <= 100\n"
      " -um | -uft       Depth units metres or feet, no factor needed\n"
      " -r<float>        Pace: at most <float> samples a second (keys: space, +, -)\n"
      " -w               Keep the last screen of a replay until a key is pressed\n"
      " -O<fname>        Output filename for the dive as simulated (replayable)\n"
      " --help           Print this text and exit\n"
      " --version        Print the version and exit\n"
      " --plan <d:m,...> Print the dive of these legs (depth:minutes) and its automatic ascent\n"
      " --ndl-table      Print the NDL by depth; FROM:TO:STEP may follow (default 10:190:10 ft)\n"
      " --batch          Replay -p without a terminal into the -l log (-l - or no -l: standard output)\n"
      " --csv            Print --plan, --ndl-table, --batch or --list-models as CSV\n"
      " --readouts       GF99, surface GF: --plan rows, last log columns, the screen (key g)\n"
      " --surface-interval <min> Between two --plan options: a day of dives (1 to 10080 min)\n"
      " --contingency [<d>:<m>] With --plan: the plan with each --gas lost, the last leg d deeper,\n"
      "                  m min longer, both, and an abort at half of it (default 5:5 in m, 15:5 in ft)\n"
      " --list-models    List the models that -m finds by name\n"
      " --planner        Screen, --batch, --plan, --ndl-table as divers' planners (10, 20 m/min, 3 m stops)\n"
      " --water-vapour <bar>                        Water vapour in the lungs (0 to 0.1 bar)\n"
      " --surface-pressure <bar> | --altitude <m>   Surface (0.5 to 1.1 bar; 0 to 6000 m)\n"
      " --water salt|fresh|en13319|<kg/l>           Water density (0.9 to 1.3 kg/l)\n"
      " --ascent-rate <r>, --descent-rate <r>       Travel rates, display units a minute\n"
      "                                             ascent by depth: 9,3@6 (9, then 3 from 6 up)\n"
      " --stop-step <d>, --last-stop <d>            Stop grid and last stop, display units\n"
      " -x<o2>/<he>[:<max>]                         With a planner option: trimix (-x 18/45); -x 18 is 18/0\n"
      " --gas <o2>[/<he>][@<d>]                     With --planner: decompression gas, repeatable (up to 5)\n"
      " --deco-ppo2 <max>                           ppO2 limit of the --gas gases (default 1.6)\n"
      " --end-limit <d>                             END warning limit (1 to 100 m, 3 to 330 ft; default 30 m, 100 ft)\n"
      " --density-limit <g/l>                       Gas density warning limit (1 to 10 g/l, default 5.2)\n"
      " --end-o2 yes|no                             Oxygen counts as narcotic in the END (default yes)\n"
      " --safety-stop <min>@<d>                     A safety stop on an ascent that needs none (e.g. 3@5)\n"
      " --switch-stop <min>                         A row where the gas changes, stayed <min> (0 to 10)\n"
      " --vpm-b <0-4>                               The VPM-B bubble model (Baker), conservatism 0 to 4, in every\n"
      "                                             mode; a model of 16 compartments with helium (zhl16b)\n"
      " --cylinder <l>:<bar>                        With a planner option: a cylinder per gas, bottom\n"
      "                                             gas first (repeat it; - for none; or <cuft>cuft@<psi>psi:<psi>psi)\n"
      " --sac <l>[:<deco>]                          Litres a minute at the surface (default 20:17; or <cuft>cuft)\n"
      " --min-gas <factor>:<min>                    Minimum gas: SAC factor, problem-solving minutes (default 4:4)\n"
      " --turn halves|thirds                        Turn pressure of the bottom gas's cylinder (default halves)\n"
      " --real-gas                                  Cylinder pressures with the gas's compressibility\n"
      "                                             (--plan: the plan's gas; screen, --batch: bar left, with -P logged)\n"
      " key x            With a planner option, during a leg: switch to the next gas\n";
const std::string kMissingModel = "decosim: you must specify a model with the \"-m\" option\n";
const std::string kConflict = "decosim: -o option can only be used in interactive mode.\n";

// A valid three-compartment model, and a profile with a valid unit line.
const std::string kSmallModel = "10 60\n20 50\n40 40\n";
const std::string kProfile = "u:m:0.3048\n18.3 10\n";

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

std::string pairs(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i * 5) + " " + std::to_string(60 + i) + "\n";
    return text;
}

// In arguments, file contents and expected texts, {dir} stands for the
// scratch directory and {source} for the source tree.
struct StartUpCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
    std::vector<std::pair<std::string, std::string>> files = {};        // written before the run
    std::vector<std::pair<std::string, std::string>> environment = {};  // set in the child
    std::vector<std::string> absent_files_after = {};                   // must not exist
};

const std::string kSmall = "{dir}/small.model";
const std::string kBad = "{dir}/bad.model";
const std::string kWorkman = "{source}/models/usn-workman-1965.model";

// A case whose model file holds `contents`; err is the expected message after
// "decosim: <file>:".
StartUpCase model_case(const char* name, const std::string& contents, const std::string& err,
                       std::vector<std::string> extra = {})
{
    std::vector<std::string> arguments = std::move(extra);
    arguments.push_back("-m");
    arguments.push_back(kBad);
    return StartUpCase {name, arguments, 1, "decosim: {dir}/bad.model:" + err + "\n", {{"bad.model", contents}}};
}

void run_cases(const std::vector<StartUpCase>& cases)
{
    for (const StartUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        auto expand = [&](const std::string& text) {
            const std::string base = std::filesystem::path(directory.path()).filename().string();
            return replace_all(replace_all(replace_all(text, "{dir}", directory.path()), "{source}",
                                           DECOSIM_SOURCE_DIR),
                               "{base}", base);
        };
        for (const auto& [name, contents] : c.files)
            directory.write(name, contents);
        // LINES, COLUMNS and WIDTH are removed from the environment, then
        // c.environment is applied.
        std::vector<std::string> words {DECOSIM_BINARY};
        for (const std::string& argument : c.arguments)
            words.push_back(expand(argument));

        const CommandResult result = run_command(words, c.environment, {"LINES", "COLUMNS", "WIDTH"});

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error_output, expand(c.err));
        EXPECT_EQ(result.output, "");
        for (const std::string& name : c.absent_files_after)
            EXPECT_FALSE(std::filesystem::exists(directory.file(name))) << name;
        // Every run here is refused before it starts: no file it was given
        // may have changed.
        for (const auto& [name, contents] : c.files)
            EXPECT_EQ(directory.read(name), contents) << name;
    }
}

std::string unrecognized(const std::string& option)
{
    return "decosim: unrecognized option '" + option + "'\n";
}

TEST(StartUpWithoutTerminal, UsageMissingModelAndOptionErrors)
{
    run_cases({
        {"no arguments: the usage text", {}, 0, kUsage},
        {"a bare word: no model", {"model"}, 1, kMissingModel},
        {"words after a bare word are ignored",
         {"model", "-m", kSmall},
         1,
         kMissingModel,
         {{"small.model", kSmallModel}}},
        // An unknown option is refused before anything else happens.
        {"unknown letter", {"-z"}, 1, unrecognized("-z")},
        {"unknown letter with a model and a log",
         {"-m", kSmall, "-z", "-l", "{dir}/run.log"},
         1,
         unrecognized("-z"),
         {{"small.model", kSmallModel}},
         {},
         {"run.log"}},
        {"unknown letter grouped with -P", {"-Pz"}, 1, unrecognized("-z")},
        {"the word --", {"--"}, 1, unrecognized("--")},
        {"a lone -", {"-"}, 1, unrecognized("-")},
        {"a long option that is not known", {"--hlp"}, 1, unrecognized("--hlp") + "decosim: did you mean --help?\n"},
        {"an unknown letter holding an escape", {"-\x1b"}, 1, unrecognized("-\\x1b")},
        {"-m without its argument", {"-m"}, 1, "decosim: missing option argument for '-m'\n"},
        {"-P then -l without its argument", {"-P", "-l"}, 1, "decosim: missing option argument for '-l'\n"},
    });
}

TEST(StartUpWithoutTerminal, FilesThatCannotBeOpenedAndTheProfileConflict)
{
    run_cases({
        {"unopenable model",
         {"-m", "{dir}/absent.model"},
         1,
         "decosim: model (-m) {dir}/absent.model: No such file or directory\n"},
        {"unopenable model stops the scan",
         {"-m", "{dir}/absent.model", "-z", "-m"},
         1,
         "decosim: model (-m) {dir}/absent.model: No such file or directory\n"},
        {"unopenable profile",
         {"-p", "{dir}/absent.profile", "-m", kSmall},
         1,
         "decosim: profile (-p) {dir}/absent.profile: No such file or directory\n",
         {{"small.model", kSmallModel}}},
        {"unopenable log after -o",
         {"-o", "{dir}/out.profile", "-l", "{dir}/no-such-directory/run.log", "-m", kSmall},
         1,
         "decosim: log (-l) {dir}/no-such-directory/run.log: No such file or directory\n",
         {{"small.model", kSmallModel}},
         {},
         {"out.profile"}},
        {"unopenable log after an existing profile: the profile is left as it was",
         {"-o", "{dir}/old.profile", "-l", "{dir}/no-such-directory/run.log", "-m", kSmall},
         1,
         "decosim: log (-l) {dir}/no-such-directory/run.log: No such file or directory\n",
         {{"small.model", kSmallModel}, {"old.profile", "60.0 10\n"}}},
        // -p with -o is refused after the model has been read; the output files
        // are neither created nor emptied.
        {"-p with -o",
         {"-p", "{dir}/dive.profile", "-o", "{dir}/out.profile", "-l", "{dir}/run.log", "-m", kSmall},
         1,
         kConflict,
         {{"small.model", kSmallModel}, {"dive.profile", kProfile}},
         {},
         {"out.profile", "run.log"}},
        {"-p with -o and a bad model: the model is read first",
         {"-p", "{dir}/dive.profile", "-o", "{dir}/out.profile", "-m", kBad},
         1,
         "decosim: {dir}/bad.model:2: half-time must be positive: 0\n",
         {{"bad.model", "5 104\n0 88\n"}, {"dive.profile", kProfile}},
         {},
         {"out.profile"}},
        {"-p with -o naming the same file",
         {"-p", "{dir}/dive.profile", "-o", "{dir}/dive.profile", "-m", kSmall},
         1,
         kConflict,
         {{"small.model", kSmallModel}, {"dive.profile", kProfile}}},
        {"existing outputs and a bad model",
         {"-l", "{dir}/old.log", "-o", "{dir}/old.profile", "-m", kBad},
         1,
         "decosim: {dir}/bad.model:2: half-time must be positive: 0\n",
         {{"bad.model", "5 104\n0 88\n"}, {"old.log", "an earlier log\n"}, {"old.profile", "60.0 10\n"}}},
        {"existing outputs and -s -1",
         {"-l", "{dir}/old.log", "-o", "{dir}/old.profile", "-s", "-1", "-m", kSmall},
         1,
         "decosim: -s -1: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}, {"old.log", "an earlier log\n"}, {"old.profile", "60.0 10\n"}}},
        // Refused for want of a terminal once the outputs are open: the new
        // one is removed, the existing one left as it was.
        {"no terminal with a new and an existing output",
         {"-l", "{dir}/new.log", "-o", "{dir}/old.profile", "-m", kSmall},
         1,
         "decosim: standard output is not a terminal (for plans without a screen use --plan or --batch)\n",
         {{"small.model", kSmallModel}, {"old.profile", "60.0 10\n"}},
         {},
         {"new.log"}},
        // Directories are neither a model nor a profile.
        {"a directory as the model", {"-m", "{dir}"}, 1, "decosim: model (-m) {dir}: Is a directory\n"},
        {"a directory as the profile",
         {"-p", "{dir}", "-m", kSmall},
         1,
         "decosim: profile (-p) {dir}: Is a directory\n",
         {{"small.model", kSmallModel}}},
        {"a directory as the log",
         {"-l", "{dir}", "-o", "{dir}/out.profile", "-m", kSmall},
         1,
         "decosim: log (-l) {dir}: Is a directory\n",
         {{"small.model", kSmallModel}},
         {},
         {"out.profile"}},
    });
}

// An output that is the same file as an input or as the other output is
// refused, whatever path leads to it, and nothing is touched.
TEST(StartUpWithoutTerminal, OutputsThatAreAnotherFileOfTheRun)
{
    run_cases({
        {"the model as the log",
         {"-m", kSmall, "-l", "{dir}/./small.model"},
         1,
         "decosim: {dir}/./small.model is both the model and the log\n",
         {{"small.model", kSmallModel}}},
        {"the model as the output profile",
         {"-o", "{dir}/../" + std::string("{base}") + "/small.model", "-m", kSmall},
         1,
         "decosim: {dir}/../{base}/small.model is both the model and the output profile\n",
         {{"small.model", kSmallModel}}},
        {"the replayed profile as the log",
         {"-p", "{dir}/dive.profile", "-l", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile is both the input profile and the log\n",
         {{"small.model", kSmallModel}, {"dive.profile", kProfile}}},
        {"one new file as both outputs",
         {"-o", "{dir}/new", "-l", "{dir}/./new", "-m", kSmall},
         1,
         "decosim: {dir}/./new is both the output profile and the log\n",
         {{"small.model", kSmallModel}},
         {},
         {"new"}},
        {"one existing file as both outputs",
         {"-o", "{dir}/old", "-l", "{dir}/old", "-m", kSmall},
         1,
         "decosim: {dir}/old is both the output profile and the log\n",
         {{"small.model", kSmallModel}, {"old", "kept\n"}}},
    });
}

TEST(StartUpWithoutTerminal, LinkedOutputIsTheSameFile)
{
    ScratchDirectory directory;
    const std::string model = directory.write("small.model", kSmallModel);
    std::filesystem::create_symlink(model, directory.file("symbolic"));
    std::filesystem::create_hard_link(model, directory.file("hard"));
    for (const char* link : {"symbolic", "hard"}) {
        SCOPED_TRACE(link);
        const CommandResult result
            = run_command({DECOSIM_BINARY, "-m", model, "-l", directory.file(link)}, {}, {"LINES", "COLUMNS", "WIDTH"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error_output, "decosim: " + directory.file(link) + " is both the model and the log\n");
        EXPECT_EQ(directory.read("small.model"), kSmallModel);
    }
}

// --help and --version answer on standard output with status 0 and touch no
// file, also one named like a letter of the word ("p" for -l).
TEST(StartUpWithoutTerminal, HelpAndVersion)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        {{"--help"}, kUsage + kAddedHelpLines},
        {{"--version"}, "decosim " DECOSIM_VERSION "\n"},
        {{"-P", "--help", "-z"}, kUsage + kAddedHelpLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ScratchDirectory directory;
        directory.write("p", "precious\n");
        std::vector<std::string> words {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory.path(), DECOSIM_BINARY};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = run_command(words);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.error_output, "");
        EXPECT_EQ(directory.read("p"), "precious\n");
    }
    EXPECT_TRUE(std::regex_match(DECOSIM_VERSION, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)")));
}

TEST(StartUpWithoutTerminal, UnitsAndSamplePeriodThatAreNotPositiveNumbers)
{
    run_cases({
        {"-u with a name other than m or ft and no factor",
         {"-u", "yd", "-m", kSmall},
         1,
         "decosim: -u yd: expected <name>:<factor>, or m or ft alone\n",
         {{"small.model", kSmallModel}}},
        {"-u factor 0",
         {"-u", "m:0", "-m", kSmall},
         1,
         "decosim: -u m:0: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}}},
        {"-u factor -1",
         {"-um:-1", "-m", kSmall},
         1,
         "decosim: -u m:-1: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}}},
        {"-u factor not a number",
         {"-u", "m:abc", "-m", kSmall},
         1,
         "decosim: -u m:abc: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}}},
        {"-u with an empty factor",
         {"-u", "m:", "-m", kSmall},
         1,
         "decosim: -u m:: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}}},
        {"-u factor with trailing text",
         {"-u", "m:1abc", "-m", kSmall},
         1,
         "decosim: -u m:1abc: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}}},
        {"-u factor above 1e6",
         {"-u", "m:2000000", "-m", kSmall},
         1,
         "decosim: -u m:2000000: the unit factor must not exceed 1000000\n",
         {{"small.model", kSmallModel}}},
        {"-s text",
         {"-s", "abc", "-m", kSmall},
         1,
         "decosim: -s abc: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s empty",
         {"-s", "", "-m", kSmall},
         1,
         "decosim: -s : the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s with trailing text",
         {"-s1abc", "-m", kSmall},
         1,
         "decosim: -s 1abc: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s that rounds to 0",
         {"-s", "0.00000000000000000000000000000000000000000000000001", "-m", kSmall},
         1,
         "decosim: -s 0.00000000000000000000000000000000000000000000000001: the sample period rounds to 0 minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s above 1000 minutes",
         {"-s", "1000.5", "-m", kSmall},
         1,
         "decosim: -s 1000.5: the sample period must not exceed 1000 minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s holding escapes is quoted",
         {"-s", "\x1b]0;title\x07", "-m", kSmall},
         1,
         "decosim: -s \\x1b]0;title\\x07: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s -1",
         {"-s", "-1", "-m", kSmall},
         1,
         "decosim: -s -1: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        {"-s nan",
         {"-snan", "-m", kSmall},
         1,
         "decosim: -s nan: the sample period must be a positive number of minutes\n",
         {{"small.model", kSmallModel}}},
        // The unit line of a replayed profile must carry a positive factor.
        {"profile unit factor 0",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m:0\n60 10\n"}}},
        {"profile unit factor negative, -u valid",
         {"-u", "m:0.3048", "-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit factor must be a positive number\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m:-0.3048\n60 10\n"}}},
        {"profile unit factor above 1e6",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit factor must not exceed 1000000\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m:1e7\n60 10\n"}}},
        {"profile beginning with u but no unit line",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: expected a unit line u:<name>:<factor>\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u60 10\n"}}},
        {"profile unit line without a factor",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit line has no factor\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m\n60 10\n"}}},
        // The name never runs into the next line, whose colon is no factor.
        {"profile unit line without a factor before a setting line",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit line has no factor\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m\nx:32\n60 10\n"}}},
    });
}

// A faulty model file ends the start-up with its file, line and reason: one
// file for each kind of fault (every reason the loader gives is pinned in the
// loader's own tests).
TEST(StartUpWithoutTerminal, ModelFilesThatAreNotValid)
{
    run_cases({
        model_case("text where a half-time belongs, after comment lines", "# fast\n5 104\n  # slow\nabc 88\n",
                   "4: half-time is not a number: \"abc\""),
        model_case("a lone number at the end", "5 104\n10\n", "2: half-time 10 has no M-value"),
        model_case("an M-value out of range on its own line", "5 104\n10\n26.07\n",
                   "3: M-value must exceed 26.07 fsw: 26.07"),
        model_case("a negative period line, with -s", "s:-1\n5 104\n", "1: sample period must not be negative: -1",
                   {"-s", "2"}),
        model_case("25 pairs", "# too many\n" + pairs(25), "26: more than 24 compartments"),
        {"an endless stream of NUL bytes",
         {"-m", "/dev/zero"},
         1,
         "decosim: /dev/zero:1: half-time is not a number: \"" + repeated("\\x00", 20) + "...\"\n"},
    });
}

// 9 compartments need LINES of at least 9 + 5.
TEST(StartUpWithoutTerminal, LinesLeavingNoRowForTheDepthAxis)
{
    const std::string message
        = " leaves no row for the depth axis of a 9-compartment model; set LINES to at least 14\n";
    run_cases({
        {"LINES not a number", {"-m", kWorkman}, 1, "decosim: LINES=0" + message, {}, {{"LINES", "abc"}}},
        {"LINES 13 with 9 compartments", {"-m", kWorkman}, 1, "decosim: LINES=13" + message, {}, {{"LINES", "13"}}},
    });
}

// Everything else valid, the run cannot start without a terminal to show the
// screen on: nothing is written into the output files.
TEST(StartUpWithoutTerminal, ValidRunWithoutATerminal)
{
    run_cases({
        {"a valid run",
         {"-m", kWorkman, "-l", "{dir}/run.log", "-o", "{dir}/dive.profile"},
         1,
         "decosim: standard output is not a terminal (for plans without a screen use --plan or --batch)\n",
         {},
         {},
         {"run.log", "dive.profile"}},
    });
}

}  // namespace
