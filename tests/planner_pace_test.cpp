// The pace of a run under a planner's conventions against its sample period:
// a leg ends at its minutes whatever the period; its samples are those that
// end within it, and the sample after the next reply takes the rest of it,
// then the start of what was typed (a leg, the automatic ascent, a stay at
// depth). In process against the tissues the leg's own stretches give, on
// the screen (the bottom time at the prompt), and in --batch, where logs at
// different periods agree wherever their samples meet.
//
// ZH-L16B and ZH-L16C as shipped, depths in metres, the divers' planner set
// (ascent 10 m/min, descent 20 m/min, stops every 3 m).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/dive_state.h"
#include "engine/planner_dive.h"
#include "engine/sample_engine.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "state/run_keys.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {


// A stretch of the reference dive: the depth running linearly from from_m
// to to_m over minutes.
struct Piece {
    double from_m;
    double to_m;
    double minutes;
};

// The tissues after the first at_min minutes of pieces, from the surface,
// moved with the model's own travel; air at the surface.
PlannerTissues reference_tissues(const LoadedModelFile& model, const PlannerSettings& settings,
                                 const std::vector<Piece>& pieces, double at_min)
{
    PlannerTissues tissues;
    saturate_planner_tissues(model.table, settings, tissues);
    const PlannerScale scale = planner_scale(settings);
    double left_min = at_min;
    for (const Piece& piece : pieces) {
        if (left_min <= 0.0)
            break;
        const double minutes = std::fmin(piece.minutes, left_min);
        const double to_m = piece.from_m + (piece.to_m - piece.from_m) * minutes / piece.minutes;
        travel(model.table, scale, tissues, piece.from_m, to_m, minutes);
        left_min -= minutes;
    }
    return tissues;
}

testing::AssertionResult same_tissues(const PlannerTissues& actual, const PlannerTissues& expected)
{
    for (int i = 0; i < expected.count; ++i)
        if (std::fabs(actual.n2_pressure_fsw[i] - expected.n2_pressure_fsw[i]) > 1e-9 * expected.n2_pressure_fsw[i])
            return testing::AssertionFailure() << "compartment " << i + 1 << ": " << actual.n2_pressure_fsw[i]
                                               << " fsw, expected " << expected.n2_pressure_fsw[i];
    return testing::AssertionSuccess();
}

// Runs the pending samples; returns how many ran.
int run_pending_samples(DiveState& dive)
{
    int samples = 0;
    for (; dive.run.samples_left > 0; ++samples)
        step_sample(dive, no_key_pressed);
    return samples;
}

// ---- In process ----

// 40 m for 20 min (a descent of 2 min at 20 m/min, then the stay), then
// what the diver types at the prompt. At each period the leg's samples end
// within its 20 min, the rest (less than a sample) is left queued, and the
// sample after the reply goes through it first: the diver's tissues after
// every sample are those of the dive itself at that time.
TEST(PlannerPace, LegEndsAtItsMinutesAndTheNextSampleTakesItsRest)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    const std::vector<Piece> leg = {{0.0, 40.0, 2.0}, {40.0, 40.0, 18.0}};
    const struct {
        const char* name;
        float depth;  // m, typed after the first leg
        double minutes;
        std::vector<Piece> then;  // the dive it stands for after the first leg
    } replies[] = {
        {"a leg up", 0.0f, 10.0, {{40.0, 0.0, 4.0}, {0.0, 0.0, 6.0}}},
        {"a stay at depth", 40.0f, 5.0, {{40.0, 40.0, 5.0}}},
        {"a leg shorter than a sample", 30.0f, 0.5, {{40.0, 30.0, 1.0}}},
    };
    for (const float period : {1.0f, 3.0f, 0.7f, 0.25f}) {
        for (const auto& reply : replies) {
            SCOPED_TRACE(std::string(reply.name) + ", sample period " + std::to_string(period));
            std::unique_ptr<DiveState> dive = planner_run(model, settings, period);
            begin_leg(*dive, 40.0f, 20.0);
            const int leg_samples = run_pending_samples(*dive);
            const double period_min = static_cast<double>(period);
            EXPECT_EQ(leg_samples, static_cast<int>(std::floor(20.0 / period_min + 1e-6)));
            const double rest_min = 20.0 - leg_samples * period_min;
            EXPECT_NEAR(queued_minutes_left(*dive->planner), rest_min, 1e-9);
            EXPECT_TRUE(
                same_tissues(dive->planner->tissues, reference_tissues(model, settings, leg, leg_samples * period_min)));

            std::vector<Piece> dive_pieces = leg;
            dive_pieces.insert(dive_pieces.end(), reply.then.begin(), reply.then.end());
            double dive_min = 0.0;
            for (const Piece& piece : dive_pieces)
                dive_min += piece.minutes;
            begin_leg(*dive, reply.depth, reply.minutes);
            int samples = leg_samples;
            // The rest of the leg and the start of the reply in one sample,
            // when a sample of them is queued.
            if (dive->run.samples_left > 0) {
                step_sample(*dive, no_key_pressed);
                ++samples;
                const double at_min = samples * period_min;
                EXPECT_TRUE(
                    same_tissues(dive->planner->tissues, reference_tissues(model, settings, dive_pieces, at_min)));
                const Piece& first = reply.then.front();
                const double into_min = std::fmin(at_min - 20.0, first.minutes);
                EXPECT_NEAR(dive->planner->depth, first.from_m + (first.to_m - first.from_m) * into_min / first.minutes,
                            1e-6);
            }
            samples += run_pending_samples(*dive);
            EXPECT_LE(samples * period_min, dive_min + 1e-6);
            EXPECT_GT((samples + 1) * period_min, dive_min - 1e-6);
            EXPECT_TRUE(same_tissues(dive->planner->tissues,
                                     reference_tissues(model, settings, dive_pieces, samples * period_min)));
        }
    }
}

// d after 40 m for 20 min (ZH-L16B, GF 30/85): the ascent is planned from
// the end of the leg, its rest gone through first, so its stops are those
// of the plan of the leg whatever the period, and it surfaces at the plan's
// run time (39.0 min) with the plan's tissues.
TEST(PlannerPace, AscentIsPlannedFromTheEndOfTheLeg)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16b.model", model));
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {30, 85};
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    const PlannerLeg leg {40.0, 20.0};
    static DivePlan plan;
    ASSERT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
    ASSERT_NEAR(plan.run_time_min, 39.0, 1e-9);
    for (const float period : {1.0f, 3.0f, 0.7f}) {
        SCOPED_TRACE("sample period " + std::to_string(period));
        std::unique_ptr<DiveState> dive = planner_run(model, settings, period);
        begin_leg(*dive, 40.0f, 20.0);
        const int leg_samples = run_pending_samples(*dive);
        double minutes = 0.0;
        EXPECT_EQ(queue_planner_ascent(*dive->planner, dive->compartments, minutes), PlannedAscent::queued);
        const double leg_min = leg_samples * static_cast<double>(period);
        EXPECT_NEAR(leg_min + minutes, 39.0, 1e-9);
        std::string stops;
        const PlannerDive& planner = *dive->planner;
        for (int s = planner.next_stretch; s < planner.stretch_count; ++s) {
            const Stretch& stretch = planner.stretch[s];
            if (stretch.from_depth == stretch.to_depth && stretch.to_depth > 0.0 && stretch.to_depth < 40.0)
                stops += (stops.empty() ? "" : " ") + std::to_string(static_cast<int>(stretch.to_depth)) + ":"
                    + std::to_string(static_cast<int>(std::lround(stretch.minutes)));
        }
        EXPECT_EQ(stops, "18:1 15:1 12:1 9:1 6:4 3:7");
        dive->run.samples_left = samples_covering(minutes, period);
        run_pending_samples(*dive);
        EXPECT_EQ(dive->planner->depth, 0.0);
        // The last sample may end after the surfacing: the plan's tissues then
        // stay at the surface for the rest of it.
        PlannerTissues expected = plan.tissues;
        const double held_min = dive->run.sample_count * static_cast<double>(period) - 39.0;
        EXPECT_LT(held_min, static_cast<double>(period));
        if (held_min > 1e-9)
            travel(model.table, planner_scale(settings), expected, 0.0, 0.0, held_min);
        EXPECT_TRUE(same_tissues(dive->planner->tissues, expected));
    }
}

// The key the third sample of a leg finds; none before or after.
int key_of_third_sample = NO_KEY;
int samples_polled = 0;
int key_at_third_sample()
{
    return ++samples_polled == 3 ? key_of_third_sample : NO_KEY;
}

// At -s 3, 40 m for 20 min with a key at the end of the third sample: the
// down key puts the diver 3 m deeper and the leg still ends at its minutes,
// its rest (2 min) a stay at the new depth; q ends the leg there, nothing
// of it left queued.
TEST(PlannerPace, DepthKeyKeepsTheLegsMinutesAndQEndsIt)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    const struct {
        const char* name;
        int key;
        int samples;
        double depth_m;
        double rest_min;
    } cases[] = {
        {"down key", ARROW_DOWN_KEY, 6, 43.0, 2.0},
        {"q", 'q', 3, 40.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DiveState> dive = planner_run(model, settings, 3.0f);
        dive->run.depth_step = 3.0f;
        key_of_third_sample = c.key;
        samples_polled = 0;
        begin_leg(*dive, 40.0f, 20.0);
        int samples = 0;
        for (; dive->run.samples_left > 0; ++samples)
            step_sample(*dive, key_at_third_sample);
        EXPECT_EQ(samples, c.samples);
        EXPECT_NEAR(dive->planner->depth, c.depth_m, 1e-4);
        EXPECT_NEAR(queued_minutes_left(*dive->planner), c.rest_min, 1e-9);
        for (int s = dive->planner->next_stretch; s < dive->planner->stretch_count; ++s)
            EXPECT_EQ(dive->planner->stretch[s].to_depth, dive->planner->depth) << "stretch " << s;
    }
}

// ---- On the screen ----

// At -s 3 the prompt after 40 m for 20 min comes after six samples (BT 18
// min; 21 min before); a stay of 2 min typed then runs its first sample
// through the 2 min left of the leg and 1 min of the stay.
TEST(PlannerPace, PromptComesWhenLessThanASampleOfTheLegIsLeft)
{
    TerminalSession session(tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "-s", "3"}));
    ASSERT_TRUE(typed_metric_leg(session, "40", "20"));
    EXPECT_EQ(session.text_at(kTallStatusRow1, 15, 34), "Dive: 1  Depth: 40.0 m  BT: 18 min") << session.screen_dump();
    session.type("40\r2\r");
    ASSERT_TRUE(session.wait_for_text_at(kTallStatusRow1, 15, "Dive: 1  Depth: 40.0 m  BT: 21 min", kRunWaitMs))
        << session.screen_dump();
    ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, kTallPromptRow)) << session.screen_dump();
    EXPECT_EQ(session.text_at(kTallStatusRow1, 15, 34), "Dive: 1  Depth: 40.0 m  BT: 21 min") << session.screen_dump();
    ASSERT_TRUE(quit(session));
}

// -o under the conventions at -s 3 records the minutes typed (40 m for 20
// min was recorded as 21 min, the samples that covered it), and its replay
// logs what the screen logged.
TEST(PlannerPace, TypedLegsAreRecordedWithTheirMinutes)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::vector<std::string> options = {"-m", "zhl16c", "-u", "m", "--planner", "-s", "3"};
    {
        TerminalSession session(tall_screen(with(options, {"-o", "legs.prof", "-l", "run.log"}), directory.path()));
        ASSERT_TRUE(type_legs(session, {{"40", "20"}, {"6", "4"}, {"0", "10"}}));
        ASSERT_TRUE(quit(session));
    }
    const std::string recorded = directory.read("legs.prof");
    const std::string records = "c:last-stop=3\n40.0 20\n6.0 4\n0.0 10\n";
    ASSERT_GE(recorded.size(), records.size());
    EXPECT_EQ(recorded.substr(recorded.size() - records.size()), records) << recorded;
    const CommandResult replay = run_decosim(with(options, {"-p", "legs.prof", "--batch"}), directory.path());
    ASSERT_EQ(replay.status, 0) << replay.error_output;
    const std::string run_log = directory.read("run.log");
    ASSERT_EQ(sample_lines(run_log).size(), 11u) << run_log;
    // The screen's run ends at the last prompt; the batch's last sample
    // covers the 1 min left of the last leg.
    EXPECT_EQ(replay.output.substr(0, run_log.size()), run_log);
    EXPECT_EQ(sample_lines(replay.output).size(), 12u) << replay.output;
}

// ---- --batch ----

// A profile replayed at periods that divide no leg (3 min, 0.7 min) logs, at
// every time its samples meet the 1-min samples (every 3rd minute, every 7th
// minute), the line the 1-min log has there; with an instant descent too.
TEST(PlannerPace, LogsAtOtherPeriodsAgreeWhereTheirSamplesMeet)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n40 20\n6 4\n3 7\n0 30\n25 15\n0 10\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"ZH-L16B air, GF 30/85", {"-m", "zhl16b", "--planner", "-g", "30:85"}},
        {"ZH-L16C, ascent rate only", {"-m", "zhl16c", "--ascent-rate", "9"}},
    };
    const struct {
        const char* period;
        int samples_per_meeting;
        int minutes_per_meeting;
    } periods[] = {{"3", 1, 3}, {"0.7", 10, 7}};
    for (const auto& c : cases) {
        const std::vector<std::string> replay = with(c.arguments, {"-p", "dive.prof", "--batch", "-P"});
        const CommandResult whole = run_decosim(with(replay, {"-s", "1"}), directory.path());
        ASSERT_EQ(whole.status, 0) << whole.error_output;
        const std::vector<std::string> minutes = sample_lines(whole.output);
        ASSERT_EQ(minutes.size(), 86u);
        for (const auto& p : periods) {
            SCOPED_TRACE(std::string(c.name) + ", -s " + p.period);
            const CommandResult other = run_decosim(with(replay, {"-s", p.period}), directory.path());
            ASSERT_EQ(other.status, 0) << other.error_output;
            const std::vector<std::string> samples = sample_lines(other.output);
            ASSERT_GE(samples.size() * p.minutes_per_meeting, 86u * p.samples_per_meeting);
            int met = 0;
            for (std::size_t k = p.samples_per_meeting; k <= samples.size(); k += p.samples_per_meeting) {
                const std::size_t minute = k / p.samples_per_meeting * p.minutes_per_meeting;
                if (minute > minutes.size())
                    break;
                EXPECT_EQ(samples[k - 1], minutes[minute - 1]) << "minute " << minute;
                ++met;
            }
            EXPECT_EQ(met, 86 / p.minutes_per_meeting);
        }
    }
}

}  // namespace
