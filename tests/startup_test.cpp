// Start-up without a terminal: every command line, environment and file below
// ends the program before the screen opens, so it runs with standard input
// from /dev/null and both output streams captured. Each case states the exit
// status and the exact text on standard error; standard output stays empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
const std::string kMissingModel = "You must specify a model with the \"-m\" option\n";
const std::string kUnrecognized = "Unrecognized option\n";
const std::string kMissingArgument = "Missing option argument\n";
const std::string kConflict = "-o option can only be used in interactive mode.\n";

// A valid three-compartment model, and a profile with a valid unit line.
const std::string kSmallModel = "10 60\n20 50\n40 40\n";
const std::string kProfile = "u:m:0.3048\n18.3 10\n";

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
    std::vector<std::string> empty_files_after = {};                    // must exist, empty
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
            return replace_all(replace_all(text, "{dir}", directory.path()), "{source}", DECOSIM_SOURCE_DIR);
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
        for (const std::string& name : c.empty_files_after)
            EXPECT_EQ(read_file(directory.file(name)), std::optional<std::string>("")) << name;
        for (const std::string& name : c.absent_files_after)
            EXPECT_FALSE(std::filesystem::exists(directory.file(name))) << name;
    }
}

TEST(StartUpWithoutTerminal, UsageMissingModelAndOptionErrors)
{
    run_cases({
        {"no arguments: the usage text", {}, 0, kUsage},
        {"a bare word: no model", {"model"}, 0, kMissingModel},
        {"words after a bare word are ignored",
         {"model", "-m", kSmall},
         0,
         kMissingModel,
         {{"small.model", kSmallModel}}},
        {"unknown letter", {"-z"}, 0, kUnrecognized + kMissingModel},
        {"unknown letter grouped with -P", {"-zP"}, 0, kUnrecognized + kMissingModel},
        {"the word --", {"--"}, 0, kUnrecognized + kMissingModel},
        {"a lone -", {"-"}, 0, kUnrecognized + kMissingModel},
        {"-m without its argument", {"-m"}, 0, kMissingArgument + kMissingModel},
        {"-P then -m without its argument", {"-P", "-m"}, 0, kMissingArgument + kMissingModel},
    });
}

TEST(StartUpWithoutTerminal, FilesThatCannotBeOpenedAndTheProfileConflict)
{
    run_cases({
        {"unopenable model", {"-m", "{dir}/absent.model"}, 1, "{dir}/absent.model: No such file or directory\n"},
        {"unopenable model stops the scan",
         {"-m", "{dir}/absent.model", "-z", "-m"},
         1,
         "{dir}/absent.model: No such file or directory\n"},
        {"unopenable profile",
         {"-p", "{dir}/absent.profile", "-m", kSmall},
         1,
         "{dir}/absent.profile: No such file or directory\n",
         {{"small.model", kSmallModel}}},
        {"unopenable log after -o",
         {"-o", "{dir}/out.profile", "-l", "{dir}/no-such-directory/run.log", "-m", kSmall},
         1,
         "{dir}/no-such-directory/run.log: No such file or directory\n",
         {{"small.model", kSmallModel}},
         {},
         {"out.profile"}},
        // -p with -o is refused after the model has been read; the output files
        // named before are left empty.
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
    });
}

TEST(StartUpWithoutTerminal, UnitsAndSamplePeriodThatAreNotPositiveNumbers)
{
    run_cases({
        {"-u without a colon",
         {"-u", "m", "-m", kSmall},
         1,
         "decosim: -u m: expected <name>:<factor>\n",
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
        {"profile unit line without a factor",
         {"-p", "{dir}/dive.profile", "-m", kSmall},
         1,
         "decosim: {dir}/dive.profile:1: the unit line has no factor\n",
         {{"small.model", kSmallModel}, {"dive.profile", "u:m\n60 10\n"}}},
    });
}

// The file and the line of the offending value are named.
TEST(StartUpWithoutTerminal, ModelFilesThatAreNotValid)
{
    run_cases({
        model_case("text where a half-time belongs", "5 104\nabc 88\n", "2: half-time is not a number: \"abc\""),
        model_case("text where an M-value belongs", "5 104\n10 eighty\n", "2: M-value is not a number: \"eighty\""),
        model_case("text after a pair on its line", "5 104 # fast\n10 88\n", "1: half-time is not a number: \"#\""),
        model_case("comment lines are counted", "# fast\n5 104\n  # slow\nabc 88\n",
                   "4: half-time is not a number: \"abc\""),
        model_case("a lone number at the end", "5 104\n10\n", "2: half-time 10 has no M-value"),
        model_case("a lone number before a comment", "5 104\n10\n# end\n", "2: half-time 10 has no M-value"),
        model_case("s: without a number", "s:\n5 104\n", "1: sample-period line \"s:\" without a number"),
        model_case("s: with text", "s: abc\n5 104\n", "1: sample period is not a number: \"abc\""),
        model_case("s: negative", "s:-1\n5 104\n", "1: sample period must not be negative: -1"),
        model_case("s: negative with -s", "s:-1\n5 104\n", "1: sample period must not be negative: -1", {"-s", "2"}),
        model_case("25 pairs", "# too many\n" + pairs(25), "26: more than 24 compartments"),
        model_case("half-time 0", "5 104\n0 88\n", "2: half-time must be positive: 0"),
        model_case("half-time negative", "5 104\n-10 88\n", "2: half-time must be positive: -10"),
        model_case("half-time 0 in a pair split over lines", "5 104\n0\n88\n", "2: half-time must be positive: 0"),
        model_case("M-value 26.07", "5 104\n10 26.07\n", "2: M-value must exceed 26.07 fsw: 26.07"),
        model_case("M-value 26.07 in a pair split over lines", "5 104\n10\n26.07\n",
                   "3: M-value must exceed 26.07 fsw: 26.07"),
        model_case("M-value inf", "5 104\n10 inf\n", "2: M-value is not a finite number: \"inf\""),
        model_case("half-time nan", "5 104\nnan 88\n", "2: half-time is not a finite number: \"nan\""),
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
         "decosim: standard output is not a terminal\n",
         {},
         {},
         {"run.log", "dive.profile"}},
    });
}

}  // namespace
