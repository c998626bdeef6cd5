// README is where a new user starts: short, and every command it shows runs.
// The manual page is the one reference: every option --help names is in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kReadmePath = DECOSIM_SOURCE_DIR "/README.md";
const std::string kManualPath = DECOSIM_SOURCE_DIR "/decosim.1";
// README's length, lines: a page a new user reads through.
constexpr std::size_t kMostReadmeLines = 200;
// What a command shown in README begins with.
const std::string kCommandMark = "$ ";

std::string file_text(const std::string& path)
{
    const std::optional<std::string> text = read_file(path);
    if (!text)
        ADD_FAILURE() << path << " cannot be read";
    return text.value_or("");
}

// The commands README shows: the lines of its code blocks that begin with
// "$ ", without that mark.
std::vector<std::string> readme_commands()
{
    std::vector<std::string> commands;
    bool in_block = false;
    for (const std::string& line : lines_of(file_text(kReadmePath))) {
        if (line.rfind("```", 0) == 0)
            in_block = !in_block;
        else if (in_block && line.rfind(kCommandMark, 0) == 0)
            commands.push_back(line.substr(kCommandMark.size()));
    }
    return commands;
}

std::vector<std::string> words_of(const std::string& command)
{
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A decosim command that opens the screen: none of the modes without one.
bool opens_the_screen(const std::vector<std::string>& words)
{
    if (words.empty() || words[0] != "build/decosim")
        return false;
    for (const std::string& word : words)
        if (word == "--plan" || word == "--ndl-table" || word == "--batch" || word == "--list-models"
            || word == "--help" || word == "--version")
            return false;
    return true;
}

// A directory laid out as the top of the source tree after make: build/
// (this build's decosim), tools/ and docs/.
void lay_out_source_tree(const ScratchDirectory& directory)
{
    namespace fs = std::filesystem;
    const fs::path binary(DECOSIM_BINARY);
    fs::create_directory(directory.file("build"));
    fs::create_symlink(binary, directory.file("build/decosim"));
    fs::create_directory_symlink(DECOSIM_SOURCE_DIR "/tools", directory.file("tools"));
    fs::create_directory_symlink(DECOSIM_SOURCE_DIR "/docs", directory.file("docs"));
}

// The options a help text names: each word that begins with one or two
// dashes after a blank, a comma, a bar or a bracket.
std::set<std::string> options_of(const std::string& help)
{
    const std::regex option(R"((^|[ ,|\[])(--?[a-z][a-z0-9-]*))");
    std::set<std::string> options;
    for (const std::string& line : lines_of(help))
        for (std::sregex_iterator match(line.begin(), line.end(), option), end; match != end; ++match)
            options.insert((*match)[2].str());
    return options;
}

}  // namespace

TEST(Readme, IsShortAndShowsCommandsForEachUser)
{
    const std::vector<std::string> lines = lines_of(file_text(kReadmePath));
    EXPECT_LE(lines.size(), kMostReadmeLines);
    const std::string text = file_text(kReadmePath);
    EXPECT_NE(text.find("**Safety.**"), std::string::npos);
    const std::vector<std::string> commands = readme_commands();
    // A plan, a trimix plan, the screen and an imported dive at least.
    EXPECT_GE(commands.size(), 6u);
    bool trimix = false;
    bool screen = false;
    bool import = false;
    for (const std::string& command : commands) {
        trimix = trimix || command.find("--gas") != std::string::npos;
        screen = screen || opens_the_screen(words_of(command));
        import = import || command.find("decosim-import") != std::string::npos;
    }
    EXPECT_TRUE(trimix && screen && import);
}

TEST(Readme, NamesEveryOptionOfTheHelpText)
{
    const CommandResult help = run_decosim({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::string readme = file_text(kReadmePath);
    const std::set<std::string> options = options_of(help.output + help.error_output);
    EXPECT_GE(options.size(), 30u);
    for (const std::string& name : options)
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is in --help but not in README.md";
}

TEST(Readme, EveryCommandItShowsRuns)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    lay_out_source_tree(directory);
    // The commands run in order, as a reader types them: a later one may read
    // what an earlier one wrote.
    for (const std::string& command : readme_commands()) {
        SCOPED_TRACE(command);
        const std::vector<std::string> words = words_of(command);
        if (opens_the_screen(words)) {
            std::vector<std::string> arguments(words.begin() + 1, words.end());
            TerminalSession session(decosim_options(arguments, directory.path()));
            // A replay kept on the screen (-w) waits for a key; a run of typed
            // legs for its first one.
            const bool replay = command.find(" -p ") != std::string::npos;
            ASSERT_TRUE(session.wait_for_text(replay ? "press any key" : kDepthPrompt, kRunWaitMs))
                << session.screen_dump();
            session.type(replay ? "q" : "q\r");
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0) << session.screen_dump();
            continue;
        }
        const CommandResult result = run_command({"/bin/sh", "-c", "cd \"$0\" && " + command, directory.path()});
        EXPECT_EQ(result.status, 0) << result.output << result.error_output;
    }
    EXPECT_TRUE(std::filesystem::exists(directory.file("day.png")));
}

// A manual page's text with its dashes as they print ("\-" is "-").
std::string page_text(const std::string& path)
{
    const std::string page = file_text(path);
    std::string plain;
    for (std::size_t i = 0; i < page.size(); ++i)
        if (!(page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-'))
            plain += page[i];
    return plain;
}

TEST(Manual, HoldsEveryOptionOfTheHelpText)
{
    struct Program {
        std::vector<std::string> help;  // the command that prints its help
        std::string page;
        std::size_t least_options;
    } programs[] = {
        {{DECOSIM_BINARY, "--help"}, kManualPath, 30},
        {{DECOSIM_SOURCE_DIR "/tools/decosim-import", "--help"}, DECOSIM_SOURCE_DIR "/tools/decosim-import.1", 6},
        {{DECOSIM_SOURCE_DIR "/tools/decosim-plot", "--help"}, DECOSIM_SOURCE_DIR "/tools/decosim-plot.1", 6},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.page);
        const CommandResult help = run_command(program.help);
        ASSERT_EQ(help.status, 0) << help.error_output;
        const std::set<std::string> options = options_of(help.output + help.error_output);
        EXPECT_GE(options.size(), program.least_options);
        const std::string page = page_text(program.page);
        for (const std::string& name : options)
            EXPECT_NE(page.find(name), std::string::npos) << name << " is in the help text but not in the page";
    }
}
