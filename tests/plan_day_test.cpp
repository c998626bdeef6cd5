// A day of dives in --plan: --plan LEGS --surface-interval MINUTES --plan
// LEGS ..., on both kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The text from the first line that begins with start on.
std::string from_line(const std::string& text, const std::string& start, std::size_t after = 0)
{
    const std::size_t at = text.find("\n" + start, after);
    return at == std::string::npos ? "" : text.substr(at + 1);
}

// The first number after label in text (NaN when absent).
double number_after(const std::string& text, const std::string& label, std::size_t from = 0)
{
    const std::size_t at = text.find(label, from);
    return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size()));
}

const std::vector<std::vector<std::string>> KERNELS = {{}, {"--planner", "-u", "m"}};

// After a week at the surface on air the tissues are as fresh: the later
// dive's rows are those of the same dive planned alone.
TEST(PlanDay, AWeekLaterTheDiveIsPlannedAsAlone)
{
    for (const auto& kernel : KERNELS) {
        SCOPED_TRACE(kernel.empty() ? "classic" : "planner");
        const CommandResult day = run_decosim(
            with(with({"-m", kWorkmanModel}, kernel), {"--plan", "60:20", "--surface-interval", "10080", "--plan", "100:25"}));
        const CommandResult alone = run_decosim(with(with({"-m", kWorkmanModel}, kernel), {"--plan", "100:25"}));
        ASSERT_EQ(day.status, 0) << day.error_output;
        const std::string later = from_line(day.output, "Dive 2");
        ASSERT_NE(later, "");
        EXPECT_EQ(from_line(later, "Segment"), from_line(alone.output, "Segment"));
    }
}

// After a short interval the tissues still hold the first dive: the NDL of
// the second dive's depth is shorter than a fresh diver's, and the same dive
// needs more of its ascent than alone.
TEST(PlanDay, AShortIntervalCarriesTheFirstDiveOn)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string ndl_line;
    } kernels[] = {
        {"classic", {"-m", kWorkmanModel, "--plan", "100:25", "--surface-interval", "45", "--plan", "100:25"},
         "\nSurface interval: 45.0 min\n\nDive 2\nNDL at 100.0 ft: "},
        {"planner",
         {"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "--plan", "30:25", "--surface-interval",
          "45", "--plan", "30:25"},
         "\nSurface interval: 45.0 min\n\nDive 2\nNDL at 30.0 m: "},
    };
    for (const auto& kernel : kernels) {
        SCOPED_TRACE(kernel.name);
        const CommandResult day = run_decosim(kernel.arguments);
        ASSERT_EQ(day.status, 0) << day.error_output;
        const std::size_t second = day.output.find(kernel.ndl_line);
        ASSERT_NE(second, std::string::npos) << day.output;
        const double ndl = number_after(day.output, kernel.ndl_line);
        const double fresh = number_after(day.output, "(fresh: ", second);
        EXPECT_LT(ndl, fresh);
        const double first_ascent = number_after(day.output, "Ascent: ");
        const double second_ascent = number_after(day.output, "Ascent: ", second);
        EXPECT_GT(second_ascent, first_ascent);
    }
}

// A later dive's warnings name it on standard error and stand after its own
// rows in the text.
TEST(PlanDay, ALaterDivesWarningsNameIt)
{
    const CommandResult day = run_decosim({"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "--plan",
                                           "20:30", "--surface-interval", "60", "--plan", "45:15"});
    ASSERT_EQ(day.status, 0);
    EXPECT_EQ(day.error_output.find("decosim: warning: --plan: END"), std::string::npos) << day.error_output;
    EXPECT_NE(day.error_output.find("decosim: warning: --plan: dive 2: END 45.0 m"), std::string::npos)
        << day.error_output;
    EXPECT_GT(day.output.find("Warning: END 45.0 m"), day.output.find("Dive 2"));
}

// The oxygen clock runs on through the day: the CNS decays over the interval
// with its 90-minute half-time and the second dive adds its own; the OTU add
// up. The second dive here needs no stops, so it is the same dive alone.
TEST(PlanDay, TheOxygenDoseRunsOnThroughTheDay)
{
    const std::vector<std::string> planner {"-m", kModelsDirectory + "zhl16c.model", "-u", "m", "--planner", "-x",
                                            "32"};
    const CommandResult day = run_decosim(with(planner, {"--plan", "30:20", "--surface-interval", "90", "--plan",
                                                         "12:40"}));
    const CommandResult first = run_decosim(with(planner, {"--plan", "30:20"}));
    const CommandResult second = run_decosim(with(planner, {"--plan", "12:40"}));
    ASSERT_EQ(day.status, 0) << day.error_output;
    const std::size_t later = day.output.find("Dive 2");
    const double cns_1 = number_after(first.output, "CNS ");
    const double otu_1 = number_after(first.output, "OTU ");
    const double cns_2 = number_after(second.output, "CNS ");
    const double otu_2 = number_after(second.output, "OTU ");
    EXPECT_EQ(number_after(day.output, "CNS "), cns_1);
    // Each figure shown to 0.1: two roundings of up to 0.05 apart.
    EXPECT_NEAR(number_after(day.output, "CNS ", later), cns_1 / 2.0 + cns_2, 0.1 + 1e-9);
    EXPECT_NEAR(number_after(day.output, "OTU ", later), otu_1 + otu_2, 0.1 + 1e-9);
}

// CSV: one header, every row led by its dive, the interval a row of its own.
TEST(PlanDay, CsvRowsLeadWithTheirDive)
{
    const CommandResult day = run_decosim(
        {"-m", kWorkmanModel, "--csv", "--plan", "60:20", "--surface-interval", "60", "--plan", "40:30"});
    ASSERT_EQ(day.status, 0);
    EXPECT_EQ(day.output, "Dive,Segment,Depth (ft),Minutes,Samples,Run time (min)\n"
                          "1,leg,60.0,20.0,20,20.0\n"
                          "1,ndl,60.0," + std::to_string(static_cast<int>(number_after(
                              run_decosim({"-m", kWorkmanModel, "--csv", "--plan", "60:20"}).output, "ndl,60.0,")))
                              + ",,20.0\n"
                                "2,interval,0.0,60.0,60,\n"
                                "2,leg,40.0,30.0,30,30.0\n"
                              + day.output.substr(day.output.rfind("2,ndl,")));
}

TEST(PlanDay, RefusesADayThatIsNotOne)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--surface-interval", "30", "--plan", "60:20"},
         "decosim: --surface-interval needs a dive before it (--plan LEGS --surface-interval MINUTES --plan LEGS)\n"},
        {{"--plan", "60:20", "--surface-interval", "30"},
         "decosim: --surface-interval needs a dive after it (--plan LEGS --surface-interval MINUTES --plan LEGS)\n"},
        {{"--plan", "60:20", "--surface-interval", "30", "--surface-interval", "40", "--plan", "40:10"},
         "decosim: --surface-interval is given twice between two dives\n"},
        {{"--plan", "60:20", "--plan", "40:10"}, "decosim: --plan is given twice\n"},
        {{"--ndl-table", "--surface-interval", "30"}, "decosim: --surface-interval goes with --plan\n"},
        {{"--plan", "60:20", "--surface-interval", "0", "--plan", "40:10"},
         "decosim: --surface-interval 0: the interval must be a number of minutes from 1 to 10080\n"},
        {{"--plan", "60:20", "--surface-interval", "-5", "--plan", "40:10"},
         "decosim: --surface-interval -5: the interval must be a number of minutes from 1 to 10080\n"},
        {{"--plan", "60:20", "--surface-interval", "1e3", "--plan", "40:10"},
         "decosim: --surface-interval 1e3: the interval must be a number of minutes from 1 to 10080\n"},
        {{"--plan", "60:20", "--surface-interval", "20000", "--plan", "40:10"},
         "decosim: --surface-interval 20000: the interval must be a number of minutes from 1 to 10080\n"},
        {{"--plan", "60:20", "--surface-interval", "30", "--plan", "40:x"}, ""},
        // Shorter than the sample period: refused before the first dive is written.
        {{"-s", "3", "--plan", "60:20", "--surface-interval", "1", "--plan", "40:10"},
         "decosim: --surface-interval 1 is shorter than one sample (3 min)\n"},
        {{"-s", "3", "--plan", "60:20", "--surface-interval", "30", "--plan", "40:1"},
         "decosim: --plan (dive 2): leg 1 (1 min) is shorter than one sample (3 min)\n"},
        {{"-u", "m", "--planner", "--plan", "30:20", "--surface-interval", "30", "--plan", "40:1"},
         "decosim: --plan (dive 2): leg 1 (40 m, 1 min) is shorter than its travel from 0 m at 20 m/min (2 min)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandResult result = run_decosim(with({"-m", kWorkmanModel}, c.arguments));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        if (!c.message.empty())
            EXPECT_EQ(result.error_output, c.message);
        else
            EXPECT_EQ(result.error_output.rfind("decosim: --plan (dive 2): ", 0), 0u) << result.error_output;
    }
    std::vector<std::string> eleven {"-m", kWorkmanModel, "--plan", "10:10"};
    for (int d = 0; d < 10; ++d)
        eleven = with(eleven, {"--surface-interval", "60", "--plan", "10:10"});
    EXPECT_EQ(run_decosim(eleven).error_output, "decosim: --plan: a day takes at most 10 dives\n");
}

}  // namespace
