// The limits of a planner's gas checks on the command line and in a
// profile's convention lines: --end-limit (display units), --density-limit
// (g/l) and --end-o2 yes|no, refused out of range, malformed or repeated;
// kept in the settings, which the convention lines record where they are not
// the defaults, and a recording replays under the same limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kMetricProfile = "u:m:0.3048\n40 20\n";

TEST(GasCheckLimitOptions, RefusedOutOfRangeMalformedOrRepeated)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("kept", "kept\n");
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"-u", "m", "--end-limit", "0.5"}, "decosim: --end-limit 0.5: the END limit must be a number of m from 1 to 100\n"},
        {{"-u", "m", "--end-limit", "101"}, "decosim: --end-limit 101: the END limit must be a number of m from 1 to 100\n"},
        {{"-u", "m", "--end-limit=3e1"}, "decosim: --end-limit 3e1: the END limit must be a number of m from 1 to 100\n"},
        {{"--end-limit", "2"}, "decosim: --end-limit 2: the END limit must be a number of ft from 3 to 330\n"},
        {{"--end-limit", "331"}, "decosim: --end-limit 331: the END limit must be a number of ft from 3 to 330\n"},
        {{"--density-limit", "0.9"},
         "decosim: --density-limit 0.9: the density limit must be a number of g/l from 1 to 10\n"},
        {{"--density-limit", "10.5"},
         "decosim: --density-limit 10.5: the density limit must be a number of g/l from 1 to 10\n"},
        {{"--density-limit", "5,2"},
         "decosim: --density-limit 5,2: the density limit must be a number of g/l from 1 to 10\n"},
        {{"--end-o2", "maybe"}, "decosim: --end-o2 maybe: expected yes (oxygen is narcotic) or no\n"},
        {{"--end-o2", "YES"}, "decosim: --end-o2 YES: expected yes (oxygen is narcotic) or no\n"},
        {{"--end-o2="}, "decosim: --end-o2 : expected yes (oxygen is narcotic) or no\n"},
        {{"--end-limit", "20", "--end-limit", "25"}, "decosim: --end-limit given twice\n"},
        {{"--end-o2", "no", "--density-limit", "6", "--end-o2", "no"}, "decosim: --end-o2 given twice\n"},
        {{"--density-limit", "6", "--density-limit=6"}, "decosim: --density-limit given twice\n"},
        {{"--density-limit"}, "decosim: --density-limit needs a value\n"},
    };
    for (const auto& c : cases) {
        expect_refused_leaving(with({"-m", "zhl16c", "--planner", "--plan", "30:20"}, c.arguments), directory,
                               c.error, "kept", "kept\n");
    }
    // In a profile's convention lines, as the options they stand for.
    directory.write("kept", "u:m:0.3048\nc:planner\nc:density-limit=11\n40 20\n");
    expect_refused_leaving({"-m", "zhl16c", "-p", "kept", "--batch"}, directory,
                           "decosim: kept: c: lines: --density-limit 11: the density limit must be a number of g/l "
                           "from 1 to 10\n",
                           "kept", "u:m:0.3048\nc:planner\nc:density-limit=11\n40 20\n");
}

// The first line of a --batch replay: the conventions the run settled on.
std::string batch_header(const std::vector<std::string>& arguments, const std::string& directory)
{
    const CommandResult result = run_decosim(with(with({"-m", "zhl16c"}, arguments), {"--batch"}), directory);
    EXPECT_EQ(result.status, 0) << result.error_output;
    const std::vector<std::string> lines = lines_of(result.output);
    return lines.empty() ? "" : lines[0];
}

TEST(GasCheckLimitOptions, KeptAndRecordedWhereNotTheDefaults)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("metric.prof", kMetricProfile);
    directory.write("feet.prof", "u:ft:1.0000\n130 20\n");
    const std::string planner = batch_header({"--planner", "-p", "metric.prof"}, directory.path());
    ASSERT_NE(planner.find("last-stop=3"), std::string::npos) << planner;
    // The defaults given change nothing: 30 m, 5.2 g/l, oxygen narcotic.
    EXPECT_EQ(batch_header({"--planner", "--end-limit", "30", "--density-limit", "5.2", "--end-o2", "yes", "-p",
                            "metric.prof"},
                           directory.path()),
              planner);
    // Others are kept, as the convention lines name them.
    const struct {
        std::vector<std::string> options;
        std::string profile;
        std::string conventions;
    } cases[] = {
        {{"--end-limit", "25", "--density-limit", "6.1", "--end-o2", "no"}, "metric.prof",
         "last-stop=3,end-limit=25,density-limit=6.1,end-o2=no"},
        {{"--end-limit", "1"}, "metric.prof", "last-stop=3,end-limit=1"},
        {{"--density-limit", "10"}, "metric.prof", "last-stop=3,density-limit=10"},
        {{"--end-limit", "330"}, "feet.prof", "last-stop=10,end-limit=330"},
        {{"--end-limit", "100", "--density-limit", "1"}, "feet.prof", "last-stop=10,density-limit=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string header
            = batch_header(with(with({"--planner"}, c.options), {"-p", c.profile}), directory.path());
        EXPECT_NE(header.find(c.conventions), std::string::npos) << header;
        // The same as convention lines of the profile.
        std::string lines = "c:planner\n";
        for (std::size_t k = 0; k + 1 < c.options.size(); k += 2)
            lines += "c:" + c.options[k].substr(2) + "=" + c.options[k + 1] + "\n";
        const std::string profile = directory.read(c.profile);
        directory.write("lines.prof", profile.substr(0, profile.find('\n') + 1) + lines
                                          + profile.substr(profile.find('\n') + 1));
        EXPECT_EQ(batch_header({"-p", "lines.prof"}, directory.path()), header);
    }
}

// Legs typed on the screen with the limits: -o writes them as convention
// lines, and the file replays under them.
TEST(GasCheckLimitOptions, ScreenRecordingReplaysUnderTheSameLimits)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "--end-limit", "25",
                                             "--density-limit", "6.1", "--end-o2", "no", "-o", "run.prof"},
                                            directory.path()));
        ASSERT_TRUE(typed_metric_leg(session, "30", "10"));
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    EXPECT_NE(recording.find("c:last-stop=3\nc:end-limit=25\nc:density-limit=6.1\nc:end-o2=no\n"), std::string::npos)
        << recording;
    EXPECT_NE(batch_header({"-p", "run.prof"}, directory.path()).find("end-limit=25,density-limit=6.1,end-o2=no"),
              std::string::npos);
}

}  // namespace
