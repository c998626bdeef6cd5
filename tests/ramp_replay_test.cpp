// Ramp records ("r:DEPTH MINUTES") replayed by the sample engine: the limit
// of many short constant steps, a ramp that does not move equal to a
// constant leg bit for bit, the depths and clocks of its samples, the records
// the reader refuses, and the batch log equal to the replay on a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/leg_length.h"
#include "engine/leg_sources.h"
#include "engine/sample_engine.h"
#include "records/profile_file.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kZhl16aModel = kModelsDirectory + "zhl16a.model";

// What one sample left, every field as stored.
struct SampleState {
    float depth_ft;
    float inspired_n2;
    float bottom_time;
    float surface_interval;
    int16_t dive_number;
    std::vector<float> pressures;
};

class CollectSamples final : public SampleOutput {
public:
    bool take_sample(DiveState& dive, float, ProgramEnd&) override
    {
        const RunState& run = dive.run;
        const CompartmentTable& table = dive.compartments;
        samples.push_back({run.depth_ft, run.inspired_n2, run.bottom_time, run.surface_interval, run.dive_number,
                           std::vector<float>(table.n2_pressure, table.n2_pressure + table.compartment_count)});
        return true;
    }
    std::vector<SampleState> samples;
};

// A dive state with zhl16a loaded at sample_period, saturated at the surface.
std::unique_ptr<DiveState> fresh_dive(float sample_period)
{
    auto dive = std::make_unique<DiveState>();
    LoadedModelFile model;
    EXPECT_TRUE(load_model_from(kZhl16aModel, model));
    dive->compartments = model.table;
    CompartmentTable& table = dive->compartments;
    for (int i = 0; i < table.compartment_count; ++i)
        table.uptake_factor[i] = uptake_factor_for(sample_period, table.half_time[i]);
    dive->run.sample_period = sample_period;
    return dive;
}

struct Replayed {
    bool finished = false;
    ProgramEnd end;
    std::vector<SampleState> samples;
};

// Replays profile (feet unless its unit line says otherwise; its x: and g:
// lines taken) through the engine at sample_period.
Replayed replay(const std::string& profile, float sample_period)
{
    std::unique_ptr<DiveState> dive = fresh_dive(sample_period);
    TextFile file(profile);
    RunState& run = dive->run;
    run.profile_in = file.get();
    run.profile_in_name = "dive.profile";
    read_profile_units(file.get(), run.units);
    ProfileSettingsError error;
    EXPECT_TRUE(read_profile_settings(file.get(), run.deco, error)) << error.message;
    ReplayedProfile source;
    CollectSamples collect;
    SampleOutput* const outputs[] = {&collect};
    Replayed replayed;
    replayed.finished = run_samples(*dive, source, {outputs, 1}, no_key_pressed, replayed.end);
    replayed.samples = collect.samples;
    return replayed;
}

// One ramp record of a case: its depth (feet) and minutes.
struct Ramp {
    double depth_ft;
    double minutes;
};

// The ramps as a profile: the settings lines, then an "r:" record each.
std::string ramp_profile(const std::string& settings, const std::vector<Ramp>& ramps)
{
    std::string text = settings;
    char line[64];
    for (const Ramp& ramp : ramps) {
        std::snprintf(line, sizeof line, "r:%g %g\n", ramp.depth_ft, ramp.minutes);
        text += line;
    }
    return text;
}

// The same ramps as constant one-sample legs of step_min minutes, each at the
// depth in the middle of its step, run through the engine; the samples that
// end where the ramps' samples of ramp_period end.
std::vector<SampleState> constant_steps(const std::string& settings, const std::vector<Ramp>& ramps, double step_min,
                                        double ramp_period)
{
    std::unique_ptr<DiveState> dive = fresh_dive(static_cast<float>(step_min));
    TextFile file(settings);
    ProfileSettingsError error;
    EXPECT_TRUE(read_profile_settings(file.get(), dive->run.deco, error)) << error.message;
    const long steps_per_sample = std::lround(ramp_period / step_min);
    std::vector<SampleState> at_ramp_samples;
    CollectSamples collect;
    double depth = 0.0;
    long steps = 0;
    for (const Ramp& ramp : ramps) {
        const long count = std::lround(ramp.minutes / step_min);
        for (long k = 0; k < count; ++k) {
            const double middle = depth + (ramp.depth_ft - depth) * ((k + 0.5) / count);
            dive->run.depth_ft = static_cast<float>(middle);
            dive->run.samples_left = 1;
            step_sample(*dive, no_key_pressed);
            ProgramEnd end;
            if (++steps % steps_per_sample == 0)
                collect.take_sample(*dive, dive->run.depth_ft, end);
        }
        depth = ramp.depth_ft;
    }
    return collect.samples;
}

// A ramp replayed sample by sample against the limit of constant steps of
// 0.01 minutes (1,000 steps for the ten-minute stay, 1,000 to 1,600 a case):
// every compartment at the end of every ramp sample, within 0.001 fsw. The
// steps' midpoint depths leave an error of order (step / half-time)^2, far
// below that; what the tolerance covers is the single-precision storing of
// each short step, whose rounding runs the same way step after step (half
// an ulp, 2^-19 fsw at these pressures, times the steps: up to 0.003 fsw,
// 0.00014 fsw in fact). Finer steps make that rounding the larger error
// (0.0027 fsw at 0.001 minutes). A ramp taken as a constant leg at its end
// depth misses by 1.4 to 5.6 fsw, and nitrox at the surface taken as air by
// 0.4 fsw.
TEST(RampReplay, EqualsTheLimitOfManyShortConstantSteps)
{
    struct Case {
        const char* what;
        std::string settings;
        std::vector<Ramp> ramps;
        float ramp_period;
    };
    const Case cases[] = {
        {"air: down, a stay, up in two stages, one-minute samples",
         "",
         {{100, 2}, {100, 10}, {30, 3}, {0, 1}},
         1.0f},
        {"the same in quarter-minute samples", "", {{100, 2}, {100, 10}, {30, 3}, {0, 1}}, 0.25f},
        {"EAN32: ramps leaving and reaching the surface breathe the nitrox of the water",
         "x:32\n",
         {{130, 4}, {130, 5}, {20, 5}, {0, 2}},
         0.5f},
        {"EAN32 across the surface: air above it, nitrox below",
         "x:32\n",
         {{-10, 1}, {50, 3}, {-10, 3}, {40, 3}},
         1.0f},
    };
    constexpr double kStepMin = 0.01;
    constexpr double kToleranceFsw = 0.001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replayed ramps = replay(ramp_profile(c.settings, c.ramps), c.ramp_period);
        ASSERT_TRUE(ramps.finished) << ramps.end.message;
        const std::vector<SampleState> limit = constant_steps(c.settings, c.ramps, kStepMin, c.ramp_period);
        ASSERT_EQ(ramps.samples.size(), limit.size());
        double worst = 0.0;
        for (std::size_t s = 0; s < limit.size(); ++s)
            for (std::size_t i = 0; i < limit[s].pressures.size(); ++i)
                worst = std::max(worst, std::fabs(static_cast<double>(ramps.samples[s].pressures[i])
                                                  - limit[s].pressures[i]));
        EXPECT_LT(worst, kToleranceFsw);
    }
}

// A ramp from a depth to the same depth is a constant leg there, to the bit:
// depth, inspired pressure, clocks and every compartment of every sample.
TEST(RampReplay, FromADepthToItselfIsTheConstantLegBitForBit)
{
    struct Case {
        const char* what;
        std::string constant;
        std::string ramp;
        float period;
    };
    const Case cases[] = {
        {"the first record at the surface", "0 5\n", "r:0 5\n", 1.0f},
        {"at depth after a constant leg", "60 5\n60 7\n", "60 5\nr:60 7\n", 1.0f},
        {"at depth after a ramp, tenth-minute samples", "r:95.5 2\n95.5 3.3\n", "r:95.5 2\nr:95.5 3.3\n", 0.1f},
        {"nitrox, at the surface and at depth", "x:32\n0 2\n70 4\n70 6\n", "x:32\nr:0 2\n70 4\nr:70 6\n", 0.5f},
        {"metres", "u:m:0.3048\n18.3 4\n18.3 4\n", "u:m:0.3048\n18.3 4\nr:18.3 4\n", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replayed constant = replay(c.constant, c.period);
        const Replayed ramp = replay(c.ramp, c.period);
        ASSERT_TRUE(constant.finished && ramp.finished);
        ASSERT_EQ(ramp.samples.size(), constant.samples.size());
        ASSERT_FALSE(ramp.samples.empty());
        for (std::size_t s = 0; s < ramp.samples.size(); ++s) {
            SCOPED_TRACE(s);
            const SampleState& a = ramp.samples[s];
            const SampleState& b = constant.samples[s];
            EXPECT_EQ(std::memcmp(&a.depth_ft, &b.depth_ft, sizeof a.depth_ft), 0);
            EXPECT_EQ(std::memcmp(&a.inspired_n2, &b.inspired_n2, sizeof a.inspired_n2), 0);
            EXPECT_EQ(a.bottom_time, b.bottom_time);
            EXPECT_EQ(a.surface_interval, b.surface_interval);
            EXPECT_EQ(a.dive_number, b.dive_number);
            ASSERT_EQ(a.pressures.size(), b.pressures.size());
            EXPECT_EQ(std::memcmp(a.pressures.data(), b.pressures.data(), a.pressures.size() * sizeof(float)), 0);
        }
    }
}

// The samples of a ramp: as many as leg_samples makes of its minutes (cut to
// whole samples like any record), each showing the depth at its end, the
// last one the record's depth; a ramp of no sample puts the diver at its
// depth at once, and the next ramp starts there. A "k:" line after a ramp
// moves the diver after its last sample, and the next ramp starts from that
// depth. The dive clocks take each sample's end depth.
TEST(RampReplay, SamplesEndOnTheRampAndWholeSamplesAreKept)
{
    struct Case {
        const char* what;
        std::string profile;
        float period;
        std::vector<float> depths_ft;
        float bottom_time;
        float surface_interval;
    };
    const Case cases[] = {
        {"2.5 minutes at one-minute samples are two samples that reach the depth",
         "r:100 2.5\n", 1.0f, {50, 100}, 2, 0},
        {"a ramp shorter than a sample jumps; the next ramp starts at its depth",
         "r:100 2\nr:40 0.4\nr:10 3\n", 1.0f, {50, 100, 30, 20, 10}, 5, 0},
        {"a quotient just below a whole number counts as it (0.3 / 0.1f)",
         "r:30 0.3\n", 0.1f, {10, 20, 30}, 0.3f, 0},
        {"the depth of a k: line starts the next ramp",
         "r:40 2\nk:60\nr:0 3\n", 1.0f, {20, 60, 40, 20, 0}, 4, 1},
        {"the first sample of a descent from the surface is at depth for the clocks",
         "r:8 2\nr:0 2\n", 1.0f, {4, 8, 4, 0}, 3, 1},
        {"feet in a metre profile, a negative ramp length gives no sample",
         "u:m:0.3048\nr:100ft 2\nr:3.048 -1\nr:0 1\n", 1.0f, {50, 100, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replayed replayed = replay(c.profile, c.period);
        ASSERT_TRUE(replayed.finished) << replayed.end.message;
        std::vector<float> depths;
        for (const SampleState& sample : replayed.samples)
            depths.push_back(sample.depth_ft);
        ASSERT_EQ(depths.size(), c.depths_ft.size());
        for (std::size_t s = 0; s < depths.size(); ++s)
            EXPECT_NEAR(depths[s], c.depths_ft[s], 1e-4f) << "sample " << s + 1;
        EXPECT_FLOAT_EQ(replayed.samples.back().bottom_time, c.bottom_time);
        EXPECT_FLOAT_EQ(replayed.samples.back().surface_interval, c.surface_interval);
    }
}

// Ramp records the reader refuses, each with the line of the record; a
// replay stops there with the file and line, after the samples before it.
TEST(RampReplay, BadRampRecordsAreRefusedWithFileAndLine)
{
    struct Case {
        const char* what;
        std::string profile;
        int64_t line;
    };
    const Case cases[] = {
        {"a blank after the colon", "30 1\nr: 60 2\n", 2},
        {"no colon", "30 1\nr60 2\n", 2},
        {"another letter", "30 1\n\nR:60 2\n", 3},
        {"no depth", "30 1\nr:x 2\n", 2},
        {"the mark alone", "30 1\nr:\n", 2},
        {"no minutes at the end of the file", "30 1\nr:60\n", 2},
        {"no minutes before the next record: the line where they should be", "30 1\nr:60\nr:30 1\n", 3},
        {"text after the minutes", "r:60 2min\n", 1},
        {"text after the depth", "r:60m 2\n", 1},
        {"the mark twice", "r:r:60 2\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFile file(c.profile);
        ProfileRecord record;
        int64_t line = 0;
        ProfileRecordResult result = ProfileRecordResult::record;
        while ((result = read_profile_record(file.get(), record, line)) == ProfileRecordResult::record) {
        }
        EXPECT_EQ(result, ProfileRecordResult::unreadable);
        EXPECT_EQ(line, c.line);

        const Replayed replayed = replay(c.profile, 1.0f);
        EXPECT_FALSE(replayed.finished);
        EXPECT_EQ(replayed.end.exit_status, 1);
        EXPECT_EQ(std::string(replayed.end.message),
                  "decosim: dive.profile:" + std::to_string(c.line)
                      + ": expected a depth and minutes (profiles take no comments)\n");
    }
}

// A ramp profile replayed on a terminal with -l and with --batch: the same
// log bytes; and the ramps change the log only where they run.
TEST(RampReplay, BatchLogEqualsTheTerminalReplay)
{
    struct Case {
        const char* what;
        std::string profile;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"feet, a dive of ramps and constant legs", "r:100 2\n100 20\nr:30 2\n30 1\nr:0 1\n0 5\n",
         {"-m", kWorkmanModel}},
        {"metres, nitrox, pressures, fifth-minute samples, a ramp cut to whole samples",
         "u:m:0.3048\nx:32\nr:30.5 1.5\nr:30.5 10\nr:6 2.33\n6 3\nr:0 0.5\n",
         {"-m", kZhl16aModel, "-P", "-s", "0.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        directory.write("dive.profile", c.profile);
        std::vector<std::string> replay_words = c.options;
        replay_words.insert(replay_words.end(), {"-p", "dive.profile", "-l"});
        {
            std::vector<std::string> words = replay_words;
            words.push_back("replayed.log");
            TerminalSession session(decosim_options(words, directory.path()));
            ASSERT_EQ(session.wait_exit(kRunWaitMs), 0);
        }
        const std::string replayed = directory.read("replayed.log");
        ASSERT_GT(sample_lines(replayed).size(), 0u);

        std::vector<std::string> batch = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory.path(),
                                          DECOSIM_BINARY, "--batch"};
        batch.insert(batch.end(), replay_words.begin(), replay_words.end());
        batch.push_back("batch.log");
        const CommandResult result = run_command(batch, {}, {"TERM", "LINES", "COLUMNS"});
        EXPECT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(directory.read("batch.log"), replayed);
    }
}

}  // namespace
