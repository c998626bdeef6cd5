// Runs on the screen under a planner's options, with -O and -l, against the
// replay of their recordings: a replay logs what the run logged, byte for
// byte, also where a rate is left instant (a leg's move at once, made by the
// sample that begins the leg) and where a depth key moved the diver (made at
// the end of its sample, shown in that sample's line); and the legs typed,
// replayed with --batch from a plain profile, log what the screen logged
// (and at most the one sample more that covers the rest of the last leg).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

// What the diver does on the screen, one step after another.
struct Step {
    enum class Kind {
        leg,        // depth and minutes typed at the prompts
        ascent,     // d at the depth prompt
        depth_key,  // the down key once the bottom time shows minutes
    };
    Kind kind;
    std::string depth;    // leg
    std::string minutes;  // leg; for depth_key, the bottom time to wait for
};

Step leg(const std::string& depth, const std::string& minutes)
{
    return {Step::Kind::leg, depth, minutes};
}
const Step kAscent {Step::Kind::ascent, "", ""};
Step down_key_at(const std::string& bottom_time)
{
    return {Step::Kind::depth_key, "", bottom_time};
}

// The model the runs use: six compartments, depths in feet.
const std::vector<std::string> kModel = {"-m", "usn-6"};

testing::AssertionResult take_step(TerminalSession& session, const Step& step)
{
    switch (step.kind) {
    case Step::Kind::leg:
        return type_legs(session, {{step.depth, step.minutes}});
    case Step::Kind::ascent:
        if (!session.wait_for_text(kDepthPrompt, kRunWaitMs))
            return testing::AssertionFailure() << "no prompt for d\n" << session.screen_dump();
        session.type("d\r");
        // Paced, the ascent shows its message for long enough to be seen.
        if (!session.wait_for_text("*** autodecompressing ***", kRunWaitMs))
            return testing::AssertionFailure() << "the ascent did not begin\n" << session.screen_dump();
        return testing::AssertionSuccess();
    case Step::Kind::depth_key:
        if (!session.wait_for_text("BT: " + step.minutes + " min", kRunWaitMs))
            return testing::AssertionFailure() << "no bottom time " << step.minutes << "\n" << session.screen_dump();
        session.type("\x1bOB");
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "unknown step";
}

// Runs steps on the screen with options, the log in run.log and the
// recording in run.prof of directory, and quits.
testing::AssertionResult run_on_screen(const std::vector<std::string>& options, const std::vector<Step>& steps,
                                       const ScratchDirectory& directory)
{
    TerminalSession session(
        tall_screen(with(with(kModel, options), {"-O", "run.prof", "-l", "run.log"}), directory.path()));
    for (const Step& step : steps)
        if (testing::AssertionResult taken = take_step(session, step); !taken)
            return taken;
    return quit(session);
}

// The legs of steps as a plain profile, when they are legs only.
std::string plain_profile(const std::vector<Step>& steps)
{
    std::string profile;
    for (const Step& step : steps) {
        if (step.kind != Step::Kind::leg)
            return "";
        profile += step.depth + " " + step.minutes + "\n";
    }
    return profile;
}

// The log --batch writes replaying profile with arguments.
std::string batch_log(const std::vector<std::string>& arguments, const ScratchDirectory& directory)
{
    const CommandResult result = run_decosim(with(arguments, {"--batch"}), directory.path());
    EXPECT_EQ(result.status, 0) << result.error_output;
    return result.output;
}

// The rate options leave one direction instant, or none; --planner sets
// both rates and its stops; the sample period (which a replay is given as
// the run was) of the last two divides no leg below.
struct OptionSet {
    std::vector<std::string> options;
    std::string period;  // minutes, -s
};
const OptionSet kOptionSets[] = {
    {{"--ascent-rate", "30"}, "1"},
    {{"--descent-rate", "60"}, "1"},
    {{"--ascent-rate", "30", "--descent-rate", "60"}, "1"},
    {{"--planner"}, "1"},
    {{"--ascent-rate", "30"}, "3"},
    {{"--descent-rate", "60"}, "0.7"},
};

// The run's options with its sample period.
std::vector<std::string> run_options(const OptionSet& set)
{
    return with(set.options, {"-s", set.period});
}
// The replay of a recording: the model and the sample period only (the
// recording carries the conventions).
std::vector<std::string> replay_of_recording(const OptionSet& set)
{
    return with(kModel, {"-s", set.period, "-p", "run.prof"});
}

TEST(InstantMovesReplay, RecordingReplaysToTheRunsLogAndTheTypedLegsToo)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> pace;  // the pace of -r, where a step needs to see the samples run
    } leg_sets[] = {
        // The case that showed the fault: with the descent instant, the
        // replay made the move to 100 ft at the end of the fifth sample.
        {"down", {leg("60", "5"), leg("100", "5")}, {}},
        {"up, then the automatic ascent",
         {leg("100", "5"), leg("60", "5"), leg("20", "3"), leg("110", "20"), kAscent},
         {"-r", "100"}},
        {"legs shorter than a sample, a stay",
         {leg("60", "5"), leg("100", "0.5"), leg("100", "2.5"), leg("0", "3")},
         {}},
    };
    for (const OptionSet& options : kOptionSets) {
        for (const auto& set : leg_sets) {
            std::string name;
            for (const std::string& word : run_options(options))
                name += word + " ";
            SCOPED_TRACE(name + "/ " + set.name);
            ScratchDirectory directory;
            ASSERT_TRUE(directory.ok());
            ASSERT_TRUE(run_on_screen(with(run_options(options), set.pace), set.steps, directory));
            const std::string run_log = directory.read("run.log");
            ASSERT_GE(sample_lines(run_log).size(), 3u) << run_log;
            EXPECT_EQ(batch_log(replay_of_recording(options), directory), run_log) << directory.read("run.prof");
            const std::string profile = plain_profile(set.steps);
            if (profile.empty())
                continue;
            // The screen's run ends at the last prompt, with less than a
            // sample of its last leg left; the batch's last sample covers it.
            directory.write("legs.prof", profile);
            const std::string replayed
                = batch_log(with(with(kModel, run_options(options)), {"-p", "legs.prof"}), directory);
            EXPECT_EQ(replayed.substr(0, run_log.size()), run_log) << directory.read("run.prof");
            EXPECT_LE(lines_of(replayed).size(), lines_of(run_log).size() + 1) << replayed;
        }
    }
}

// A depth key during a leg, with each direction instant in turn and with
// both rates: the key's move (15 ft, the axis step) is recorded as a k:
// line, a leg's move at once as a ramp of no minutes, and the replay logs
// what the run logged.
TEST(InstantMovesReplay, DepthKeyDuringALegReplaysToTheRunsLog)
{
    for (const OptionSet& options : {kOptionSets[0], kOptionSets[1], kOptionSets[3], kOptionSets[4]}) {
        SCOPED_TRACE(options.options[0] + " -s " + options.period);
        ScratchDirectory directory;
        ASSERT_TRUE(directory.ok());
        ASSERT_TRUE(run_on_screen(with(run_options(options), {"-r", "10"}),
                                  {leg("60", "20"), down_key_at("9"), leg("20", "5")}, directory));
        const std::string recording = directory.read("run.prof");
        EXPECT_NE(recording.find("\nk:75.0\n"), std::string::npos) << recording;
        const std::string run_log = directory.read("run.log");
        ASSERT_GE(sample_lines(run_log).size(), 8u) << run_log;
        EXPECT_EQ(batch_log(replay_of_recording(options), directory), run_log) << recording;
    }
}

}  // namespace
