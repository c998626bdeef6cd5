// The VPM-B bubble model (--vpm-b CONSERVATISM): the gradients of its
// nuclei, the run times of Baker's own program as Subsurface's test suite
// records them, its NDL table, its refusals, and the plans without it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/vpm_b.h"
#include "test_support.h"

namespace {

const std::vector<std::string> BAKER {"-m", "zhl16b", "-u", "m", "--vpm-b", "0",
                                      "--water", "salt"};

// The "Run time: N min" of a plan in plain text; NAN without one.
double run_time_of(const std::string& text)
{
    const std::string key = "Run time: ";
    const std::size_t at = text.rfind(key);
    return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

double plan_run_time(const std::vector<std::string>& arguments)
{
    const CommandResult result = run_decosim(arguments);
    EXPECT_EQ(result.status, 0) << result.error_output;
    return run_time_of(result.output);
}

TEST(VpmBNuclei, InitialGradientsOfUncrushedNucleiAreBakers)
{
    // 2 gamma (gamma_c - gamma) / (gamma_c r): 60,557 Pa (0.5977 atm,
    // 19.72 fsw) for nitrogen at 0.55 um, 74,015 Pa (0.7305 atm, 24.11 fsw)
    // for helium at 0.45 um.
    const double n2_pa = initial_gradient_pascals(0.55e-6);
    const double he_pa = initial_gradient_pascals(0.45e-6);
    EXPECT_NEAR(n2_pa, 60557.0, 1.0);
    EXPECT_NEAR(he_pa, 74015.0, 1.0);
    EXPECT_NEAR(n2_pa / PASCALS_PER_ATM, 0.5977, 0.0001);
    EXPECT_NEAR(fsw_of_pascals(he_pa), 24.11, 0.01);
    EXPECT_NEAR(fsw_of_pascals(n2_pa), 19.72, 0.01);
}

TEST(VpmBNuclei, ConservatismEnlargesBothRadiiBySubsurfacesFactors)
{
    BubbleNuclei fresh;
    BubbleNuclei careful;
    start_nuclei(VpmBSettings {true, 0}, 16, fresh);
    start_nuclei(VpmBSettings {true, 3}, 16, careful);
    EXPECT_DOUBLE_EQ(careful.critical_radius_n2_m[0], fresh.critical_radius_n2_m[0] * 1.22);
    EXPECT_DOUBLE_EQ(careful.critical_radius_he_m[15], fresh.critical_radius_he_m[15] * 1.22);
}

// The surface phase volume time is the integral of a compartment's
// supersaturation at the surface until it falls to nothing, over the
// supersaturation on arrival; here with the nitrogen below the surface's and
// helium above it, worked out by a sum of small steps.
TEST(VpmBNuclei, SurfacePhaseTimeIsTheIntegralOfTheSupersaturation)
{
    CompartmentTable table;
    table.compartment_count = 1;
    table.half_time[0] = 27.0f;
    HeliumCoefficients helium;
    helium.present = true;
    helium.he_half_time_min[0] = 10.21;
    PlannerScale scale;
    scale.helium = &helium;
    PlannerTissues tissues;
    tissues.count = 1;
    const double surface_n2 = 24.0;
    tissues.n2_pressure_fsw[0] = 20.0;
    tissues.he_pressure_fsw[0] = 10.0;
    double phase_min[1] = {};
    surface_phase_times(table, scale, tissues, surface_n2, phase_min);
    constexpr double LN_2 = 0.69314718055994530942;
    constexpr double STEP_MIN = 1e-4;
    double integral = 0.0;
    for (double t = 0.0;; t += STEP_MIN) {
        const double n2 = surface_n2 + (20.0 - surface_n2) * std::exp(-LN_2 / 27.0 * t);
        const double he = 10.0 * std::exp(-LN_2 / 10.21 * t);
        const double excess = n2 + he - surface_n2;
        if (excess <= 0.0)
            break;
        integral += excess * STEP_MIN;
    }
    EXPECT_NEAR(phase_min[0], integral / (20.0 + 10.0 - surface_n2), 1e-3);
}

// The bars and the log's percent count a compartment against the tension its
// nuclei allow at the present depth: the ambient pressure, plus the initial
// gradient (19.72 fsw for uncrushed nitrogen nuclei), less the other gases
// (102 mmHg); the M-value stays the allowance without the bubble model.
TEST(VpmBNuclei, TheBarsCountAgainstTheTensionTheNucleiAllow)
{
    BubbleNuclei fresh;
    start_nuclei(VpmBSettings {true, 0}, 1, fresh);
    PlannerTissues tissues;
    tissues.count = 1;
    tissues.n2_pressure_fsw[0] = 60.0;
    CompartmentTable table;
    table.compartment_count = 1;
    table.m_value[0] = 100.0f;
    table.surface_n2_fsw = 24.0;
    table.n2_pressure[0] = 60.0f;
    EXPECT_DOUBLE_EQ(m_value_fraction(table, 0), 36.0 / 76.0);
    const double ambient_fsw = 33.0 + 66.0;
    bubble_allowances(fresh, 0.0, tissues, ambient_fsw, table.allowance_fsw);
    const double allowed = ambient_fsw + fsw_of_pascals(initial_gradient_pascals(0.55e-6)) - 102.0 / 760.0 * 33.0;
    EXPECT_NEAR(table.allowance_fsw[0], allowed, 1e-4);
    EXPECT_NEAR(allowed, 99.0 + 19.72 - 4.43, 0.01);
    table.bubble_allowance = true;
    EXPECT_NEAR(m_value_fraction(table, 0), 36.0 / (allowed - 24.0), 1e-6);
}

TEST(VpmBNuclei, BoylesLawShrinksTheGradientOnTheWayUp)
{
    BubbleGradients allowed;
    allowed.count = 1;
    allowed.n2_fsw[0] = 20.0;
    allowed.he_fsw[0] = 25.0;
    BubbleGradients same;
    BubbleGradients halfway;
    BubbleGradients shallower;
    boyle_compensated_gradients(allowed, 33.0 + 99.0, 33.0 + 99.0, same);
    boyle_compensated_gradients(allowed, 33.0 + 99.0, 33.0 + 50.0, halfway);
    boyle_compensated_gradients(allowed, 33.0 + 99.0, 33.0 + 10.0, shallower);
    EXPECT_DOUBLE_EQ(same.n2_fsw[0], 20.0);
    EXPECT_LT(halfway.n2_fsw[0], 20.0);
    EXPECT_LT(shallower.n2_fsw[0], halfway.n2_fsw[0]);
    EXPECT_LT(shallower.he_fsw[0], 25.0);
    // The grown bubble obeys Boyle's law: (P + 2 gamma / r) r^3 is kept, and
    // the gradient is 2 gamma / r.
    const double gamma = VPM_SURFACE_TENSION_N_PER_M;
    const double r_first = 2.0 * gamma / pascals_of_fsw(20.0);
    const double r_next = 2.0 * gamma / pascals_of_fsw(shallower.n2_fsw[0]);
    const double first = (pascals_of_fsw(33.0 + 99.0) + pascals_of_fsw(20.0)) * std::pow(r_first, 3.0);
    const double next = (pascals_of_fsw(33.0 + 10.0) + pascals_of_fsw(shallower.n2_fsw[0])) * std::pow(r_next, 3.0);
    EXPECT_NEAR(next / first, 1.0, 1e-9);
}

// Run times of Erik Baker's VPM-B program that Subsurface's planner tests
// record (tests/testplan.cpp: conservatism 0, salt water, 1 atm, 10 m/min
// up, 99 m/min down unless stated, last stop 3 m, the deco gases at 21 and
// 6 m). Subsurface compares its plans with Baker's minutes + 20 s (his
// program's run time ends at the last stop) within 1 % of that + 60 s; so
// does this test.
struct BakerDive {
    const char* name;
    std::vector<std::string> arguments;
    double baker_min;
};

TEST(VpmBPlans, RunTimesAgreeWithBakersProgramAsSubsurfaceJudgesThem)
{
    const BakerDive dives[] = {
        {"60 m 30 min air", {"--descent-rate", "99", "--plan", "60:30"}, 141.0},
        {"100 m 10 min Tx18/45, EAN50, O2",
         {"--descent-rate", "99", "-x", "18/45", "--gas", "50@21", "--gas", "100@6", "--plan", "100:10"},
         58.0},
        {"60 m 30 min Tx18/45, EAN50", {"--descent-rate", "99", "-x", "18/45", "--gas", "50@21", "--plan", "60:30"},
         89.0},
        {"100 m 60 min Tx18/45, EAN50, O2",
         {"--descent-rate", "99", "-x", "18/45", "--gas", "50@21", "--gas", "100@6", "--plan", "100:60"},
         311.0},
        {"30 m 20 min air, 18 m/min down", {"--descent-rate", "18", "--plan", "30:20"}, 27.0},
        {"60 m 30 min air, EAN50", {"--descent-rate", "99", "--gas", "50@21", "--plan", "60:30"}, 95.0},
        // A minute down from 20 m to 60 m: 40 m/min.
        {"20 m to 10 min, then 60 m to 40 min, air", {"--descent-rate", "40", "--plan", "20:10,60:30"}, 167.0},
    };
    for (const BakerDive& dive : dives) {
        std::vector<std::string> arguments = BAKER;
        arguments.insert(arguments.end(), dive.arguments.begin(), dive.arguments.end());
        const double benchmark_min = dive.baker_min + 20.0 / 60.0;
        const double allowed_min = 0.01 * benchmark_min + 1.0;
        EXPECT_NEAR(plan_run_time(arguments), benchmark_min, allowed_min) << dive.name;
    }
}

TEST(VpmBPlans, MoreConservatismDecompressesLonger)
{
    double last = 0.0;
    for (const char* level : {"0", "2", "4"}) {
        const double run_time = plan_run_time({"-m", "zhl16b", "-u", "m", "--vpm-b", level,
                                               "--plan", "45:25"});
        EXPECT_GT(run_time, last) << "+" << level;
        last = run_time;
    }
}

TEST(VpmBPlans, TheHeaderNamesTheModelItsPassesAndHalfTimesApartFromBakers)
{
    const CommandResult b = run_decosim({"-m", "zhl16b", "-u", "m", "--vpm-b", "2",
                                         "--plan", "45:25"});
    ASSERT_EQ(b.status, 0) << b.error_output;
    EXPECT_NE(b.output.find("\nDecompression: VPM-B +2, "), std::string::npos) << b.output;
    EXPECT_NE(b.output.find(" critical-volume passes, the first pass's first stop at "), std::string::npos);
    EXPECT_EQ(b.output.find("Note: "), std::string::npos) << b.output;
    const CommandResult c = run_decosim({"-m", "zhl16c", "-u", "m", "--vpm-b", "2",
                                         "--plan", "45:25"});
    EXPECT_NE(c.output.find("Note: compartment 1 of zhl16c has a half-time of 4 min, Baker's VPM-B 5 min\n"),
              std::string::npos)
        << c.output;
    const CommandResult plain = run_decosim({"-m", "zhl16b", "-u", "m", "--planner",
                                             "--plan", "45:25"});
    EXPECT_EQ(plain.output.find("VPM-B"), std::string::npos);
}

TEST(VpmBPlans, ReadoutsAreLabelledAsTheModelFilesMValues)
{
    const std::vector<std::string> model {"-m", "zhl16b", "-u", "m", "--vpm-b", "0"};
    const CommandResult with_readouts = run_decosim(with(model, {"--readouts", "--plan", "40:20"}));
    EXPECT_NE(with_readouts.output.find("\nReadouts: GF99 and SurfGF on the M-values of zhl16b (VPM-B has none)\n"),
              std::string::npos)
        << with_readouts.output;
    EXPECT_NE(with_readouts.output.find("GF99 (%)  SurfGF (%)"), std::string::npos);
    const CommandResult without = run_decosim(with(model, {"--plan", "40:20"}));
    EXPECT_EQ(without.output.find("Readouts:"), std::string::npos);
}

// A leg that rises above the bubble model's ceiling (the first stop of its
// ascent from where the travel starts) is warned of as omitted
// decompression, though the M-values would let it rise there.
TEST(VpmBPlans, ALegAboveItsOwnCeilingIsWarnedOf)
{
    const CommandResult bubble
        = run_decosim({"-m", "zhl16b", "-u", "m", "--vpm-b", "0", "--plan", "40:30,12:5"});
    ASSERT_EQ(bubble.status, 0) << bubble.error_output;
    const std::string warning = "leg 2 rises to 12.0 m, above the ceiling of 21.0 m (omitted decompression)";
    EXPECT_NE(bubble.output.find("Warning: " + warning + "\n"), std::string::npos) << bubble.output;
    EXPECT_NE(bubble.error_output.find(warning), std::string::npos) << bubble.error_output;
    const CommandResult m_values = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "--plan", "40:30,12:5"});
    EXPECT_EQ(m_values.output.find("rises to"), std::string::npos) << m_values.output;
}

TEST(VpmBPlans, ItsOwnConventionsAreADiversPlannersWithBakersWaterVapour)
{
    const CommandResult result
        = run_decosim({"-m", "zhl16b", "-u", "m", "--vpm-b", "0", "--plan", "30:20"});
    EXPECT_NE(result.output.find("Water vapour: 0.0493 bar\nAscent: 10 m/min   Descent: 20 m/min   Stops: every "
                                 "3 m, the last at 3 m, at least 1 min each\n"),
              std::string::npos)
        << result.output;
    const CommandResult vapour = run_decosim({"-m", "zhl16b", "-u", "m", "--vpm-b", "0",
                                              "--water-vapour", "0.0627", "--plan", "30:20"});
    EXPECT_NE(vapour.output.find("Water vapour: 0.0627 bar\n"), std::string::npos);
}

// The NDL of a depth is the bottom time before the first one whose plan
// takes a stop: every bottom time up to it plans without one, one minute more
// takes one. At 21 m and 39 m the critical-volume loop lets a longer stay off
// its stops where a shorter one takes one (39 m: 9 minutes take a stop, 10
// none), so the limit is the first stop's, not the last.
TEST(VpmBNdlTable, EachLimitIsTheBottomTimeBeforeTheFirstThatTakesAStop)
{
    const std::vector<std::string> model {"-m", "zhl16b", "-u", "m", "--vpm-b", "0"};
    const CommandResult table = run_decosim(with(model, {"--csv", "--ndl-table", "21:39:18"}));
    ASSERT_EQ(table.status, 0) << table.error_output;
    const std::vector<std::string> rows = lines_of(table.output);
    ASSERT_EQ(rows.size(), 3u) << table.output;
    const auto takes_a_stop = [&](const std::string& depth, int minutes) {
        const std::string legs = depth + ":" + std::to_string(minutes);
        return run_decosim(with(model, {"--csv", "--plan", legs})).output.find("\nstop,") != std::string::npos;
    };
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::string depth = rows[r].substr(0, rows[r].find(','));
        const int ndl = std::stoi(rows[r].substr(rows[r].find(',') + 1));
        ASSERT_GT(ndl, 2) << rows[r];
        // The descent takes the first two minutes or less.
        for (int minutes = 2; minutes <= ndl; ++minutes)
            EXPECT_FALSE(takes_a_stop(depth, minutes)) << depth << " m, " << minutes << " min";
        EXPECT_TRUE(takes_a_stop(depth, ndl + 1)) << depth << " m, " << ndl + 1 << " min";
    }
    // Past the first stop at 39 m, a longer stay needs none again.
    EXPECT_TRUE(takes_a_stop("39", 9));
    EXPECT_FALSE(takes_a_stop("39", 10));
}

TEST(VpmBDays, ALaterDiveCarriesTheTissuesAndNuclei)
{
    const std::vector<std::string> model {"-m", "zhl16b", "-u", "m", "--vpm-b", "0"};
    const double alone = plan_run_time(with(model, {"--plan", "40:20"}));
    const CommandResult day = run_decosim(with(model, {"--plan", "40:20", "--surface-interval", "60", "--plan",
                                                       "40:20"}));
    ASSERT_EQ(day.status, 0) << day.error_output;
    EXPECT_GT(run_time_of(day.output), alone);
    EXPECT_NE(day.output.find("Dive 2"), std::string::npos);
}

TEST(VpmBRefusals, EachNamesTheOptionAndWritesNothing)
{
    const std::string zhl16b = "zhl16b";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-m", zhl16b, "--vpm-b", "5", "--plan", "30:20"},
         "decosim: --vpm-b 5: the conservatism must be a whole number from 0 to 4\n"},
        {{"-m", zhl16b, "--vpm-b", "1.5", "--plan", "30:20"},
         "decosim: --vpm-b 1.5: the conservatism must be a whole number from 0 to 4\n"},
        {{"-m", zhl16b, "--vpm-b", "1e0", "--plan", "30:20"},
         "decosim: --vpm-b 1e0: the conservatism must be a whole number from 0 to 4\n"},
        {{"-m", zhl16b, "-g", "30:85", "--vpm-b", "1", "--plan", "30:20"},
         "decosim: --vpm-b works out its own gradients: -g cannot be used with it\n"},
        {{"-m", "zhl16a", "--vpm-b", "1", "--plan", "30:20"},
         "decosim: --vpm-b needs a model of 16 compartments with nitrogen and helium half-times (such as zhl16b); "
             "zhl16a has 0 with helium\n"},
        {{"-m", zhl16b, "--vpm-b", "1", "--vpm-b", "2", "--plan", "30:20"}, "decosim: --vpm-b given twice\n"},
    };
    for (const auto& refused : cases) {
        const CommandResult result = run_decosim(refused.arguments);
        EXPECT_EQ(result.status, 1) << refused.message;
        EXPECT_EQ(result.error_output, refused.message);
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
