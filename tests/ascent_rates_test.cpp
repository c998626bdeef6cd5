// Ascent rates by depth, --ascent-rate R,R2@D2,...: the first rate below the
// first depth, each later one from its depth up. A travel up across a depth
// where the rate changes is a stretch at each rate (the tissues move
// linearly in each, the exact ramp per stretch), its minutes their sum; every
// ascent of a planner option takes the rate in force, and the oxygen and the
// gas of a plan's segment are counted stretch by stretch. A single rate is
// today's option to the byte.
//
// Metres throughout; ZH-L16C with the divers' planner set unless said.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/dive_state.h"
#include "engine/planner_dive.h"
#include "engine/sample_engine.h"
#include "model/gas_plan.h"
#include "model/oxygen_exposure.h"
#include "model/planner.h"
#include "model/planner_settings.h"
#include "model/travel_rates.h"
#include "terminal_session.h"
#include "test_support.h"

namespace {

const std::string kZhl16c = kModelsDirectory + "zhl16c.model";
const std::vector<std::string> kPlanner = {"-m", kZhl16c, "-u", "m", "--planner"};

// The divers' planner set in metres with ascent_rate and bands.
PlannerSettings rated(const LoadedModelFile& model, double ascent_rate, std::initializer_list<AscentBand> bands)
{
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.ascent_rate = ascent_rate;
    settings.ascent_band_count = 0;
    for (const AscentBand& band : bands)
        settings.ascent_band[settings.ascent_band_count++] = band;
    return settings;
}

// The stretches of a travel as "from>to@rate" separated by blanks.
std::string stretches_text(const TravelStretches& stretches)
{
    std::string text;
    for (int s = 0; s < stretches.count; ++s) {
        const TravelStretch& stretch = stretches.stretch[s];
        char one[64];
        std::snprintf(one, sizeof one, "%s%g>%g@%g", s == 0 ? "" : " ", stretch.from_depth, stretch.to_depth,
                      stretch.rate);
        text += one;
    }
    return text;
}

bool same_bits(const PlannerTissues& one, const PlannerTissues& other)
{
    for (int i = 0; i < one.count; ++i)
        if (one.n2_pressure_fsw[i] != other.n2_pressure_fsw[i] || one.he_pressure_fsw[i] != other.he_pressure_fsw[i])
            return false;
    return one.count == other.count;
}

// ---- The stretches of a travel ----

// Up through a depth where the rate changes: a stretch at each rate; within a
// band, at a band's depth, down, or where two bands have the same rate: one.
TEST(AscentRates, ATravelSplitsWhereTheRateChanges)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kZhl16c, model));
    const PlannerSettings two = rated(model, 9.0, {{3.0, 6.0}});
    const PlannerSettings three = rated(model, 9.0, {{6.0, 20.0}, {3.0, 6.0}});
    const PlannerSettings same = rated(model, 9.0, {{9.0, 6.0}});
    const struct {
        const char* name;
        const PlannerSettings& settings;
        double from;
        double to;
        std::string stretches;
    } cases[] = {
        {"across 6 m", two, 10.0, 0.0, "10>6@9 6>0@3"},
        {"from the band's depth up", two, 6.0, 0.0, "6>0@3"},
        {"down to the band's depth", two, 9.0, 6.0, "9>6@9"},
        {"within the shallow band", two, 5.0, 3.0, "5>3@3"},
        {"within the deep band", two, 10.0, 8.0, "10>8@9"},
        {"down through it", two, 0.0, 10.0, "0>10@20"},
        {"no move", two, 4.0, 4.0, "4>4@3"},
        {"across two depths", three, 30.0, 0.0, "30>20@9 20>6@6 6>0@3"},
        {"from between them", three, 12.0, 3.0, "12>6@6 6>3@3"},
        {"bands of the same rate", same, 10.0, 0.0, "10>0@9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TravelStretches stretches;
        split_travel(c.settings, c.from, c.to, stretches);
        EXPECT_EQ(stretches_text(stretches), c.stretches);
        for (int s = 0; s < stretches.count; ++s) {
            const TravelStretch& stretch = stretches.stretch[s];
            EXPECT_EQ(stretch.minutes, std::fabs(stretch.to_depth - stretch.from_depth) / stretch.rate);
        }
    }
}

// A two-band travel's minutes are the sum of its parts, to the bit, and the
// tissues move through the two ramps, not through one linear travel of the
// same minutes.
TEST(AscentRates, ATwoBandTravelIsTheTwoStretchesInTurn)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kZhl16c, model));
    const PlannerSettings settings = rated(model, 9.0, {{3.0, 6.0}});
    const double deep_min = travel_minutes_at_rates(settings, 10.0, 6.0);
    const double shallow_min = travel_minutes_at_rates(settings, 6.0, 0.0);
    EXPECT_EQ(deep_min, 4.0 / 9.0);
    EXPECT_EQ(shallow_min, 2.0);
    EXPECT_EQ(travel_minutes_at_rates(settings, 10.0, 0.0), deep_min + shallow_min);

    const PlannerScale scale = planner_scale(settings);
    PlannerTissues loaded;
    saturate_planner_tissues(model.table, settings, loaded);
    travel(model.table, scale, loaded, 10.0, 10.0, 30.0);
    PlannerTissues banded = loaded;
    EXPECT_EQ(travel_at_rates({model.table, settings, scale, nullptr}, banded, 10.0, 0.0), deep_min + shallow_min);
    PlannerTissues in_turn = loaded;
    travel(model.table, scale, in_turn, 10.0, 6.0, deep_min);
    travel(model.table, scale, in_turn, 6.0, 0.0, shallow_min);
    EXPECT_TRUE(same_bits(banded, in_turn));
    PlannerTissues linear = loaded;
    travel(model.table, scale, linear, 10.0, 0.0, deep_min + shallow_min);
    EXPECT_FALSE(same_bits(banded, linear));
}

// A plan's segment across a band is counted stretch by stretch: its gas and
// its oxygen are those of the two segments it is made of, not of one linear
// travel; its stretches, scaled, keep the segment's minutes.
TEST(AscentRates, ASegmentsGasAndOxygenAreCountedByStretch)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kZhl16c, model));
    PlannerSettings settings = rated(model, 9.0, {{3.0, 6.0}});
    settings.gas.oxygen_percent = 50.0;
    const double deep_min = 4.0 / 9.0;
    const double shallow_min = 2.0;
    const double sac_l_per_min = 20.0;
    const DivePlan& whole = plan_of({{PlanSegmentKind::final_ascent, 10.0, 0.0, deep_min + shallow_min}});
    const PlanSegment segment = whole.segment[0];
    const DivePlan& parts = plan_of({{PlanSegmentKind::ascent, 10.0, 6.0, deep_min},
                                     {PlanSegmentKind::final_ascent, 6.0, 0.0, shallow_min}});
    const PlanSegment deep = parts.segment[0];
    const PlanSegment shallow = parts.segment[1];

    const double in_parts_l = linear_segment_gas_l(settings, deep, sac_l_per_min)
                              + linear_segment_gas_l(settings, shallow, sac_l_per_min);
    EXPECT_DOUBLE_EQ(segment_gas_l(settings, segment, sac_l_per_min), in_parts_l);
    EXPECT_GT(std::fabs(linear_segment_gas_l(settings, segment, sac_l_per_min) - in_parts_l), 1.0);

    const PlannerScale scale = planner_scale(settings);
    OxygenDose banded;
    add_segment_exposure(settings, scale, segment, banded);
    OxygenDose in_turn;
    add_segment_exposure(settings, scale, deep, in_turn);
    add_segment_exposure(settings, scale, shallow, in_turn);
    EXPECT_DOUBLE_EQ(banded.otu, in_turn.otu);
    EXPECT_DOUBLE_EQ(banded.cns_percent, in_turn.cns_percent);

    TravelStretches stretches;
    split_timed_travel(settings, 10.0, 0.0, 3.0, stretches);
    ASSERT_EQ(stretches.count, 2);
    EXPECT_DOUBLE_EQ(stretches.stretch[0].minutes + stretches.stretch[1].minutes, 3.0);
    EXPECT_DOUBLE_EQ(stretches.stretch[0].minutes / stretches.stretch[1].minutes, deep_min / shallow_min);
}

// ---- The screen's automatic ascent ----

// Queued from the end of 40 m for 25 min under 9,3@6: the stretches follow
// the plan of the ascent, split at 6 m where a travel crosses it, every
// stretch shallower than 6 m at 3 m/min; run to the end, they leave the
// plan's tissues at the plan's minutes.
TEST(AscentRates, TheScreensAscentFollowsTheBandedPlan)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kZhl16c, model));
    const PlannerSettings settings = rated(model, 9.0, {{3.0, 6.0}});
    std::unique_ptr<DiveState> dive = planner_run(model, settings, 1.0f);
    begin_leg(*dive, 40.0f, 25.0);
    while (dive->run.samples_left > 0)
        step_sample(*dive, no_key_pressed);
    static DivePlan plan;
    ASSERT_TRUE(plan_ascent(model.table, settings, dive->planner->tissues, 40.0, 0, plan));
    ASSERT_TRUE(plan.decompression);

    double minutes = 0.0;
    ASSERT_EQ(queue_planner_ascent(*dive->planner, dive->compartments, minutes), PlannedAscent::queued);
    EXPECT_NEAR(minutes, plan.run_time_min, 1e-12);
    const PlannerDive& queued = *dive->planner;
    int shallow_travels = 0;
    for (int s = queued.next_stretch; s < queued.stretch_count; ++s) {
        const Stretch& stretch = queued.stretch[s];
        EXPECT_FALSE(stretch.from_depth > 6.0 && stretch.to_depth < 6.0) << stretch.from_depth;
        if (stretch.from_depth <= 6.0 && stretch.to_depth < stretch.from_depth) {
            EXPECT_NEAR(stretch.minutes, (stretch.from_depth - stretch.to_depth) / 3.0, 1e-12);
            ++shallow_travels;
        }
    }
    EXPECT_GE(shallow_travels, 2);  // 6 to 3 and 3 to the surface at least

    // The last sample ends at the surface, after the ascent, on air.
    dive->run.samples_left = samples_covering(minutes, dive->run.sample_period);
    const double surface_min = dive->run.samples_left * static_cast<double>(dive->run.sample_period) - minutes;
    while (dive->run.samples_left > 0)
        step_sample(*dive, no_key_pressed);
    EXPECT_EQ(dive->planner->depth, 0.0);
    PlannerTissues expected = plan.tissues;
    travel(model.table, planner_scale(settings), expected, 0.0, 0.0, surface_min);
    for (int i = 0; i < expected.count; ++i)
        EXPECT_NEAR(dive->planner->tissues.n2_pressure_fsw[i], expected.n2_pressure_fsw[i],
                    1e-9 * expected.n2_pressure_fsw[i]);
}

// ---- Plans ----

// Without bands every byte is as it was: the plan of a single rate (a
// regression pin from before rates by depth were read) and the log's
// planner field.
TEST(AscentRatePlans, ASingleRateIsAsBefore)
{
    const CommandResult plan = run_decosim(with(kPlanner, {"--ascent-rate", "9", "--gas", "50", "--cylinder", "24:232",
                                                           "--cylinder", "11:200", "--plan", "40:25", "--csv"}));
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_EQ(plan.output, "Segment,Depth (m),Minutes,Run time (min),Gas,CNS (%),OTU,Gas used (l)\n"
                           "descent,40.0,2.0000,2.0000,Air,0.3,0.8,121\n"
                           "bottom,40.0,23.0000,25.0000,Air,8.6,25.2,2307\n"
                           "ascent,21.0,2.1111,27.1111,Air,9.1,26.8,146\n"
                           "ascent,6.0,1.6667,28.7778,EAN50,9.9,28.9,67\n"
                           "stop,6.0,3.0000,31.7778,EAN50,10.6,30.8,83\n"
                           "ascent,3.0,0.3333,32.1111,EAN50,10.7,31.0,9\n"
                           "stop,3.0,7.0000,39.1111,EAN50,11.7,33.5,157\n"
                           "surface,0.0,0.3333,39.4444,EAN50,11.8,33.6,7\n"
                           "\n"
                           "Cylinder,Gas,Volume (l),Start (bar),Used (l),Used (bar),Left (bar),Minimum gas (bar),Turn "
                           "(bar)\n"
                           "1,Air,24.0,232.0,2574,107.3,124.7,91.2,161.6\n"
                           "2,EAN50,11.0,200.0,321,29.2,170.8,58.3,\n");
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n18 40\n");
    const CommandResult log
        = run_decosim({"-m", kZhl16c, "--planner", "--ascent-rate", "9", "-p", "dive.prof", "--batch"}, directory.path());
    ASSERT_EQ(log.status, 0) << log.error_output;
    EXPECT_NE(log.output.find("Planner: planner,water-vapour=0.0627,surface-pressure=1.01325,water=1.02,ascent-rate=9,"
                              "descent-rate=20,stop-step=3,last-stop=3\n"),
              std::string::npos)
        << log.output.substr(0, 300);
}

// Bands that change nothing give the single rate's plan, byte for byte: a
// band of the same rate, and a band deeper than the dive, which is the
// single rate of that band.
TEST(AscentRatePlans, BandsThatChangeNothingGiveTheSingleRatesPlan)
{
    const std::vector<std::string> dive = {"--gas", "50", "--cylinder", "24:232", "--cylinder", "11:200",
                                           "--plan", "40:25", "--csv"};
    const struct {
        const char* bands;
        const char* single;
    } cases[] = {{"9,9@6", "9"}, {"9,3@100", "3"}, {"12,9@60,9@6", "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bands);
        const CommandResult banded = run_decosim(with(with(kPlanner, {"--ascent-rate", c.bands}), dive));
        const CommandResult single = run_decosim(with(with(kPlanner, {"--ascent-rate", c.single}), dive));
        ASSERT_EQ(banded.status, 0) << banded.error_output;
        EXPECT_EQ(banded.output, single.output);
        EXPECT_EQ(banded.error_output, single.error_output);
    }
}

// The bands slow the shallow water alone: a dive without stops surfaces in
// 12 m at 9 and 6 m at 3 (3.3333 min); a leg shorter than its travel names
// both rates.
TEST(AscentRatePlans, ATravelAcrossABandTakesTheSumOfItsStretches)
{
    const CommandResult plan = run_decosim(with(kPlanner, {"--ascent-rate", "9,3@6", "--plan", "18:40", "--csv"}));
    ASSERT_EQ(plan.status, 0) << plan.error_output;
    EXPECT_EQ(plan.output, "Segment,Depth (m),Minutes,Run time (min)\n"
                           "descent,18.0,0.9000,0.9000\n"
                           "bottom,18.0,39.1000,40.0000\n"
                           "surface,0.0,3.3333,43.3333\n");
    const CommandResult short_leg = run_decosim(with(kPlanner, {"--ascent-rate", "9,3@6", "--plan", "40:25,3:3"}));
    EXPECT_EQ(short_leg.status, 1);
    EXPECT_EQ(short_leg.output, "");
    EXPECT_EQ(short_leg.error_output, "decosim: --plan: leg 2 (3 m, 3 min) is shorter than its travel from 40 m at "
                                      "9 m/min, 3 m/min from 6 m (4.77778 min)\n");
}

// The no-decompression test ascends at the bands: the NDL of --ndl-table is
// the longest --plan with no stop under the same rates (and not the single
// rate's NDL).
TEST(AscentRatePlans, TheNdlIsTheLongestPlanWithoutStopsUnderTheBands)
{
    const std::vector<std::string> rates = with(kPlanner, {"--ascent-rate", "10,3@6"});
    const auto ndl_at_30 = [](const std::vector<std::string>& options) {
        const CommandResult table = run_decosim(with(options, {"--ndl-table", "30:30:3", "--csv"}));
        EXPECT_EQ(table.status, 0) << table.error_output;
        const std::vector<std::string> lines = lines_of(table.output);
        return lines.size() == 2u && lines[1].rfind("30.0,", 0) == 0 ? std::stoi(lines[1].substr(5)) : -1;
    };
    const int ndl = ndl_at_30(rates);
    ASSERT_GT(ndl, 0);
    EXPECT_NE(ndl, ndl_at_30(with(kPlanner, {"--ascent-rate", "10"})));
    for (const int minutes : {ndl, ndl + 1}) {
        SCOPED_TRACE(minutes);
        const CommandResult plan = run_decosim(with(rates, {"--plan", "30:" + std::to_string(minutes), "--csv"}));
        ASSERT_EQ(plan.status, 0) << plan.error_output;
        EXPECT_EQ(plan.output.find("\nstop,") != std::string::npos, minutes > ndl) << plan.output;
    }
}

// Subsurface, tests/testplan.cpp, testMetric: 79 m for 30 min on Tx15/45,
// EAN36 and oxygen from their depths at ppO2 1.6 (33 m and 6 m), GF 100/100,
// salt water, 23 m/min down, 30 ft/min up and 10 ft/min over the last 6 m,
// the last stop at 6 m, a 36 l cylinder at 232 bar. Subsurface gives a run
// time of 109 min and 148 bar of minimum gas; decosim gives 110.95 min
// (109.64 at 9.144 m/min all the way) and 148.1 bar: a cross-check, not a
// target. What the arithmetic fixes: the bands act from the last stop up
// only, so every row but the last is the single rate's, the last takes 6 m
// at 3.048 m/min, and the gas figures of the bottom gas stay.
TEST(AscentRatePlans, SubsurfacesMetricPlanWithItsLastSixMetres)
{
    const std::vector<std::string> dive
        = with(kPlanner, {"-g", "100:100", "-x", "15/45", "--gas", "36", "--gas", "100", "--water", "salt",
                          "--descent-rate", "23", "--last-stop", "6", "--cylinder", "36:232", "--real-gas", "--plan",
                          "79:30", "--csv"});
    const CommandResult banded = run_decosim(with(dive, {"--ascent-rate", "9.144,3.048@6"}));
    const CommandResult single = run_decosim(with(dive, {"--ascent-rate", "9.144"}));
    ASSERT_EQ(banded.status, 0) << banded.error_output;
    ASSERT_EQ(single.status, 0) << single.error_output;
    const std::vector<std::string> banded_lines = lines_of(banded.output);
    const std::vector<std::string> single_lines = lines_of(single.output);
    ASSERT_EQ(banded_lines.size(), single_lines.size());
    std::size_t last_row = 0;
    while (last_row + 1 < banded_lines.size() && !banded_lines[last_row + 1].empty())
        ++last_row;
    ASSERT_EQ(banded_lines[last_row].rfind("surface,0.0,", 0), 0u) << banded.output;
    for (std::size_t k = 0; k < last_row; ++k)
        EXPECT_EQ(banded_lines[k], single_lines[k]);
    const auto field = [](const std::string& row, int index) {
        std::size_t start = 0;
        for (int k = 0; k < index; ++k)
            start = row.find(',', start) + 1;
        return std::stod(row.substr(start, row.find(',', start) - start));
    };
    EXPECT_NEAR(field(banded_lines[last_row], 2), 6.0 / 3.048, 1e-4);
    EXPECT_NEAR(field(banded_lines[last_row], 3) - field(single_lines[last_row], 3), 6.0 / 3.048 - 6.0 / 9.144, 2e-4);
    // The cylinder row: the bottom gas's use, minimum gas and turn pressure.
    EXPECT_EQ(banded_lines.back(), single_lines.back());
    EXPECT_NEAR(field(banded_lines.back(), 7), 148.0, 3.0) << banded_lines.back();
}

// ---- Bad input ----

TEST(AscentRatePlans, RefusesAMalformedListNamingTheOption)
{
    const std::string long_list = "9." + std::string(70, '0') + ",3." + std::string(50, '0') + "@6";
    const std::string form = "expected RATE or RATE,RATE@DEPTH,... (the depths decreasing)\n";
    const std::string rate = "each rate must be a number of m a minute from 0.1 to 1000\n";
    const std::string depth = "the depth of each rate must be a number of m above 0 and at most 1000\n";
    const struct {
        const char* list;
        std::string reason;
    } cases[] = {
        {"9,3@6,2@6", "the depths must decrease along the list (6 m after 6 m)\n"},
        {"9,3@6,2@8", "the depths must decrease along the list (8 m after 6 m)\n"},
        {"9,3@0", depth},
        {"9,3@-2", depth},
        {"9,3@x", depth},
        {"9,0@6", rate},
        {"9,1001@6", rate},
        {"0,3@6", rate},
        {"9,3@0x6", depth},
        {"9,3@6,", form},
        {",3@6", form},
        {"9,,3@6", form},
        {"9,3", form},
        {"9@6,3@3", form},
        {"9,3@6@2", form},
        {"9,8@8,7@7,6@6,5@5,4@4,3@3,2@2,1@1", "at most 7 rates by depth follow the first\n"},
        // Longer than a recording's c: line holds.
        {long_list.c_str(), "a list of rates takes at most 115 characters\n"},
    };
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    directory.write("dive.prof", "u:m:0.3048\n18 40\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const CommandResult plan = run_decosim(with(kPlanner, {"--ascent-rate", c.list, "--plan", "30:20"}));
        EXPECT_EQ(plan.status, 1);
        EXPECT_EQ(plan.output, "");
        EXPECT_EQ(plan.error_output, std::string("decosim: --ascent-rate ") + c.list + ": " + c.reason);
        // Nor is a log begun.
        const CommandResult batch = run_decosim(
            with(kPlanner, {"--ascent-rate", c.list, "-p", "dive.prof", "--batch", "-l", "run.log"}), directory.path());
        EXPECT_EQ(batch.status, 1);
        EXPECT_EQ(directory.names(), std::set<std::string> {"dive.prof"});
    }
}

// ---- Recordings ----

// The log's planner field carries the list as given (the numbers exactly), and
// a profile's c:ascent-rate line with the list replays as the option does.
TEST(AscentRateRecords, TheListIsRecordedAndReplaysAsTheOption)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    const std::string records = "u:m:0.3048\n40 25\n";
    directory.write("plain.prof", records);
    directory.write("banded.prof", "u:m:0.3048\nc:planner\nc:ascent-rate=9.144,3.048@6\n40 25\n");
    const std::vector<std::string> model = {"-m", kZhl16c, "-P", "--batch"};
    const CommandResult with_option
        = run_decosim(with(model, {"--planner", "--ascent-rate", "9.144,3.048@6", "-p", "plain.prof"}), directory.path());
    ASSERT_EQ(with_option.status, 0) << with_option.error_output;
    EXPECT_NE(with_option.output.find(",ascent-rate=9.144,3.048@6,descent-rate=20,"), std::string::npos)
        << with_option.output.substr(0, 300);
    const CommandResult replayed = run_decosim(with(model, {"-p", "banded.prof"}), directory.path());
    ASSERT_EQ(replayed.status, 0) << replayed.error_output;
    EXPECT_EQ(replayed.output, with_option.output);
    const CommandResult single
        = run_decosim(with(model, {"--planner", "--ascent-rate", "9.144", "-p", "plain.prof"}), directory.path());
    EXPECT_NE(single.output, with_option.output);
}

// On the screen under 9,3@6: -O writes the c: line of the list and the travel
// up from 30 m to 3 m as two ramps, 24 m at 9 and 3 m at 3; the settings row
// shows the rate in force from the diver's depth up; and the recording
// replays to the run's log.
TEST(AscentRateRecords, TheScreensRecordingReplaysToTheSameLog)
{
    ScratchDirectory directory;
    ASSERT_TRUE(directory.ok());
    {
        TerminalSession session(tall_screen({"-m", "zhl16c", "-u", "m", "--planner", "--ascent-rate", "9,3@6", "-O",
                                             "run.prof", "-l", "run.log"},
                                            directory.path()));
        ASSERT_TRUE(typed_metric_leg(session, "30", "10"));
        EXPECT_NE(session.row_text(kTallExtensionRow).find("9/20 m/min, 3 m stops"), std::string::npos)
            << session.screen_dump();
        ASSERT_TRUE(typed_metric_leg(session, "3", "5"));
        EXPECT_NE(session.row_text(kTallExtensionRow).find("3/20 m/min, 3 m stops"), std::string::npos)
            << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
    const std::string recording = directory.read("run.prof");
    EXPECT_NE(recording.find("\nc:ascent-rate=9,3@6\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\nr:6.0 2.6666666666666665\nr:3.0 1\n"), std::string::npos) << recording;
    const std::string run_log = directory.read("run.log");
    ASSERT_FALSE(sample_lines(run_log).empty()) << run_log;
    const CommandResult replay
        = run_decosim({"-m", "zhl16c", "-p", "run.prof", "--batch", "-l", "replay.log"}, directory.path());
    EXPECT_EQ(replay.status, 0) << replay.error_output;
    EXPECT_EQ(directory.read("replay.log"), run_log) << recording;
}

}  // namespace
