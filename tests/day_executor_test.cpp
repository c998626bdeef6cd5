// The executor of a day of dives against a scripted kernel: the order in
// which it asks for checks, intervals, dives and contingencies, what it does
// with a refusal at each step, and how it leads CSV rows and names warnings.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "headless/plan_day.h"
#include "test_support.h"

namespace {

// A kernel that writes a line for each thing asked of it, says which step
// refuses, and leaves one warning per dive and per contingency.
class ScriptedKernel final : public DayPlanner {
public:
    mutable std::string calls;   // "check 2;interval 2;dive 2;..." in the order asked
    int refused_check = 0;       // dive number whose check refuses (0: none)
    int refused_interval = 0;    // dive number whose interval refuses
    int refused_dive = -1;       // dive number whose plan refuses (-1: none)
    int over_after_dive = -1;    // dive number after which the day is over
    std::string refused_contingency;  // name of the contingency that cannot be planned
    PlannerSettings* gases = nullptr;

    bool check_later_dive(const LaterDive&, int dive_number, ProgramEnd& end) const override
    {
        calls += "check " + std::to_string(dive_number) + ";";
        return dive_number != refused_check || fail(end, "decosim: check %d refused\n", dive_number);
    }

    bool breathe_interval(const PlanOutput& output, const LaterDive& later, ProgramEnd& end) override
    {
        const int dive_number = output.dive_number;
        calls += "interval " + std::to_string(dive_number) + ";";
        if (dive_number == refused_interval)
            return fail(end, "decosim: interval %d refused\n", dive_number);
        std::fprintf(output.out, output.csv ? "%d,interval,%g\n" : "interval before %d: %g min\n", dive_number,
                     later.interval_min);
        return true;
    }

    bool write_dive(const PlanOutput& output, const PlanLegs& legs, PlanWarnings& warnings, ProgramEnd& end) override
    {
        FILE* const out = output.out;
        const int dive_number = output.dive_number;
        calls += "dive " + std::to_string(dive_number) + ";";
        last_dive_ = dive_number;
        if (dive_number == refused_dive)
            return fail(end, "decosim: dive %d refused\n", dive_number);
        if (output.csv)
            write_csv_row(out, dive_number, legs);
        else
            std::fprintf(out, "dive %d at %g\n", dive_number, static_cast<double>(legs.leg[0].depth));
        warnings.count = 1;
        std::snprintf(warnings.warning[0].text, PLAN_WARNING_SIZE, "deep");
        return true;
    }

    bool day_over() const override { return last_dive_ == over_after_dive; }
    const PlannerSettings* lost_gas_settings() const override { return gases; }

    bool write_contingency(const PlanOutput& output, const ContingencyPlan& contingency, PlanWarnings& warnings,
                           ProgramEnd& end) override
    {
        FILE* const out = output.out;
        const int dive_number = output.dive_number;
        calls += std::string(contingency.name) + " " + std::to_string(dive_number) + ";";
        if (refused_contingency == contingency.name)
            return fail(end, "decosim: --plan: %s cannot be planned\n", contingency.name);
        if (output.csv)
            write_csv_row(out, dive_number, contingency.legs);
        else
            std::fprintf(out, "block %s\n", contingency.name);
        warnings.count = 1;
        std::snprintf(warnings.warning[0].text, PLAN_WARNING_SIZE, "close");
        return true;
    }

private:
    // As the kernels' tables do: a title row on the first dive alone.
    static void write_csv_row(FILE* out, int dive_number, const PlanLegs& legs)
    {
        if (dive_number <= 1)
            std::fprintf(out, "Dive,Depth\n");
        std::fprintf(out, "%d,%g\n", dive_number, static_cast<double>(legs.leg[0].depth));
    }

    int last_dive_ = -1;
};

PlanLegs legs_at(float depth)
{
    PlanLegs legs;
    legs.leg[0] = {depth, 20.0};
    legs.count = 1;
    return legs;
}

// A day of the first dive at 40 and the later ones at 30, 20, ... each after
// an interval of 60 minutes.
struct DayFixture {
    PlanLegs first = legs_at(40.0f);
    LaterDive later[2];
    ContingencyDeltas deltas {5.0, 5.0};
    PlanDay day;

    explicit DayFixture(int later_count, bool contingencies = false, bool csv = false)
    {
        for (int d = 0; d < later_count; ++d) {
            later[d].interval_min = 60.0;
            later[d].legs = legs_at(30.0f - 10.0f * static_cast<float>(d));
        }
        day.csv = csv;
        day.unit = "m";
        day.first = &first;
        day.later = later;
        day.later_count = later_count;
        day.contingency = contingencies ? &deltas : nullptr;
    }
};

struct DayResult {
    bool written;
    std::string out;
    std::string warnings;  // each warning's text, then "|"
    std::string message;
};

DayResult run_day(const DayFixture& fixture, ScriptedKernel& kernel)
{
    TextFile out;
    static PlanWarnings warnings;
    ProgramEnd end;
    const bool written = write_plan_day(out.get(), fixture.day, kernel, warnings, end);
    std::string texts;
    for (int w = 0; w < warnings.count; ++w)
        texts += std::string(warnings.warning[w].text) + "|";
    return {written, out.contents(), texts, end.message};
}

TEST(DayExecutor, ChecksEveryLaterDiveFirstThenTakesIntervalsBeforeTheirDives)
{
    ScriptedKernel kernel;
    const DayResult result = run_day(DayFixture(2), kernel);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(kernel.calls, "check 2;check 3;dive 1;interval 2;dive 2;interval 3;dive 3;");
    EXPECT_EQ(result.out, "dive 1 at 40\ninterval before 2: 60 min\ndive 2 at 30\ninterval before 3: 60 min\n"
                          "dive 3 at 20\n");
    // The first dive's warnings stand as they are, a later one's name it.
    EXPECT_EQ(result.warnings, "deep|dive 2: deep|dive 3: deep|");
}

TEST(DayExecutor, ASingleDiveIsNumberedNoneAndNamesNoDive)
{
    ScriptedKernel kernel;
    const DayResult result = run_day(DayFixture(0), kernel);
    EXPECT_EQ(kernel.calls, "dive 0;");
    EXPECT_EQ(result.warnings, "deep|");
}

TEST(DayExecutor, ARefusalStopsTheDayWhereItComes)
{
    struct Case {
        const char* name;
        int refused_check, refused_interval, refused_dive;
        const char* calls;
        const char* out;
        const char* message;
    };
    const Case cases[] = {
        {"a later dive's check writes nothing", 3, 0, -1, "check 2;check 3;", "", "decosim: check 3 refused\n"},
        {"an interval keeps the dives before it", 0, 3, -1, "check 2;check 3;dive 1;interval 2;dive 2;interval 3;",
         "dive 1 at 40\ninterval before 2: 60 min\ndive 2 at 30\n", "decosim: interval 3 refused\n"},
        {"a dive keeps the rows before it", 0, 0, 2, "check 2;check 3;dive 1;interval 2;dive 2;",
         "dive 1 at 40\ninterval before 2: 60 min\n", "decosim: dive 2 refused\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedKernel kernel;
        kernel.refused_check = c.refused_check;
        kernel.refused_interval = c.refused_interval;
        kernel.refused_dive = c.refused_dive;
        const DayResult result = run_day(DayFixture(2), kernel);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(kernel.calls, c.calls);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(DayExecutor, ADiveThatEndsTheDayStillGetsItsContingenciesAndWarnings)
{
    ScriptedKernel kernel;
    kernel.over_after_dive = 1;
    const DayResult result = run_day(DayFixture(1, true), kernel);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(kernel.calls, "check 2;dive 1;+5 m 1;+5 min 1;+5 m +5 min 1;abort 1;");
    EXPECT_EQ(result.warnings, "deep|+5 m: close|+5 min: close|+5 m +5 min: close|abort: close|");
}

TEST(DayExecutor, ContingenciesLoseEachGasTheKernelOffersFirst)
{
    static PlannerSettings settings;
    settings = PlannerSettings {};
    settings.deco_gas_count = 2;
    settings.deco_gas[0].gas.oxygen_percent = 50.0;
    settings.deco_gas[1].gas.oxygen_percent = 100.0;
    ScriptedKernel kernel;
    kernel.gases = &settings;
    run_day(DayFixture(0, true), kernel);
    EXPECT_EQ(kernel.calls, "dive 0;lost EAN50 0;lost EAN100 0;+5 m 0;+5 min 0;+5 m +5 min 0;abort 0;");
}

TEST(DayExecutor, AContingencyThatCannotBePlannedIsAWarningAndTheDayGoesOn)
{
    ScriptedKernel kernel;
    kernel.refused_contingency = "+5 min";
    const DayResult result = run_day(DayFixture(1, true), kernel);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.message, "");
    EXPECT_NE(result.out.find("block +5 m\n\nContingency: +5 min\n  Not planned: +5 min cannot be planned\n"
                              "block +5 m +5 min\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.warnings.find("dive 2: +5 min: not planned: +5 min cannot be planned|"), std::string::npos)
        << result.warnings;
    EXPECT_NE(kernel.calls.find("interval 2;dive 2;"), std::string::npos);
}

TEST(DayExecutor, CsvRowsOfADayWithContingenciesLeadWithTheirPlan)
{
    ScriptedKernel kernel;
    const DayResult result = run_day(DayFixture(1, true, true), kernel);
    // One title row for the day, led by "Plan": a contingency's own title
    // row is dropped; every other row is led by its plan's name.
    EXPECT_EQ(result.out.substr(0, result.out.find("main,2")),
              "Plan,Dive,Depth\nmain,1,40\n+5 m,1,45\n+5 min,1,40\n+5 m +5 min,1,45\nabort,1,40\n");
    EXPECT_NE(result.out.find("main,2,interval,60\nmain,2,30\n+5 m,2,35\n+5 min,2,30\n"),
              std::string::npos)
        << result.out;
}

}  // namespace
