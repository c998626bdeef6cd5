// The option scanner: the letters and arguments it returns for a command line,
// and what it writes to standard error on the way.

#include "driver/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/startup.h"

namespace {

// One result of get_option: the letter and, for a letter with an argument,
// the argument text.
struct Option {
    int letter;
    std::optional<std::string> argument;

    bool operator==(const Option& other) const { return letter == other.letter && argument == other.argument; }
};

std::ostream& operator<<(std::ostream& out, const Option& option)
{
    if (option.letter == '?')
        out << "'?'";
    else
        out << '-' << static_cast<char>(option.letter);
    if (option.argument)
        out << " \"" << *option.argument << '"';
    return out;
}

// A command line with writable words, as main receives it.
class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> words)
        : words_(std::move(words))
    {
        for (std::string& word : words_)
            pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

struct ScanResult {
    std::vector<Option> options;
    std::string error_text;
};

// Runs a fresh scanner over the words with the program's option string until
// it returns -1 (bounded, so that a scanner that never ends fails instead of
// hanging).
ScanResult scan(const std::vector<std::string>& words)
{
    CommandLine line(words);
    OptionScanner scanner;
    ScanResult result;
    testing::internal::CaptureStderr();
    for (int call = 0; call < 32; ++call) {
        const int letter = get_option(scanner, line.argc(), line.argv(), OPTION_STRING);
        if (letter == -1)
            break;
        const bool takes_argument = letter != '?' && letter != 'P';
        result.options.push_back(
            {letter, takes_argument ? std::optional<std::string>(scanner.option_argument) : std::nullopt});
    }
    result.error_text = testing::internal::GetCapturedStderr();
    return result;
}

struct ScanCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<Option> expected;
    std::string expected_errors;
};

const std::string UNRECOGNIZED = "Unrecognized option\n";
const std::string MISSING = "Missing option argument\n";

TEST(GetOption, CommandLinesGiveTheirLettersArgumentsAndMessages)
{
    const std::vector<ScanCase> cases = {
        {"no arguments", {"decosim"}, {}, ""},
        {"grouped letters", {"decosim", "-Pm", "air.model"}, {{'P', {}}, {'m', "air.model"}}, ""},
        {"attached argument", {"decosim", "-mair.model"}, {{'m', "air.model"}}, ""},
        {"detached argument", {"decosim", "-m", "air.model"}, {{'m', "air.model"}}, ""},
        {"grouped letter with attached argument", {"decosim", "-Ps0.5"}, {{'P', {}}, {'s', "0.5"}}, ""},
        {"detached argument beginning with '-'", {"decosim", "-s", "-P"}, {{'s', "-P"}}, ""},
        {"every option letter",
         {"decosim", "-p", "in", "-mm", "-o", "out", "-s2", "-u", "m:0.3048", "-llog", "-P"},
         {{'p', "in"}, {'m', "m"}, {'o', "out"}, {'s', "2"}, {'u', "m:0.3048"}, {'l', "log"}, {'P', {}}},
         ""},
        {"lone dash", {"decosim", "-", "-P"}, {{'?', {}}, {'P', {}}}, UNRECOGNIZED},
        {"double dash reports once", {"decosim", "--", "-P"}, {{'?', {}}, {'P', {}}}, UNRECOGNIZED},
        {"unknown letter", {"decosim", "-z"}, {{'?', {}}}, UNRECOGNIZED},
        {"unknown letter then a known one", {"decosim", "-zP"}, {{'?', {}}, {'P', {}}}, UNRECOGNIZED},
        {"known letter then an unknown one",
         {"decosim", "-Pz", "-mm"},
         {{'P', {}}, {'?', {}}, {'m', "m"}},
         UNRECOGNIZED},
        {"two unknown letters in one word", {"decosim", "-zy"}, {{'?', {}}, {'?', {}}}, UNRECOGNIZED + UNRECOGNIZED},
        {"missing argument at the end", {"decosim", "-P", "-m"}, {{'P', {}}, {'?', {}}}, MISSING},
        {"missing argument after grouped letters", {"decosim", "-Pl"}, {{'P', {}}, {'?', {}}}, MISSING},
        {"bare word stops the scan", {"decosim", "air.model", "-m", "air.model"}, {}, ""},
        {"words after a bare word are ignored", {"decosim", "-P", "air.model", "-z", "-m"}, {{'P', {}}}, ""},
        {"bare word after an argument", {"decosim", "-m", "a", "b", "-P"}, {{'m', "a"}}, ""},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult result = scan(c.words);
        EXPECT_EQ(result.options, c.expected);
        EXPECT_EQ(result.error_text, c.expected_errors);
    }
}

TEST(GetOption, ArgumentPointsIntoTheCommandLineWord)
{
    CommandLine line({"decosim", "-mair.model", "-o", "out.prof"});
    OptionScanner scanner;
    ASSERT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), 'm');
    EXPECT_EQ(scanner.option_argument, line.argv()[1] + 2);
    ASSERT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), 'o');
    EXPECT_EQ(scanner.option_argument, line.argv()[3]);
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), -1);
}

TEST(GetOption, StaysOverOnceOver)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string> {"decosim", "-P"}, std::vector<std::string> {"decosim", "-m"},
          std::vector<std::string> {"decosim", "bare", "-P"}}) {
        SCOPED_TRACE(words.back());
        CommandLine line(words);
        OptionScanner scanner;
        testing::internal::CaptureStderr();
        while (get_option(scanner, line.argc(), line.argv(), OPTION_STRING) != -1) { }
        EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), -1);
        EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), -1);
        testing::internal::GetCapturedStderr();
    }
}

TEST(GetOption, MissingArgumentLeavesTheIndexAtTheEnd)
{
    CommandLine line({"decosim", "-s"});
    OptionScanner scanner;
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), '?');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), MISSING);
    EXPECT_EQ(scanner.option_index, line.argc());
}

TEST(GetOption, ErrorsAreSilentWhenReportingIsOff)
{
    CommandLine line({"decosim", "-z", "-", "-m"});
    OptionScanner scanner;
    scanner.option_errors = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), '?');
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), '?');
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), '?');
    EXPECT_EQ(get_option(scanner, line.argc(), line.argv(), OPTION_STRING), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GetOption, WordsBeyondTheSixteenBitIndexAreNotScanned)
{
    // 32,769 words after the program's name: the word index stops at 32,767,
    // so the scan ends after word 32,766 instead of reading past argv.
    std::vector<std::string> words(32770, "-z");
    words[0] = "decosim";
    CommandLine line(words);
    OptionScanner scanner;
    scanner.option_errors = false;
    int unrecognized = 0;
    int letter;
    while ((letter = get_option(scanner, line.argc(), line.argv(), OPTION_STRING)) == '?' && unrecognized < 40000)
        ++unrecognized;
    EXPECT_EQ(letter, -1);
    EXPECT_EQ(unrecognized, 32766);
    EXPECT_EQ(scanner.option_index, 32767);
}

TEST(ReportOptionError, KindSelectsTheMessage)
{
    const OptionScanner scanner;
    const std::vector<std::pair<int, std::string>> cases
        = {{UNRECOGNIZED_OPTION, UNRECOGNIZED}, {MISSING_ARGUMENT, MISSING}, {0, MISSING}, {7, MISSING}};
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(kind);
        testing::internal::CaptureStderr();
        report_option_error(scanner, kind);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
    }
}

}  // namespace
