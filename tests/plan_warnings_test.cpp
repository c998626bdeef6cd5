// The warnings of a plan: a leg that rises above the ceiling, a surface leg
// on air, and what divers' planners warn of (a gas beyond its oxygen limit,
// hypoxic, too narcotic or too dense where it is breathed, a switch that
// risks counter-diffusion, a gas never breathed, the oxygen dose), each in
// the text and once on standard error in every output form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/gas_checks.h"
#include "model/planner.h"
#include "reports/plan_warnings.h"
#include "test_support.h"

namespace {

const std::vector<std::string> kMetricPlanner = {"-m", "zhl16c", "-u", "m", "--planner"};

// How often text holds part.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The line of text that follows the first line starting with first, or "".
std::string line_after(const std::string& text, const std::string& first)
{
    const std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind(first, 0) == 0)
            return lines[i + 1];
    return "";
}

const PlanWarning* find_warning(const PlanWarnings& warnings, const std::string& part)
{
    for (int w = 0; w < warnings.count; ++w)
        if (std::string(warnings.warning[w].text).find(part) != std::string::npos)
            return &warnings.warning[w];
    return nullptr;
}

}  // namespace

// ---- A leg above the ceiling ----

TEST(CeilingBreach, EveryKernelWarnsAfterTheLegAndNeverSaysNoDecompression)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string leg_row;  // the start of the row the warning follows
        std::string warning;  // without "decosim: warning: --plan: "
        std::string end;      // how the text plan ends
    } cases[] = {
        // Straight up after a dive that needs 17 min of stops.
        {with(kMetricPlanner, {"-g", "30:85", "--plan", "40:20,0:60"}), "bottom          0.0",
         "leg 2 rises to 0.0 m, above the ceiling of ", "Decompression omitted: leg 2 broke the ceiling."},
        // Up to 5 m under a ceiling deeper than that: the ascent from there
        // is still planned.
        {with(kMetricPlanner, {"-g", "30:85", "--plan", "40:30,5:10"}), "bottom          5.0",
         "leg 2 rises to 5.0 m, above the ceiling of ", "Ascent: "},
        // The classic kernel, instant moves and its whole-foot ceiling.
        {{"-m", "usn-workman-1965", "--plan", "130:25,0:60"}, "leg             0.0",
         "leg 2 rises to 0.0 ft, above the ceiling of 23.0 ft (omitted decompression)",
         "Decompression omitted: leg 2 broke the ceiling. NDL remaining at 0.0 ft: no limit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandResult text = run_decosim(c.arguments);
        ASSERT_EQ(text.status, 0) << text.error_output;
        EXPECT_EQ(occurrences(text.error_output, "decosim: warning: --plan: " + c.warning), 1) << text.error_output;
        EXPECT_EQ(line_after(text.output, c.leg_row).rfind("Warning: " + c.warning, 0), 0u) << text.output;
        EXPECT_NE(text.output.find("\n" + c.end), std::string::npos) << text.output;
        EXPECT_EQ(text.output.find("No decompression needed"), std::string::npos);

        // CSV keeps its header and rows; the warning is on standard error.
        const CommandResult csv = run_decosim(with(c.arguments, {"--csv"}));
        ASSERT_EQ(csv.status, 0) << csv.error_output;
        EXPECT_EQ(csv.output.find("Warning"), std::string::npos);
        EXPECT_EQ(occurrences(csv.error_output, "decosim: warning: --plan: " + c.warning), 1);
    }
}

TEST(CeilingBreach, ThePlansOwnStopsTypedAsLegsAndADiveWithoutStopsBreakNothing)
{
    // 40 m for 20 min at GF 30/85 stops at 18:1 15:1 12:1 9:1 6:4 3:9; each
    // leg below is the travel to the stop (10 m/min) and its minutes.
    const CommandResult planned = run_decosim(with(kMetricPlanner, {"-g", "30:85", "--plan", "40:20", "--csv"}));
    ASSERT_EQ(planned.status, 0);
    std::string legs = "40:20";
    double depth = 40.0;
    double pending_travel_min = 0.0;
    for (const std::string& line : lines_of(planned.output)) {
        const std::vector<std::string> cells = csv_cells(line);
        if (cells[0] == "ascent" || cells[0] == "surface") {
            pending_travel_min += std::stod(cells[2]);
            depth = std::stod(cells[1]);
        }
        if (cells[0] == "stop" || cells[0] == "surface") {
            const double minutes = pending_travel_min + (cells[0] == "stop" ? std::stod(cells[2]) : 0.0);
            char leg[64];
            std::snprintf(leg, sizeof leg, ",%g:%.10g", depth, minutes);
            legs += leg;
            pending_travel_min = 0.0;
        }
    }
    ASSERT_EQ(occurrences(legs, ","), 7) << legs;
    for (const std::vector<std::string>& arguments :
         {with(kMetricPlanner, {"-g", "30:85", "--plan", legs}), with(kMetricPlanner, {"--plan", "18:40,0:60"}),
          std::vector<std::string> {"-m", "usn-workman-1965", "--plan", "60:40,0:60"}}) {
        SCOPED_TRACE(arguments.back());
        const CommandResult result = run_decosim(arguments);
        ASSERT_EQ(result.status, 0) << result.error_output;
        EXPECT_EQ(result.output.find("ceiling"), std::string::npos) << result.output;
        EXPECT_EQ(result.error_output.find("ceiling"), std::string::npos) << result.error_output;
        EXPECT_NE(result.output.find("No decompression needed"), std::string::npos) << result.output;
    }
}

TEST(CeilingBreach, TheCeilingNamedIsWhereTheTissuesStandOnArrival)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {30, 85};
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    static DivePlan plan;
    const PlannerLeg legs[] = {{40.0, 20.0}, {0.0, 60.0}};
    ASSERT_TRUE(plan_dive(model.table, settings, legs, 2, start, plan));
    ASSERT_EQ(plan.breach_count, 1);
    EXPECT_EQ(plan.breach[0].leg, 1);
    EXPECT_EQ(plan.breach[0].depth, 0.0);
    // The breach follows the travel up: the descent, the bottom, the ascent,
    // then the stay at the surface, the leg's last row.
    EXPECT_EQ(plan.breach[0].segments_before, 4);
    // At the surface the factor is HIGH: the ceiling is where the tissues
    // the plan held at the end of the travel tolerate the ambient pressure
    // with 85 %, worked out here from a + P/b by bisection.
    PlannerTissues arrived = start;
    const PlannerScale scale = planner_scale(settings);
    travel(model.table, scale, arrived, 0.0, 40.0, 2.0);
    travel(model.table, scale, arrived, 40.0, 40.0, 18.0);
    travel(model.table, scale, arrived, 40.0, 0.0, 4.0);
    double shallow = 0.0;
    double deep = 40.0;
    const auto tolerated_everywhere = [&](double depth) {
        for (int i = 0; i < arrived.count; ++i)
            if (arrived.n2_pressure_fsw[i]
                > tissue_tolerated_fsw(model.table, scale, arrived, i, ambient_pressure_fsw(scale, depth), 0.85))
                return false;
        return true;
    };
    ASSERT_FALSE(tolerated_everywhere(0.0));
    while (deep - shallow > 1e-9)
        (tolerated_everywhere((shallow + deep) / 2.0) ? deep : shallow) = (shallow + deep) / 2.0;
    EXPECT_NEAR(plan.breach[0].ceiling, deep, 1e-6);
    EXPECT_GT(plan.breach[0].ceiling, 0.0);
}

// ---- The surface on air ----

TEST(SurfaceLeg, BreathesAirAndTheCnsClockDecays)
{
    // A surface interval before a trimix dive leaves its ascent as it is.
    const auto ascent_line = [](const std::string& output) {
        for (const std::string& line : lines_of(output))
            if (line.rfind("Ascent: ", 0) == 0 && line.find(" stops from ") != std::string::npos)
                return line;
        return std::string();
    };
    const CommandResult alone = run_decosim(with(kMetricPlanner, {"-x", "18/45", "--plan", "45:40"}));
    const CommandResult after = run_decosim(with(kMetricPlanner, {"-x", "18/45", "--plan", "0:600,45:40"}));
    ASSERT_EQ(alone.status, 0);
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(ascent_line(alone.output), "Ascent: 94.50 min in 5 stops from 15.0 m.");
    EXPECT_EQ(ascent_line(after.output), ascent_line(alone.output));

    // 87 min at the surface (90 with the travel up) on air: the CNS clock
    // falls by 2^(-87/90), the OTU stay.
    const CommandResult csv = run_decosim(with(kMetricPlanner, {"-x", "32", "--plan", "30:20,0:90", "--csv"}));
    ASSERT_EQ(csv.status, 0) << csv.error_output;
    const std::vector<std::string> lines = lines_of(csv.output);
    ASSERT_EQ(lines.size(), 5u) << csv.output;
    const std::vector<std::string> ascent = csv_cells(lines[3]);
    const std::vector<std::string> surface = csv_cells(lines[4]);
    EXPECT_EQ(surface[0], "bottom");
    EXPECT_EQ(surface[4], "Air");
    EXPECT_NEAR(std::stod(surface[5]), std::stod(ascent[5]) * std::pow(0.5, 87.0 / 90.0), 0.06);
    EXPECT_EQ(surface[6], ascent[6]);
    EXPECT_LT(std::stod(surface[5]), std::stod(ascent[5]) * 0.6);
}

TEST(SurfaceLeg, APlanTheLegsEndAtTheSurfaceHasNoStopThere)
{
    const CommandResult result = run_decosim(with(kMetricPlanner, {"-g", "30:85", "--plan", "40:20,0:5"}));
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(result.output.find("stop "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Run time: 25.0 min to the surface."), std::string::npos) << result.output;
}

// ---- Warnings in every output form ----

TEST(PlanWarnings, EachGoesOnceToStandardErrorInTextAndInCsv)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string warning;
    } cases[] = {
        {with(kMetricPlanner, {"-x", "50", "--plan", "40:20"}), "ppO2 2.47 atm at 40.0 m, beyond the limit of 1.4 atm"},
        {with(kMetricPlanner, {"-x", "10/50", "--plan", "40:20"}),
         "Tx10/50 is hypoxic: ppO2 0.10 atm at the surface, below 0.16 atm"},
        // A decompression gas hypoxic where it is breathed: on the way up to
        // the surface.
        {with(kMetricPlanner, {"-x", "10/50", "--gas", "15/40", "--plan", "60:20"}),
         "Tx15/40 is hypoxic: ppO2 0.15 atm at the surface, below 0.16 atm"},
        {with(kMetricPlanner, {"--gas", "80@2", "--plan", "40:20"}),
         "EAN80 is never breathed: its switch depth 2.0 m is shallower than the last stop at 3.0 m"},
        {with(kMetricPlanner, {"-x", "32:1.6", "--plan", "40:180"}), "CNS 331.4 %, beyond 100 %"},
        {with(kMetricPlanner, {"-x", "32:1.6", "--plan", "40:180"}), "OTU 368.8, beyond 300"},
        {with(kMetricPlanner, {"--plan", "40:20"}), "END 40.0 m on Air at 40.0 m, beyond the limit of 30 m"},
        {with(kMetricPlanner, {"--plan", "40:20"}), "gas density 6.38 g/l on Air at 40.0 m, beyond the limit of 5.2 g/l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        const CommandResult text = run_decosim(c.arguments);
        const CommandResult csv = run_decosim(with(c.arguments, {"--csv"}));
        ASSERT_EQ(text.status, 0) << text.error_output;
        ASSERT_EQ(csv.status, 0) << csv.error_output;
        EXPECT_EQ(occurrences(text.error_output, "decosim: warning: --plan: " + c.warning + "\n"), 1)
            << text.error_output;
        EXPECT_EQ(occurrences(text.output, "\nWarning: " + c.warning), 1) << text.output;
        EXPECT_EQ(csv.error_output, text.error_output);
        EXPECT_EQ(csv.output.find("Warning"), std::string::npos);
    }
}

TEST(PlanWarnings, NoneWithoutAPlannerOptionAndNoneForAShallowAirDive)
{
    // The classic plan keeps its output and its silence where no ceiling is
    // broken; a shallow air dive under --planner has nothing to warn of.
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {"-m", "zhl16c", "--plan", "130:20"},
                                                      with(kMetricPlanner, {"--plan", "25:30"})}) {
        const CommandResult result = run_decosim(arguments);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.error_output, "");
        EXPECT_EQ(result.output.find("Warning"), std::string::npos) << result.output;
    }
}

TEST(PlanWarnings, BatchWarnsOfTheGasesItBreathedAndTheirSwitches)
{
    ScratchDirectory directory;
    const std::string profile = directory.write("deep.txt", "u:m:0.3048\n60 20\nx:50\n21 3\n");
    const CommandResult result
        = run_decosim(with(kMetricPlanner, {"-x", "18/45", "-p", profile, "--batch"}), directory.path());
    ASSERT_EQ(result.status, 0) << result.error_output;
    EXPECT_EQ(occurrences(result.error_output,
                          "decosim: warning: --batch: gas density 5.54 g/l on Tx18/45 at 60.0 m, beyond the limit of "
                          "5.2 g/l\n"),
              1)
        << result.error_output;
    EXPECT_EQ(occurrences(result.error_output, "decosim: warning: --batch: switch from Tx18/45 to EAN50 at "), 1)
        << result.error_output;
}

// ---- The checks themselves ----

TEST(GasChecks, EquivalentNarcoticDepthAndDensityInBar)
{
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    const PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    const PlannerScale scale = planner_scale(settings);
    BreathingGas trimix;
    trimix.oxygen_percent = 18.0;
    trimix.helium_percent = 45.0;
    // EN 13319 water: 0.1000284 bar a metre (1.02 x 0.0980665) over 1.01325
    // bar.
    const double bar_per_m = 1.02 * 0.0980665;
    const double ambient_60_bar = 1.01325 + 60.0 * bar_per_m;
    EXPECT_NEAR(equivalent_narcotic_depth(scale, trimix, 60.0, true), (ambient_60_bar * 0.55 - 1.01325) / bar_per_m,
                1e-9);
    EXPECT_NEAR(equivalent_narcotic_depth(scale, trimix, 60.0, false),
                (ambient_60_bar * 0.37 / 0.79 - 1.01325) / bar_per_m, 1e-9);
    // Air's END is its depth.
    EXPECT_NEAR(equivalent_narcotic_depth(scale, BreathingGas {}, 40.0, true), 40.0, 1e-9);
    const double ambient_40_bar = 1.01325 + 40.0 * bar_per_m;
    EXPECT_NEAR(gas_density_g_per_l(scale, BreathingGas {}, 40.0),
                (0.21 * 1.429 + 0.79 * 1.251) * ambient_40_bar / 1.01325, 1e-9);
    EXPECT_NEAR(gas_density_g_per_l(scale, trimix, 60.0),
                (0.18 * 1.429 + 0.37 * 1.251 + 0.45 * 0.1786) * ambient_60_bar / 1.01325, 1e-9);
}

TEST(GasChecks, CounterDiffusionByTheRuleOfFifths)
{
    const auto gas = [](double oxygen, double helium) {
        BreathingGas mix;
        mix.oxygen_percent = oxygen;
        mix.helium_percent = helium;
        return mix;
    };
    struct Case {
        BreathingGas from;
        BreathingGas to;
        bool risk;
    } cases[] = {
        {gas(18, 45), gas(50, 0), true},   // nitrogen +13 %, helium -45 %
        {gas(21, 35), gas(50, 0), false},  // +6 % is less than a fifth of 35 %
        {gas(10, 70), gas(21, 35), true},  // +24 % for -35 %
        {gas(50, 0), gas(21, 0), false},   // no helium to fall
        {gas(21, 0), gas(18, 45), false},  // nitrogen falls
        {gas(18, 45), gas(100, 0), false}, // nitrogen falls too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.helium_percent) + " -> " + std::to_string(c.to.oxygen_percent));
        EXPECT_EQ(counter_diffusion_risk(c.from, c.to), c.risk);
    }
}

TEST(GasChecks, DoseWarningsAtTheirLevels)
{
    struct Case {
        double cns_percent;
        double otu;
        std::vector<std::string> texts;
    } cases[] = {
        {80.0, 300.0, {}},
        {80.05, 0.0, {"CNS 80.0 %, beyond 80 %"}},
        {100.04, 0.0, {"CNS 100.0 %, beyond 100 %"}},
        {129.8, 300.1, {"CNS 129.8 %, beyond 100 %", "OTU 300.1, beyond 300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cns_percent);
        OxygenDose dose;
        dose.cns_percent = c.cns_percent;
        dose.otu = c.otu;
        static PlanWarnings warnings;
        warnings.count = 0;
        add_dose_warnings(dose, warnings);
        ASSERT_EQ(warnings.count, static_cast<int>(c.texts.size()));
        for (int w = 0; w < warnings.count; ++w)
            EXPECT_EQ(warnings.warning[w].text, c.texts[static_cast<std::size_t>(w)]);
    }
}

TEST(GasChecks, ADecompressionGasSwitchedDeeperThanItsLimitIsWarned)
{
    // The options never hand a plan such a switch; the plan still guards
    // against one: EAN50 from 30 m is 1.98 atm there.
    LoadedModelFile model;
    ASSERT_TRUE(load_model_from(kModelsDirectory + "zhl16c.model", model));
    PlannerSettings settings = divers_planner_settings(model.constants, 1.0);
    settings.gradient = {30, 85};
    DecoGas& deco = settings.deco_gas[settings.deco_gas_count++];
    deco.gas.oxygen_percent = 50.0;
    deco.gas.ppo2_limit_atm = DEFAULT_DECO_PPO2_ATM;
    deco.switch_depth = 30.0;
    PlannerTissues start;
    saturate_planner_tissues(model.table, settings, start);
    static DivePlan plan;
    const PlannerLeg leg {50.0, 25.0};
    ASSERT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
    static PlanWarnings warnings;
    warnings.count = 0;
    find_plan_warnings(settings, plan, OxygenDose {}, WarningDepths {"m", 1}, warnings);
    const PlanWarning* excess = find_warning(warnings, "on EAN50 at 30.0 m, beyond the limit of 1.6 atm");
    ASSERT_NE(excess, nullptr);
    EXPECT_EQ(excess->place, WarningPlace::above_rows);
    EXPECT_EQ(std::string(excess->text).rfind("ppO2 1.98 atm", 0), 0u) << excess->text;
    // Within its limit from 21 m it is not.
    settings.deco_gas[0].switch_depth = 21.0;
    ASSERT_TRUE(plan_dive(model.table, settings, &leg, 1, start, plan));
    warnings.count = 0;
    find_plan_warnings(settings, plan, OxygenDose {}, WarningDepths {"m", 1}, warnings);
    EXPECT_EQ(find_warning(warnings, "on EAN50"), nullptr);
}

TEST(PublishedStops, ALastStopAtSixMetresHoldsTheOnlyStop)
{
    // ZH-L16B, 30 m for 25 min, --planner with the last stop at 6 m: one
    // stop of 4 min at 6 m, 32.0 min to the surface (a pin of our own
    // figures, which agree with the open planners' at 3 m).
    const CommandResult result
        = run_decosim({"-m", "zhl16b", "-u", "m", "--planner", "--last-stop", "6", "--plan", "30:25", "--csv"});
    ASSERT_EQ(result.status, 0) << result.error_output;
    std::string stops;
    std::string run_time;
    for (const std::string& line : lines_of(result.output)) {
        const std::vector<std::string> cells = csv_cells(line);
        if (cells[0] == "stop")
            stops += cells[1] + ":" + cells[2] + " ";
        run_time = cells[3];
    }
    EXPECT_EQ(stops, "6.0:4.0 ");
    EXPECT_EQ(run_time, "32.0");
}
