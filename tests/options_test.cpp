// The option scanner: the letters and arguments it returns for a command line,
// and what it writes to standard error on the way.

#include "driver/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/option_values.h"
#include "driver/startup.h"

namespace {

// One result of get_option: the letter and, for a letter with an argument,
// the argument text.
struct Option {
    // An int rather than a char, since it also holds '?' for an error and LONG_OPTION for a whole
    // "--" word.
    int letter;
    // Empty when the letter takes no argument, which keeps that case apart from an argument of
    // zero length.
    std::optional<std::string> argument;

    // Needed by EXPECT_EQ, which compares whole vectors of options in the tests.
    bool operator==(const Option& other) const { return letter == other.letter && argument == other.argument; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print options when a
// comparison fails, so it must stay in the namespace of Option.
std::ostream& operator<<(std::ostream& out, const Option& option)
{
    // The two special values are handled before the cast to char, which suits plain option
    // letters.
    if (option.letter == '?')
        out << "'?'";
    else if (option.letter == LONG_OPTION)
        out << "long option";
    else
        out << '-' << static_cast<char>(option.letter);
    if (option.argument)
        out << " \"" << *option.argument << '"';
    return out;
}

// A command line with writable words, as main receives it.
class CommandLine {
public:
    // The words are moved into the member first and the pointers taken from there, because short
    // strings keep their characters inside the string object and would have another address
    // elsewhere. For the same reason a CommandLine should not be copied: the copy's pointers would
    // still lead to the words of the source.
    explicit CommandLine(std::vector<std::string> words)
        : words_(std::move(words))
    {
        for (std::string& word : words_)
            pointers_.push_back(word.data());
        // argv ends with a null pointer that argc does not count, as the language promises main.
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char* const* argv() const { return pointers_.data(); }

private:
    // Must not be changed after construction, since pointers_ refers to the characters held here.
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// error_text is everything written during the whole scan, in order, and is not divided by option.
struct ScanResult {
    std::vector<Option> options;
    std::string error_text;
};

// Runs a fresh scanner over the words with the program's option string until
// it returns -1 (bounded, so that a scanner that never ends fails instead of
// hanging).
ScanResult scan(const std::vector<std::string>& words, int max_calls = 32)
{
    CommandLine line(words);
    OptionScanner scanner;
    ScanResult result;
    // GoogleTest allows one stderr capture at a time, so it is opened once around the loop and
    // closed by the matching GetCapturedStderr before returning.
    testing::internal::CaptureStderr();
    for (int call = 0; call < max_calls; ++call) {
        const int letter = get_option(scanner, line.argc(), line.argv(), OPTION_STRING);
        if (letter == -1)
            break;
        // The argument is read just for results that have one. LONG_OPTION counts among them, its
        // argument being the whole word with the dashes. The text is copied at once because later
        // calls reuse option_argument. A new option letter without an argument has to be added to
        // this condition.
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

// The program name is fixed text here; ReportOptionError below expects it even from a scanner that
// has seen no command line.
std::string unrecognized(const std::string& option)
{
    return "decosim: unrecognized option '" + option + "'\n";
}

std::string missing(const std::string& option)
{
    return "decosim: missing option argument for '" + option + "'\n";
}

TEST(GetOption, CommandLinesGiveTheirLettersArgumentsAndMessages)
{
    // A letter with an argument takes the rest of its word, or the next word if nothing is left:
    // "-mm" is m with "m", and "-Pm air.model" is P, then m with "air.model". The next word is
    // taken even if it starts with a dash, so "-s -P" gives s the text "-P". An unknown letter
    // does not end its word: "-zP" gives '?' and then P.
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
        {"lone dash", {"decosim", "-", "-P"}, {{'?', {}}, {'P', {}}}, unrecognized("-")},
        {"double dash reports once", {"decosim", "--", "-P"}, {{'?', {}}, {'P', {}}}, unrecognized("--")},
        {"unknown letter", {"decosim", "-z"}, {{'?', {}}}, unrecognized("-z")},
        {"unknown letter then a known one", {"decosim", "-zP"}, {{'?', {}}, {'P', {}}}, unrecognized("-z")},
        {"known letter then an unknown one",
         {"decosim", "-Pz", "-mm"},
         {{'P', {}}, {'?', {}}, {'m', "m"}},
         unrecognized("-z")},
        {"two unknown letters in one word",
         {"decosim", "-zy"},
         {{'?', {}}, {'?', {}}},
         unrecognized("-z") + unrecognized("-y")},
        {"the colon of the option string is no letter", {"decosim", "-:"}, {{'?', {}}}, unrecognized("-:")},
        {"an escape is quoted", {"decosim", "-\x1b"}, {{'?', {}}}, unrecognized("-\\x1b")},
        {"missing argument at the end", {"decosim", "-P", "-m"}, {{'P', {}}, {'?', {}}}, missing("-m")},
        {"missing argument after grouped letters", {"decosim", "-Pl"}, {{'P', {}}, {'?', {}}}, missing("-l")},
        // A word beginning with "--" is one long option, never letters: "--help"
        // is not -h, -e, then -l taking "p" as its file.
        {"long option", {"decosim", "--help", "-P"}, {{LONG_OPTION, "--help"}, {'P', {}}}, ""},
        {"long option that is no known word", {"decosim", "--lp"}, {{LONG_OPTION, "--lp"}}, ""},
        {"bare word stops the scan", {"decosim", "air.model", "-m", "air.model"}, {}, ""},
        {"words after a bare word are ignored", {"decosim", "-P", "air.model", "-z", "-m"}, {{'P', {}}}, ""},
        {"bare word after an argument", {"decosim", "-m", "a", "b", "-P"}, {{'m', "a"}}, ""},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult result = scan(c.words);
        // Options and messages are checked separately, so a wrong message is reported even when
        // the letters are right.
        EXPECT_EQ(result.options, c.expected);
        EXPECT_EQ(result.error_text, c.expected_errors);
    }
}

TEST(GetOption, ArgumentPointsIntoTheCommandLineWord)
{
    // EXPECT_EQ on char pointers compares addresses, so a copy of the argument would fail. The
    // attached argument starts two characters into word 1, after the dash and the m; the detached
    // one is the start of word 3.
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
    // Three ways for a scan to end: after a good option, after an error for a missing argument,
    // and at a bare word with more words behind it.
    for (const std::vector<std::string>& words :
         {std::vector<std::string> {"decosim", "-P"}, std::vector<std::string> {"decosim", "-m"},
          std::vector<std::string> {"decosim", "bare", "-P"}}) {
        SCOPED_TRACE(words.back());
        CommandLine line(words);
        OptionScanner scanner;
        // Keeps the message for the lone "-m" out of the test output; its text is discarded here.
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), missing("-s"));
    // The failed option is word 1 and argc is 2, so the index must be 2. Stepping over the absent
    // argument as well would leave it at 3, past the end.
    EXPECT_EQ(scanner.option_index, line.argc());
}

TEST(GetOption, ErrorsAreSilentWhenReportingIsOff)
{
    // One word for each kind of error: an unknown letter, a lone dash and a missing argument.
    // Switching the messages off must not change the '?' results.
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
    // Reporting is off because the scan would otherwise write a message for each of its 32,766
    // unknown letters.
    scanner.option_errors = false;
    int unrecognized = 0;
    int letter;
    // The limit of 40,000 ends the loop if the index wraps round and the scan starts over. In that
    // case letter is still '?' and the check for -1 fails.
    while ((letter = get_option(scanner, line.argc(), line.argv(), OPTION_STRING)) == '?' && unrecognized < 40000)
        ++unrecognized;
    EXPECT_EQ(letter, -1);
    EXPECT_EQ(unrecognized, 32766);
    EXPECT_EQ(scanner.option_index, 32767);
}

// A word of more letters than a 16-bit position can count is scanned to its
// end and no further: each of its letters once, then the next word.
TEST(GetOption, WordsOfAnyLengthAreScannedWithinThemselves)
{
    // Above 32,767, the largest value of a signed 16-bit position. The scan needs 40,000 calls for
    // the P letters, one for m and one for the final -1, so the usual bound of 32 calls is raised
    // to 40,008.
    constexpr int kLetters = 40000;
    const ScanResult result = scan({"decosim", "-" + std::string(kLetters, 'P'), "-mm"}, kLetters + 8);
    std::vector<Option> expected(kLetters, Option {'P', {}});
    expected.push_back({'m', "m"});
    EXPECT_EQ(result.options, expected);
    EXPECT_EQ(result.error_text, "");
}

TEST(ReportOptionError, KindSelectsTheMessage)
{
    // A fresh scanner has reporting switched on. The kinds 0 and 7 show that the unrecognized text
    // needs its own kind, while the other values tried here give the missing-argument text.
    const OptionScanner scanner;
    const std::vector<std::pair<int, std::string>> cases = {{UNRECOGNIZED_OPTION, unrecognized("-q")},
                                                            {MISSING_ARGUMENT, missing("-q")},
                                                            {0, missing("-q")},
                                                            {7, missing("-q")}};
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(kind);
        testing::internal::CaptureStderr();
        report_option_error(scanner, kind, "-q");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
    }
}

// The values -s and -u accept; what they refuse is checked with the whole
// program's messages in the start-up tests.
TEST(OptionValues, AcceptedSamplePeriodsAndUnits)
{
    // "-0" passes as 0 because negative and positive zero compare equal, so the sign of the result
    // is not tested.
    const struct {
        const char* argument;
        float period_min;
    } periods[] = {{"0", 0.0f}, {"-0", 0.0f}, {"0.5", 0.5f}, {"0.001", 0.001f}, {"1000", 1000.0f}, {".25", 0.25f}};
    for (const auto& c : periods) {
        // 7 is not among the expected periods, so a call that reports success without storing a
        // value is caught. The refused arguments below use the same start to show that the period
        // is left alone.
        float period_min = 7.0f;
        EXPECT_EQ(read_sample_period(c.argument, period_min), nullptr) << c.argument;
        EXPECT_EQ(period_min, c.period_min) << c.argument;
    }
    // Plain decimals only, as every option reads its numbers.
    for (const char* argument : {"1e-3", "0x1p-2", "0x10", "inf", " 1", "1 "}) {
        float period_min = 7.0f;
        EXPECT_NE(read_sample_period(argument, period_min), nullptr) << argument;
        EXPECT_EQ(period_min, 7.0f) << argument;
    }
    // A bare "m" or "ft" brings its own factor; otherwise the number follows the colon. A long
    // name is cut to its first 15 characters, and the factor behind it is still read.
    const struct {
        const char* argument;
        const char* name;
        float factor;
    } units[] = {
        {"m", "m", 0.3048f},
        {"ft", "ft", 1.0f},
        {"m:0.3048", "m", 0.3048f},
        {"fathom:0.16667", "fathom", 0.16667f},
        {"yd:0", "yd", 0.0f},  // the factor's range is checked once every source is read
        {"a-name-of-twenty-chars:2", "a-name-of-twent", 2.0f},
    };
    for (const auto& c : units) {
        // Made anew for each argument, so a name or factor left from the previous row cannot pass
        // as this row's result.
        DepthUnits depth_units;
        EXPECT_EQ(read_units(c.argument, depth_units), nullptr) << c.argument;
        EXPECT_STREQ(depth_units.name, c.name) << c.argument;
        EXPECT_EQ(depth_units.factor, c.factor) << c.argument;
    }
    // The upper bound is inclusive: 1e6 passes and 1.0001e6 does not. Zero is refused here
    // although read_units accepts "yd:0", which is why a factor needs both calls.
    for (float factor : {0.3048f, 1.0f, 1e6f})
        EXPECT_EQ(unit_factor_error(factor), nullptr) << factor;
    for (float factor : {0.0f, -1.0f, 1.0001e6f})
        EXPECT_NE(unit_factor_error(factor), nullptr) << factor;
}

}  // namespace
