// The messages of start-up point the way on: each begins with the program's
// name, a file that cannot be opened is named by its role and option, an
// unknown long option and a long option given with one dash name the option
// meant, a gas option's refusal shows the forms it takes, and a replayed
// profile that is another program's dive log is pointed to decosim-import,
// whether --batch or the screen replays it.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/long_options.h"
#include "driver/options_help.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(StartUpMessages, NameTheFileTheOptionAndTheWayOn)
{
    const std::string& model = kWorkmanModel;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // "{dir}" is the scratch directory
        std::string message;                 // the whole of standard error; status 1
    };
    const Case cases[] = {
        // A file that cannot be opened, by its role; a word that spells a
        // long option with one dash is pointed to it.
        {"-planner",
         {"-m", model, "-planner"},
         "decosim: profile (-p) lanner: No such file or directory\ndecosim: did you mean --planner?\n"},
        {"-plan",
         {"-m", model, "-plan", "60:20"},
         "decosim: profile (-p) lan: No such file or directory\ndecosim: did you mean --plan?\n"},
        {"a profile that is only missing",
         {"-m", model, "-p{dir}/absent"},
         "decosim: profile (-p) {dir}/absent: No such file or directory\n"},
        {"a model",
         {"-m", "{dir}/absent.model", "--plan", "60:20"},
         "decosim: model (-m) {dir}/absent.model: No such file or directory\n"},
        {"a log of --batch",
         {"-m", model, "-p", "{dir}/dive.profile", "-l", "{dir}/no/run.log", "--batch"},
         "decosim: log (-l) {dir}/no/run.log: No such file or directory\n"},
        {"an output profile",
         {"-m", model, "-o", "{dir}/no/out.profile"},
         "decosim: output profile (-o) {dir}/no/out.profile: No such file or directory\n"},
        {"a recording",
         {"-m", model, "-O", "{dir}/no/out.profile"},
         "decosim: recording (-O) {dir}/no/out.profile: No such file or directory\n"},
        {"a directory as the profile",
         {"-m", model, "-p", "{dir}", "--batch"},
         "decosim: profile (-p) {dir}: Is a directory\n"},
        // One dash before other long options: the option letter's own error,
        // then the option meant.
        {"-stop-step",
         {"-m", model, "-stop-step", "3"},
         "decosim: -s top-step: the sample period must be a positive number of minutes\n"
         "decosim: did you mean --stop-step?\n"},
        {"-gas=50", {"-m", model, "-gas=50"}, "decosim: -g as=50: expected LOW:HIGH\ndecosim: did you mean --gas?\n"},
        {"-version", {"-version"}, "decosim: unrecognized option '-v'\ndecosim: did you mean --version?\n"},
        {"-water",
         {"-m", model, "-water", "fresh"},
         "decosim: unrecognized option '-a'\ndecosim: did you mean --water?\n"},
        // An unknown long option: the nearest known one within two edits.
        {"a swap",
         {"-m", model, "--ndl-tabel"},
         "decosim: unrecognized option '--ndl-tabel'\ndecosim: did you mean --ndl-table?\n"},
        {"a swap, with a value",
         {"-m", model, "--ndl-tabel=10:30:10"},
         "decosim: unrecognized option '--ndl-tabel=10:30:10'\ndecosim: did you mean --ndl-table?\n"},
        {"the nearer of two",
         {"-m", model, "--planer"},
         "decosim: unrecognized option '--planer'\ndecosim: did you mean --planner?\n"},
        {"a letter left out",
         {"-m", model, "--surface-presure", "1"},
         "decosim: unrecognized option '--surface-presure'\ndecosim: did you mean --surface-pressure?\n"},
        {"two edits",
         {"-m", model, "--deco-po"},
         "decosim: unrecognized option '--deco-po'\ndecosim: did you mean --deco-ppo2?\n"},
        {"three edits",
         {"-m", model, "--dec-po"},
         "decosim: unrecognized option '--dec-po'\ndecosim: see decosim --help\n"},
        {"nothing near",
         {"-m", model, "--frobnicate"},
         "decosim: unrecognized option '--frobnicate'\ndecosim: see decosim --help\n"},
        // The forms each gas option takes.
        {"--gas O2",
         {"-m", model, "--planner", "--gas", "O2", "--plan", "60:20"},
         "decosim: --gas O2: expected OXYGEN[/HELIUM][@DEPTH]\n"},
        {"--gas with a bad helium",
         {"-m", model, "--planner", "--gas", "21/x", "--plan", "60:20"},
         "decosim: --gas 21/x: expected OXYGEN[/HELIUM][@DEPTH]\n"},
        {"-x O2",
         {"-m", model, "-x", "O2", "--plan", "60:20"},
         "decosim: -x O2: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        {"-x with a bad helium",
         {"-m", model, "-x", "21/", "--plan", "60:20"},
         "decosim: -x 21/: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        {"an x: line",
         {"-m", model, "-p", "{dir}/gas.profile", "--batch"},
         "decosim: {dir}/gas.profile:2: x: line: expected PERCENT[:LIMIT] or OXYGEN/HELIUM[:LIMIT]\n"},
        // Profiles read decimal minutes and take no comments.
        {"a comment after a record",
         {"-m", model, "-p", "{dir}/comment.profile", "--batch", "-l", "{dir}/run.log"},
         "decosim: {dir}/comment.profile:2: expected a depth and minutes (profiles take no comments)\n"},
        {"a comment line under a planner",
         {"-m", model, "-p", "{dir}/hash.profile", "--batch", "--planner", "-u", "m", "-l", "{dir}/run.log"},
         "decosim: {dir}/hash.profile:1: expected a depth and minutes (profiles take no comments)\n"},
        // A dive computer's log refused at start-up, before the screen would
        // open, is pointed to the importer as a replay's is.
        {"a CSV refused for its unit line",
         {"-m", model, "-p", "{dir}/units.csv"},
         "decosim: {dir}/units.csv:1: expected a unit line u:<name>:<factor>\n"
         "decosim: {dir}/units.csv looks like CSV: convert it with decosim-import first\n"},
        // The other start-up messages begin with the program's name.
        {"-o with a mode",
         {"-m", model, "-o", "{dir}/out.profile", "--plan", "60:20"},
         "decosim: -o option can only be used in interactive mode.\n"},
        {"-O with a replay",
         {"-m", model, "-p", "{dir}/dive.profile", "-O", "{dir}/out.profile"},
         "decosim: -O option can only be used in interactive mode.\n"},
        {"no model", {"--plan", "60:20"}, "decosim: you must specify a model with the \"-m\" option\n"},
        {"no terminal",
         {"-m", model},
         "decosim: standard output is not a terminal (for plans without a screen use --plan or --batch)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("dive.profile", "60 2.5\n0 1\n");
        directory.write("gas.profile", "60 10\nx:EAN\n");
        directory.write("comment.profile", "60 10\n60 2.5 # the bottom\n");
        directory.write("hash.profile", "# a dive\n18 20\n");
        directory.write("units.csv", "utc,depth\n0,3\n");
        std::vector<std::string> arguments;
        for (const std::string& word : c.arguments)
            arguments.push_back(replace_all(word, "{dir}", directory.path()));
        const CommandResult result = run_decosim(arguments, directory.path());
        EXPECT_EQ(result.error_output, replace_all(c.message, "{dir}", directory.path()));
        EXPECT_EQ(result.status, 1);
    }
}

// Decimal minutes are read wherever a profile is: without and with a
// planner's conventions, so the message names minutes, not whole minutes.
TEST(StartUpMessages, ProfilesReadDecimalMinutesWithAndWithoutAPlanner)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "60 2.5\n0 1\n");
    for (const std::vector<std::string>& more : {std::vector<std::string> {}, {"--planner"}}) {
        const CommandResult result
            = run_decosim(with({"-m", kWorkmanModel, "-p", "dive.profile", "--batch", "--csv", "-u", "m"}, more),
                          directory.path());
        EXPECT_EQ(result.status, 0) << result.error_output;
    }
}

// Every long option --help names is one the hints can point to.
TEST(StartUpMessages, HintsKnowEveryLongOptionOfTheHelp)
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    print_help(out);
    std::fclose(out);
    std::istringstream help {std::string(text, size)};
    std::free(text);
    const std::set<std::string> known(KNOWN_LONG_OPTIONS, KNOWN_LONG_OPTIONS + KNOWN_LONG_OPTION_COUNT);
    int seen = 0;
    for (std::string word; help >> word;) {
        if (word.rfind("--", 0) != 0 || word.size() < 3)
            continue;
        word = word.substr(0, word.find_first_of(",=|:"));
        ++seen;
        EXPECT_EQ(known.count(word), 1u) << word;
    }
    EXPECT_GE(seen, 20);
}

// A dive computer's CSV given to -p is pointed to decosim-import by the
// screen's replay as by --batch; the terminal is given back first.
TEST(StartUpMessages, ScreenReplayOfACsvPointsToTheImporter)
{
    ScratchDirectory directory;
    directory.write("dive.csv", "Time,Depth\n0:10,3.2\n");
    SessionOptions options = decosim_through_shell("exec \"$0\" \"$@\" 2>errors.txt",
                                                   {"-m", kWorkmanModel, "-p", "dive.csv"}, directory.path());
    TerminalSession session(options);
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 1);
    // The record is read once the screen is open: the screen was drawn.
    EXPECT_GT(session.bytes_received(), 0u);
    EXPECT_TRUE(terminal_usable_after_exit(session));
    EXPECT_EQ(directory.read("errors.txt"),
              "decosim: dive.csv:1: expected a depth and minutes (profiles take no comments)\n"
              "decosim: dive.csv looks like CSV: convert it with decosim-import first\n");
}

}  // namespace
