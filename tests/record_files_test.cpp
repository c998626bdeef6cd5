// The profile and log files of real runs on an 80x25 terminal: legs typed at
// the prompts and recorded with -o, their replay with -p, and the log written
// with -l, compared byte for byte with what the file formats prescribe.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

// Three compartments: half-times 10, 20 and 40 minutes, surface M-values 60,
// 50 and 40 fsw.
const char* const kSmallModel = "10 60\n20 50\n40 40\n";

size_t count_sample_lines(const std::string& log)
{
    return sample_lines(log).size();
}

std::vector<std::string> repeated(const std::string& text, size_t count)
{
    return std::vector<std::string>(count, text);
}
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Legs typed with -o and -l, then the recorded file replayed with -p and -l:
// the file holds one record per leg in the unit in force, and the replay
// logs exactly what the typed run logged.
TEST(RecordedProfiles, TypedLegsAreRecordedAndReplayToTheSameLog)
{
    struct Case {
        const char* name;
        std::vector<std::string> unit_arguments;
        std::vector<Leg> legs;
        std::string recorded;
        std::vector<std::string> depths;  // depth column of the log
    };
    const Case cases[] = {
        {"feet, the default unit",
         {},
         {{"100", "20"}, {"30", "2.5"}, {"0", "10"}},
         "u:ft:1.0000\n100.0 20\n30.0 2\n0.0 10\n",
         joined({repeated("100.0", 20), repeated("30.0", 2), repeated("0.0", 10)})},
        {"metres",
         {"-u", "m:0.3048"},
         {{"30.5", "20"}, {"9.1", "2.5"}, {"0", "10"}},
         "u:m:0.3048\n30.5 20\n9.1 2\n0.0 10\n",
         joined({repeated("30.5", 20), repeated("9.1", 2), repeated("0.0", 10)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        {
            std::vector<std::string> arguments = c.unit_arguments;
            for (const char* word : {"-m", kWorkmanModel.c_str(), "-o", "typed.profile", "-l", "typed.log"})
                arguments.push_back(word);
            TerminalSession session(decosim_options(arguments, directory.path()));
            ASSERT_TRUE(type_legs(session, c.legs));
            ASSERT_TRUE(quit(session));
        }
        EXPECT_EQ(directory.read("typed.profile"), c.recorded);
        const std::string typed_log = directory.read("typed.log");
        EXPECT_EQ(logged_depths(typed_log), c.depths);

        {
            TerminalSession session(
                decosim_options({"-m", kWorkmanModel, "-p", "typed.profile", "-l", "replayed.log"}, directory.path()));
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        EXPECT_EQ(directory.read("replayed.log"), typed_log);
    }
}

// With a period of 0.5 minutes, 2.7 minutes typed give 5 samples; the leg is
// recorded as 2 minutes (2.5 truncated), which replay as 4 samples.
TEST(RecordedProfiles, RecordedMinutesAreTheSamplesTimesThePeriodTruncated)
{
    ScratchDirectory directory;
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-s", "0.5", "-o", "typed.profile", "-l", "typed.log"},
                            directory.path()));
        ASSERT_TRUE(type_legs(session, {{"60", "2.7"}}));
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(directory.read("typed.profile"), "u:ft:1.0000\n60.0 2\n");
    EXPECT_EQ(logged_depths(directory.read("typed.log")), repeated("60.0", 5));
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-s", "0.5", "-p", "typed.profile", "-l", "replayed.log"},
                            directory.path()));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
    EXPECT_EQ(logged_depths(directory.read("replayed.log")), repeated("60.0", 4));
}

// Durations at periods that binary floating point cannot hold exactly: typed,
// recorded and replayed, every leg keeps the samples exact decimal arithmetic
// gives (10 minutes at 0.1 are 100 samples, recorded as 10 minutes); genuine
// fractions are still truncated (10 minutes at 0.3 are 33 samples, recorded as
// 9 minutes, which replay as 30).
TEST(RecordedProfiles, LegsAtDecimalPeriodsKeepTheirWholeSamples)
{
    struct Case {
        const char* period;
        const char* minutes;
        size_t typed_samples;
        std::string recorded;
        size_t replayed_samples;
    };
    const Case cases[] = {
        {"0.1", "10", 100, "u:ft:1.0000\n60.0 10\n", 100},
        {"0.3", "10", 33, "u:ft:1.0000\n60.0 9\n", 30},
        {"0.01", "1", 100, "u:ft:1.0000\n60.0 1\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        ScratchDirectory directory;
        {
            TerminalSession session(
                decosim_options({"-m", kWorkmanModel, "-s", c.period, "-o", "typed.profile", "-l", "typed.log"},
                                directory.path()));
            ASSERT_TRUE(type_legs(session, {{"60", c.minutes}}));
            ASSERT_TRUE(quit(session));
        }
        EXPECT_EQ(directory.read("typed.profile"), c.recorded);
        EXPECT_EQ(logged_depths(directory.read("typed.log")), repeated("60.0", c.typed_samples));
        {
            TerminalSession session(
                decosim_options({"-m", kWorkmanModel, "-s", c.period, "-p", "typed.profile", "-l", "replayed.log"},
                                directory.path()));
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        EXPECT_EQ(logged_depths(directory.read("replayed.log")), repeated("60.0", c.replayed_samples));
    }
}

// A model read through a pipe (here a FIFO fed by cat) runs exactly as the
// same model read from its file.
TEST(ModelFiles, ModelThroughAPipeRunsLikeTheFile)
{
    const std::string model = DECOSIM_SOURCE_DIR "/models/usn-6.model";
    ScratchDirectory directory;
    directory.write("dive.profile", "100 20\n0 10\n");
    {
        TerminalSession session(
            decosim_options({"-m", model, "-p", "dive.profile", "-l", "from-file.log"}, directory.path()));
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
    ASSERT_EQ(mkfifo(directory.file("model.fifo").c_str(), 0600), 0);
    {
        SessionOptions options
            = decosim_options({"-m", "model.fifo", "-p", "dive.profile", "-l", "from-pipe.log"}, directory.path());
        options.arguments.insert(options.arguments.begin(),
                                 {"-c", "cat '" + model + "' >model.fifo & exec \"$0\" \"$@\"", options.program});
        options.program = "/bin/sh";
        TerminalSession session(options);
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0) << session.screen_dump();
    }
    const std::string from_file = directory.read("from-file.log");
    EXPECT_EQ(sample_lines(directory.read("from-pipe.log")), sample_lines(from_file));
    EXPECT_EQ(sample_lines(from_file).size(), 30u);
}

// -u m and -u ft need no factor: they are metres (0.3048 per foot) and feet.
TEST(RecordedProfiles, UnitShorthandsReplayLikeTheirFactors)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "18.3 3\n");
    const std::vector<std::vector<std::string>> pairs = {{"m", "m:0.3048"}, {"ft", "ft:1"}};
    for (const std::vector<std::string>& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        std::string logs[2];
        for (int i = 0; i < 2; ++i) {
            TerminalSession session(
                decosim_options({"-u", pair[i], "-m", kWorkmanModel, "-p", "dive.profile", "-l", "run.log"},
                                directory.path()));
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
            logs[i] = directory.read("run.log");
        }
        EXPECT_EQ(logs[0], logs[1]);
        const std::string unit_title = "(" + pair[0] + ")\t";
        EXPECT_EQ(lines_of(logs[0]).at(3).substr(0, unit_title.size()), unit_title);
        EXPECT_EQ(logged_depths(logs[0]), repeated("18.3", 3));
    }
}

// Percent loadings after samples at 60 ft, (60 + 33) x 0.79 = 73.47 fsw
// inspired, from surface saturation 26.07 fsw: p = 26.07 + 47.4 x
// (1 - 0.5^(t / half-time)), logged as 100 (p - 26.07) / (M - 26.07)
// truncated. For half-times 10, 20, 40 and M-values 60, 50, 40:
//   t = 0.5: 4.76 3.40 2.94;  t = 1: 9.36 6.75 5.85;  t = 2: 18.08 13.26 11.59;
//   t = 3: 26.23 19.56 17.24;  t = 4: 33.83 25.64 22.79.
// Pressures in metres of sea water (x 0.3048): at the surface 26.07 x 0.3048 =
// 7.95; after 1 minute at 60 ft 8.91 8.44 8.19, after 2 minutes 9.82 8.91 8.44.
TEST(LogFiles, HeaderAndSampleLinesOfASmallModel)
{
    struct Case {
        const char* name;
        std::string model_file;
        std::string model_contents;
        std::vector<std::string> options;
        std::vector<Leg> legs;
        std::string log;
    };
    const std::string percent_titles = "Depth\t% Allowed Nitrogen\n(ft)\tc01   c02   c03   \n";
    const std::string period_model = std::string("s:0.5\n") + kSmallModel;
    const std::string long_name = "a-model-file-name-longer-than-31-characters.model";
    const Case cases[] = {
        {"percent form, feet",
         "small.model",
         kSmallModel,
         {},
         {{"0", "1"}, {"60", "3"}},
         "Model: small.model   Sample period: 1.000000 min\n\n" + percent_titles
             + "0.0\t0     0     0     \n"
               "60.0\t9     6     5     \n"
               "60.0\t18    13    11    \n"
               "60.0\t26    19    17    \n"},
        {"pressure form, metres",
         "small.model",
         kSmallModel,
         {"-P", "-u", "m:0.3048"},
         {{"0", "1"}, {"18.288", "2"}},
         "Model: small.model   Sample period: 1.000000 min\n\n"
         "Depth\tCompartment pressures (m sea water abs.)\n(m)\tc01   c02   c03   \n"
         "0.0\t7.9   7.9   7.9   \n"
         "18.3\t8.9   8.4   8.2   \n"
         "18.3\t9.8   8.9   8.4   \n"},
        {"period line of the model, -s 0 counts as not given",
         "period.model",
         period_model,
         {"-s", "0"},
         {{"60", "1"}},
         "Model: period.model   Sample period: 0.500000 min\n\n" + percent_titles
             + "60.0\t4     3     2     \n"
               "60.0\t9     6     5     \n"},
        {"-s wins over the period line",
         "period.model",
         period_model,
         {"-s", "2"},
         {{"60", "4"}},
         "Model: period.model   Sample period: 2.000000 min\n\n" + percent_titles
             + "60.0\t18    13    11    \n"
               "60.0\t33    25    22    \n"},
        {"the last -m names the model",
         "small.model",
         kSmallModel,
         {"-m", kWorkmanModel},
         {{"60", "1"}},
         "Model: small.model   Sample period: 1.000000 min\n\n" + percent_titles + "60.0\t9     6     5     \n"},
        {"a model without compartments",
         "empty.model",
         "# no compartments\n",
         {},
         {{"60", "2"}},
         "Model: empty.model   Sample period: 1.000000 min\n\nDepth\t% Allowed Nitrogen\n(ft)\t\n60.0\t\n60.0\t\n"},
        {"a unit name longer than 15 characters is cut",
         "small.model",
         kSmallModel,
         {"-u", "a-very-long-unit-name:1"},
         {},
         "Model: small.model   Sample period: 1.000000 min\n\n"
         "Depth\t% Allowed Nitrogen\n(a-very-long-uni)\tc01   c02   c03   \n"},
        {"a model name longer than 31 characters is cut",
         long_name,
         kSmallModel,
         {},
         {},
         "Model: a-model-file-name-longer-than-3   Sample period: 1.000000 min\n\n" + percent_titles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(c.model_file, c.model_contents);
        std::vector<std::string> arguments = c.options;
        for (const std::string& word : {std::string("-m"), c.model_file, std::string("-l"), std::string("run.log")})
            arguments.push_back(word);
        {
            TerminalSession session(decosim_options(arguments, directory.path()));
            ASSERT_TRUE(type_legs(session, c.legs));
            ASSERT_TRUE(quit(session));
        }
        EXPECT_EQ(directory.read("run.log"), c.log);
    }
}

// Replays of hand-written profiles: a file without a unit line is read in the
// unit in force; a unit line wins over -u. The end of the file ends the run
// with status 0.
TEST(RecordedProfiles, ReplayedFilesWithAndWithoutAUnitLine)
{
    struct Case {
        const char* name;
        std::string profile;
        std::vector<std::string> options;
        std::string log;
    };
    const std::string header = "Model: small.model   Sample period: 1.000000 min\n\n";
    std::string ten_at_60;
    // Percent loadings after 1 to 10 minutes at 60 ft (formula above the log
    // test): 100 x 47.4 (1 - 0.5^(t / h)) / (M - 26.07), truncated.
    const char* const loadings[] = {
        "9     6     5     ", "18    13    11    ", "26    19    17    ", "33    25    22    ", "40    31    28    ",
        "47    37    33    ", "53    42    38    ", "59    47    44    ", "64    53    49    ", "69    58    54    ",
    };
    for (const char* loading : loadings)
        ten_at_60 += std::string("60.0\t") + loading + "\n";
    const Case cases[] = {
        {"no unit line: feet",
         "60 10\n",
         {},
         header + "Depth\t% Allowed Nitrogen\n(ft)\tc01   c02   c03   \n" + ten_at_60},
        {"the unit line wins over -u",
         "u:m:0.3048\n18.288 2\n",
         {"-P", "-u", "x:2"},
         header
             + "Depth\tCompartment pressures (m sea water abs.)\n(m)\tc01   c02   c03   \n"
               "18.3\t8.9   8.4   8.2   \n"
               "18.3\t9.8   8.9   8.4   \n"},
        {"a unit line with a name longer than 15 characters",
         "u:a-very-long-unit-name:2\n120 1\n",
         {},
         header + "Depth\t% Allowed Nitrogen\n(a-very-long-uni)\tc01   c02   c03   \n120.0\t9     6     5     \n"},
        {"negative minutes give no samples",
         "30 -5\n60 2\n",
         {},
         header
             + "Depth\t% Allowed Nitrogen\n(ft)\tc01   c02   c03   \n60.0\t9     6     5     \n"
               "60.0\t18    13    11    \n"},
        {"a last depth without minutes ends the replay",
         "60 2\n30\n",
         {},
         header
             + "Depth\t% Allowed Nitrogen\n(ft)\tc01   c02   c03   \n60.0\t9     6     5     \n"
               "60.0\t18    13    11    \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("small.model", kSmallModel);
        directory.write("dive.profile", c.profile);
        std::vector<std::string> arguments = c.options;
        for (const char* word : {"-m", "small.model", "-p", "dive.profile", "-l", "run.log"})
            arguments.push_back(word);
        {
            TerminalSession session(decosim_options(arguments, directory.path()));
            EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        EXPECT_EQ(directory.read("run.log"), c.log);
    }
}

// Only legs typed at the prompts with at least one sample are recorded: not
// a leg of 0 samples, nor the legs of the automatic ascent.
TEST(RecordedProfiles, AutomaticAscentAndEmptyLegsAreNotRecorded)
{
    ScratchDirectory directory;
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-o", "typed.profile", "-l", "typed.log"}, directory.path()));
        ASSERT_TRUE(type_legs(session, {{"50", "0"}, {"100", "40"}}));
        ASSERT_TRUE(session.wait_for_text(kDepthPrompt, kRunWaitMs)) << session.screen_dump();
        // Rows of the nine-compartment model: limit line 12, prompt row 13.
        ASSERT_EQ(session.text_at(12, 15, 8), "Ceiling:") << session.screen_dump();
        session.type("d\r");
        // The ascent ends without a ceiling, at a fresh depth prompt.
        ASSERT_TRUE(session.wait_until(
            [&] {
                return session.text_at(12, 15, 4) == "NDL:"
                    && session.text_at(13, 15, 28) == std::string(kDepthPrompt) + " ";
            },
            kRunWaitMs))
            << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
    EXPECT_EQ(directory.read("typed.profile"), "u:ft:1.0000\n100.0 40\n");
    const std::vector<std::string> depths = logged_depths(directory.read("typed.log"));
    ASSERT_GT(depths.size(), 40u) << "no sample of the automatic ascent was logged";
    EXPECT_EQ(std::vector<std::string>(depths.begin(), depths.begin() + 40), repeated("100.0", 40));
    for (size_t i = 40; i < depths.size(); ++i)
        EXPECT_LT(std::stod(depths[i]), 100.0) << "sample " << i + 1;
}

// The log a replay of profile writes with the Workman model.
std::string replayed_log(const ScratchDirectory& directory, const std::string& profile)
{
    directory.write("reference.profile", profile);
    TerminalSession session(
        decosim_options({"-m", kWorkmanModel, "-p", "reference.profile", "-l", "reference.log"}, directory.path()));
    EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    return directory.read("reference.log");
}

// 'q' during a replayed leg ends that leg only: the replay goes on with the
// next record and ends at the end of the file.
TEST(KeysDuringARun, QDuringAReplayedLegGoesOnWithTheNextRecord)
{
    ScratchDirectory directory;
    directory.write("dive.profile", "60 32767\n20 2\n");
    {
        TerminalSession session(
            decosim_options({"-m", kWorkmanModel, "-p", "dive.profile", "-l", "run.log"}, directory.path()));
        ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 60.0 ft", kScreenWaitMs))
            << session.screen_dump();
        session.type("q");
        EXPECT_EQ(session.wait_exit(kRunWaitMs), 0);
    }
    const std::string log = directory.read("run.log");
    const std::vector<std::string> depths = logged_depths(log);
    ASSERT_GE(depths.size(), 3u);
    const size_t at_60 = depths.size() - 2;
    ASSERT_LT(at_60, 32767u) << "the leg was not cut short";
    EXPECT_TRUE(depths == joined({repeated("60.0", at_60), repeated("20.0", 2)}))
        << depths.front() << " ... " << depths[at_60 - 1] << ", " << depths[at_60] << ", " << depths.back();
    // The cut leg logs exactly what a record of its length logs.
    EXPECT_EQ(log, replayed_log(directory, "60 " + std::to_string(at_60) + "\n20 2\n"));
}

// 't' switches the bar graphs on the screen; the log keeps its form.
TEST(KeysDuringARun, TChangesTheScreenButNotTheLog)
{
    ScratchDirectory directory;
    {
        TerminalSession session(decosim_options({"-m", kWorkmanModel, "-l", "run.log"}, directory.path()));
        ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
        session.type("20\r30000\r");
        ASSERT_TRUE(session.wait_for_text_at(kStatusRow1, 15, "Dive: 1  Depth: 20.0 ft", kScreenWaitMs))
            << session.screen_dump();
        ASSERT_EQ(session.row_text(0).find("sea water abs."), std::string::npos) << session.screen_dump();
        session.type("t");
        ASSERT_TRUE(session.wait_until([&] { return session.row_text(0).find("sea water abs.") != std::string::npos; },
                                       kScreenWaitMs))
            << "the pressure graph's header is not shown\n"
            << session.screen_dump();
        // A few more samples are logged with the pressure graph on the screen.
        const size_t switched_at = count_sample_lines(directory.read("run.log"));
        ASSERT_TRUE(session.wait_until([&] { return count_sample_lines(directory.read("run.log")) >= switched_at + 3; },
                                       kScreenWaitMs));
        session.type("q");
        ASSERT_TRUE(quit(session));
    }
    const std::string log = directory.read("run.log");
    const size_t samples = count_sample_lines(log);
    ASSERT_LT(samples, 30000u) << "the leg was not cut short";
    EXPECT_EQ(logged_depths(log), repeated("20.0", samples));
    EXPECT_EQ(log, replayed_log(directory, "20 " + std::to_string(samples) + "\n"));
}

}  // namespace
