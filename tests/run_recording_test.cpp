// The recording of a run as simulated (-O): depths and minutes written so that
// the profile reader gives back exactly the depth and the samples that ran,
// legs merged and closed as the samples come, and the open leg written on the
// way out.

#include "records/run_recording.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/leg_length.h"
#include "records/profile_file.h"
#include "test_support.h"

namespace {

// What the profile reader makes of text: every record's depth in feet and its
// samples, until the end; fails the test on anything else.
struct ReadLeg {
    float depth_ft;
    int16_t samples;
};
std::vector<ReadLeg> replay_legs(const std::string& text, const DepthUnits& units, float sample_period)
{
    TextFile file;
    std::fputs(text.c_str(), file.get());
    std::rewind(file.get());
    std::vector<ReadLeg> legs;
    ProfileRecord record;
    int64_t line = 0;
    for (;;) {
        const ProfileRecordResult result = read_profile_record(file.get(), record, line);
        if (result == ProfileRecordResult::end_of_file)
            return legs;
        if (result != ProfileRecordResult::record) {
            ADD_FAILURE() << "not a record at line " << line << " of:\n" << text;
            return legs;
        }
        legs.push_back({profile_depth_ft(record.depth, record.depth_in_feet, units.factor),
                        leg_samples(record.minutes, sample_period)});
    }
}

// Depths a run can reach: typed values in the unit, the stops of the
// automatic ascent, depths moved by depth-axis steps, and the floats next to
// each of them.
std::vector<float> depths_to_try(const DepthUnits& units)
{
    std::vector<float> depths = {0.0f, -0.0f, MAX_DEPTH_FT, -MAX_DEPTH_FT};
    for (int step = 1; step <= 60; ++step) {
        const float stop_ft = 5.0f * step;
        const float typed_ft = depth_to_feet(static_cast<float>(step * 1.7), units.factor);
        const float moved_ft = static_cast<float>(typed_ft + static_cast<double>(3.7f * step) / units.factor);
        for (float depth : {stop_ft, typed_ft, moved_ft, -typed_ft}) {
            float below = depth;
            float above = depth;
            depths.push_back(depth);
            for (int i = 0; i < 3; ++i) {
                below = std::nextafter(below, -HUGE_VALF);
                above = std::nextafter(above, HUGE_VALF);
                depths.push_back(below);
                depths.push_back(above);
            }
        }
    }
    return depths;
}

TEST(RecordedDepths, ReadBackAsExactlyTheDepthThatRan)
{
    const DepthUnits unit_list[] = {units_of("ft", 1.0f),   units_of("m", 0.3048f), units_of("yd", 1.0f / 3.0f),
                                    units_of("half", 0.5f), units_of("in", 12.0f),  units_of("odd", 0.30479999f)};
    for (const DepthUnits& units : unit_list) {
        SCOPED_TRACE(units.name);
        const std::vector<float> depths = depths_to_try(units);
        std::string text;
        for (float depth_ft : depths) {
            char depth_text[RECORDED_DEPTH_TEXT_SIZE];
            format_recorded_depth(depth_text, depth_ft, units);
            text += std::string(depth_text) + " 1\n";
        }
        const std::vector<ReadLeg> legs = replay_legs(text, units, 1.0f);
        ASSERT_EQ(legs.size(), depths.size());
        for (std::size_t i = 0; i < depths.size(); ++i)
            ASSERT_TRUE(same_depth(legs[i].depth_ft, depths[i]))
                << "depth " << depths[i] << " read back as " << legs[i].depth_ft << " in:\n"
                << text.substr(0, 2000);
    }
}

TEST(RecordedDepths, ShortestTextInTheUnitAndFeetOnlyWhereTheUnitCannotSayIt)
{
    const DepthUnits feet = units_of("ft", 1.0f);
    const DepthUnits metres = units_of("m", 0.3048f);
    const struct {
        float depth_ft;
        const DepthUnits& units;
        const char* text;
    } cases[] = {
        {100.0f, feet, "100.0"},
        {-0.0f, feet, "-0.0"},
        {12.34f, feet, "12.34"},
        {depth_to_feet(30.5f, 0.3048f), metres, "30.5"},
        {depth_to_feet(9.144f, 0.3048f), metres, "9.144"},
        {20.0f, metres, "6.096"},
        // No float in metres divides by 0.3048 to exactly 105 ft.
        {105.0f, metres, "105ft"},
    };
    for (const auto& c : cases) {
        char text[RECORDED_DEPTH_TEXT_SIZE];
        format_recorded_depth(text, c.depth_ft, c.units);
        EXPECT_STREQ(text, c.text) << c.depth_ft << " ft in " << c.units.name;
    }
}

TEST(RecordedMinutes, ReadBackAsExactlyTheSamplesThatRan)
{
    const float periods[] = {1.0f, 0.5f, 0.25f, 2.0f, 2.5f, 10.0f, 0.1f, 0.2f, 0.3f, 0.01f, 1.0f / 3.0f, 0.001f};
    const int16_t sample_counts[] = {1, 2, 3, 7, 10, 99, 100, 600, 1000, 3276, 32767};
    for (float period : periods) {
        SCOPED_TRACE(testing::Message() << "period " << period);
        std::string text;
        std::vector<int16_t> expected;
        for (int16_t samples : sample_counts) {
            if (samples > max_recorded_leg_samples(period))
                continue;
            char minutes[RECORDED_MINUTES_TEXT_SIZE];
            format_recorded_minutes(minutes, samples, period);
            double read = 0.0;
            ASSERT_TRUE(parse_profile_minutes(minutes, read)) << minutes;
            // The text shows the duration that ran, not just a value that
            // gives the samples back.
            EXPECT_NEAR(read, samples * static_cast<double>(period), 1e-3 * period) << minutes;
            text += "10 " + std::string(minutes) + "\n";
            expected.push_back(samples);
        }
        const std::vector<ReadLeg> legs = replay_legs(text, units_of("ft", 1.0f), period);
        ASSERT_EQ(legs.size(), expected.size()) << text;
        for (std::size_t i = 0; i < legs.size(); ++i)
            EXPECT_EQ(legs[i].samples, expected[i]) << text;
    }
}

// Periods that binary floating point cannot hold (0.1, 0.3) read back through
// the near-whole rule, so their minutes are written as plainly as the others.
TEST(RecordedMinutes, MinutesAreWrittenPlainly)
{
    const struct {
        int16_t samples;
        float period;
        const char* text;
    } cases[] = {
        {20, 1.0f, "20"},  {1, 0.5f, "0.5"}, {5, 0.5f, "2.5"},  {3, 0.25f, "0.75"},
        {7, 2.5f, "17.5"}, {1, 0.1f, "0.1"}, {100, 0.1f, "10"}, {3, 0.3f, "0.9"},
    };
    for (const auto& c : cases) {
        char text[RECORDED_MINUTES_TEXT_SIZE];
        format_recorded_minutes(text, c.samples, c.period);
        EXPECT_STREQ(text, c.text) << c.samples << " samples of " << c.period << " min";
    }
    // A record holds at most 32767 minutes, which the reader takes.
    EXPECT_EQ(max_recorded_leg_samples(1.0f), 32767);
    EXPECT_EQ(max_recorded_leg_samples(0.1f), 32767);
    EXPECT_EQ(max_recorded_leg_samples(10.0f), 3276);
}

// Samples given to the recorder: the depth of each sample's update and the
// depth after its keys.
struct Sample {
    float depth_ft;
    float end_depth_ft;
};

TEST(RunRecording, MergesSamplesAtOneDepthAndWritesDepthKeyMoves)
{
    const struct Case {
        const char* name;
        DepthUnits units;
        float period;
        std::vector<Sample> samples;
        std::string written;
    } cases[] = {
        {"one leg", units_of("ft", 1.0f), 1.0f, {{100, 100}, {100, 100}, {100, 100}}, "u:ft:1.0000\n100.0 3\n"},
        {"stops of an ascent, one sample each",
         units_of("ft", 1.0f),
         1.0f,
         {{130, 130}, {25, 25}, {25, 25}, {20, 20}, {20, 20}, {20, 20}, {15, 15}},
         "u:ft:1.0000\n130.0 1\n25.0 2\n20.0 3\n15.0 1\n"},
        {"a depth key after the second sample's update",
         units_of("ft", 1.0f),
         1.0f,
         {{60, 60}, {60, 65}, {65, 65}, {65, 65}},
         "u:ft:1.0000\n60.0 2\nk:65.0\n65.0 2\n"},
        {"the surface and just above it are different depths",
         units_of("ft", 1.0f),
         0.5f,
         {{0.0f, 0.0f}, {-0.0f, -0.0f}, {-0.0f, -0.0f}},
         "u:ft:1.0000\n0.0 0.5\n-0.0 1\n"},
        {"metres", units_of("m", 0.3048f), 1.0f, {{20, 20}, {20, 20}}, "u:m:0.3048\n6.096 2\n"},
        {"a factor that four decimals do not give back",
         units_of("m", 0.30481f),
         1.0f,
         {{100, 100}},
         "u:m:0.304809988\n30.480999 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        RunRecording recording;
        ASSERT_EQ(start_recording(recording, file.get(), c.units, c.period), 0);
        for (const Sample& sample : c.samples)
            ASSERT_EQ(record_sample(recording, sample.depth_ft, sample.end_depth_ft), 0);
        ASSERT_EQ(close_recorded_leg(recording), 0);
        ASSERT_EQ(close_recorded_leg(recording), 0);  // nothing left open: nothing more written
        EXPECT_EQ(file.contents(), c.written);
    }
}

TEST(RunRecording, LegLongerThanARecordHoldsIsSplit)
{
    TextFile file;
    RunRecording recording;
    ASSERT_EQ(start_recording(recording, file.get(), units_of("ft", 1.0f), 10.0f), 0);
    for (int i = 0; i < 3300; ++i)
        ASSERT_EQ(record_sample(recording, 30.0f, 30.0f), 0);
    ASSERT_EQ(close_recorded_leg(recording), 0);
    EXPECT_EQ(file.contents(), "u:ft:1.0000\n30.0 32760\n30.0 240\n");
}

// The leg that is running when a signal ends the run is written by the
// handler's call, as it stands, and only then.
TEST(RunRecording, OpenLegIsWrittenOnTheWayOut)
{
    TextFile file;
    RunRecording recording;
    ASSERT_EQ(start_recording(recording, file.get(), units_of("ft", 1.0f), 1.0f), 0);
    write_open_leg_on_signal(recording);
    EXPECT_EQ(file.contents(), "u:ft:1.0000\n");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(record_sample(recording, 30.0f, 30.0f), 0);
    ASSERT_EQ(record_sample(recording, 20.0f, 20.0f), 0);
    std::fseek(file.get(), 0, SEEK_END);
    write_open_leg_on_signal(recording);
    EXPECT_EQ(file.contents(), "u:ft:1.0000\n30.0 4\n20.0 1\n");
}

TEST(RunRecording, WriteErrorsAreReported)
{
    FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    RunRecording recording;
    EXPECT_EQ(start_recording(recording, full, units_of("ft", 1.0f), 1.0f), ENOSPC);
    ASSERT_EQ(record_sample(recording, 30.0f, 30.0f), 0);  // still open, nothing written
    EXPECT_EQ(record_sample(recording, 20.0f, 20.0f), ENOSPC);
    std::fclose(full);
}

}  // namespace
