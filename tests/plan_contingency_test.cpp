// --contingency with --plan: after the main plan, the plans for a lost
// decompression gas, a deeper or longer last leg, both, and an abort; each
// must be the plan of the separate --plan it stands for, on both kernels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kZhl16cModel = DECOSIM_SOURCE_DIR "/models/zhl16c.model";

// The rows of a CSV with a Plan column whose plan is name, without that
// column.
std::vector<std::string> rows_of_plan(const std::string& csv, const std::string& name)
{
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(csv))
        if (line.compare(0, name.size() + 1, name + ",") == 0)
            rows.push_back(line.substr(name.size() + 1));
    return rows;
}

// The rows of a separate plan's CSV: all but its title row.
std::vector<std::string> rows_of_separate_plan(const std::string& csv)
{
    std::vector<std::string> lines = lines_of(csv);
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

// A contingency and the options of the separate --plan it stands for.
struct Contingency {
    std::string name;
    std::vector<std::string> separate;
};

struct KernelCase {
    const char* kernel;
    std::vector<std::string> options;  // the main plan's, but --plan
    std::string legs;
    std::vector<Contingency> contingencies;
};

// The classic kernel in feet (the default deltas 15:5), the planner in
// metres (5:5) with two decompression gases. Two legs: only the last one
// changes.
const std::vector<KernelCase> KERNEL_CASES = {
    {"classic",
     {"-m", kZhl16cModel},
     "130:20,100:10",
     {{"+15 ft", {"-m", kZhl16cModel, "--plan", "130:20,115:10"}},
      {"+5 min", {"-m", kZhl16cModel, "--plan", "130:20,100:15"}},
      {"+15 ft +5 min", {"-m", kZhl16cModel, "--plan", "130:20,115:15"}},
      {"abort", {"-m", kZhl16cModel, "--plan", "130:20,100:5"}}}},
    {"planner",
     {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--gas", "100@6"},
     "40:20,30:10",
     {{"lost EAN50", {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "100@6", "--plan", "40:20,30:10"}},
      {"lost EAN100", {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--plan", "40:20,30:10"}},
      {"+5 m",
       {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--gas", "100@6", "--plan", "40:20,35:10"}},
      {"+5 min",
       {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--gas", "100@6", "--plan", "40:20,30:15"}},
      {"+5 m +5 min",
       {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--gas", "100@6", "--plan", "40:20,35:15"}},
      {"abort",
       {"-m", kZhl16cModel, "--planner", "-u", "m", "--gas", "50@21", "--gas", "100@6", "--plan", "40:20,30:5"}}}},
};

// Every contingency's CSV rows are those of its separate --plan, row for
// row, and the main plan's those of the plan alone; the Plan column leads
// the title row, and no other plan is there.
TEST(PlanContingency, EachPlanInCsvIsTheSeparatePlanItStandsFor)
{
    for (const KernelCase& kernel : KERNEL_CASES) {
        SCOPED_TRACE(kernel.kernel);
        const CommandResult all = run_decosim(with(kernel.options, {"--plan", kernel.legs, "--contingency", "--csv"}));
        ASSERT_EQ(all.status, 0) << all.error_output;
        const CommandResult alone = run_decosim(with(kernel.options, {"--plan", kernel.legs, "--csv"}));
        ASSERT_EQ(alone.status, 0) << alone.error_output;
        EXPECT_EQ(lines_of(all.output).at(0), "Plan," + lines_of(alone.output).at(0));
        EXPECT_EQ(rows_of_plan(all.output, "main"), rows_of_separate_plan(alone.output));
        std::size_t rows = 1 + rows_of_plan(all.output, "main").size();
        for (const Contingency& contingency : kernel.contingencies) {
            SCOPED_TRACE(contingency.name);
            const CommandResult separate = run_decosim(with(contingency.separate, {"--csv"}));
            ASSERT_EQ(separate.status, 0) << separate.error_output;
            const std::vector<std::string> expected = rows_of_separate_plan(separate.output);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(rows_of_plan(all.output, contingency.name), expected);
            rows += expected.size();
        }
        EXPECT_EQ(lines_of(all.output).size(), rows);
    }
}

// The stops of a separate plan's CSV as a block lists them (DEPTH:MINUTES),
// and its run time: the classic table's "ascent" row, the planner's last
// row.
struct PlanFigures {
    std::string stops;
    std::string run_time;
};

PlanFigures figures_of(const std::string& csv, bool classic)
{
    PlanFigures figures;
    const int run_time_column = classic ? 4 : 3;
    for (const std::string& row : rows_of_separate_plan(csv)) {
        const std::vector<std::string> cells = csv_cells(row);
        if (cells.at(0) == "stop")
            figures.stops += " " + cells.at(1) + ":" + cells.at(2);
        if (!classic || cells.at(0) == "ascent" || cells.at(0) == "ndl")
            figures.run_time = cells.at(run_time_column);
    }
    return figures;
}

// A gas lost takes its cylinder with it: the plan without that --gas and its
// --cylinder, gas figures and all.
TEST(PlanContingency, ALostGasLeavesItsCylinder)
{
    const std::vector<std::string> base = {"-m", kZhl16cModel, "--planner", "-u", "m"};
    const CommandResult all
        = run_decosim(with(base,
                           {"--gas", "50@21", "--gas", "100@6", "--cylinder", "24:200", "--cylinder", "7:200",
                            "--cylinder", "5:200", "--plan", "40:20", "--contingency", "--csv"}));
    ASSERT_EQ(all.status, 0) << all.error_output;
    const CommandResult separate = run_decosim(
        with(base, {"--gas", "100@6", "--cylinder", "24:200", "--cylinder", "5:200", "--plan", "40:20", "--csv"}));
    ASSERT_EQ(separate.status, 0) << separate.error_output;
    const std::vector<std::string> expected = rows_of_separate_plan(separate.output);
    ASSERT_NE(separate.output.find("Cylinder"), std::string::npos) << separate.output;
    EXPECT_EQ(rows_of_plan(all.output, "lost EAN50"), expected);
    // The text block gives each cylinder's litres and the pressure left, as
    // the separate plan's cylinder rows do.
    std::string gas_line = "  Gas:";
    for (const std::string& row : expected) {
        const std::vector<std::string> cells = csv_cells(row);
        if (cells.size() > 6 && (cells.at(0) == "1" || cells.at(0) == "2"))
            gas_line += std::string(cells.at(0) == "1" ? " " : "; ") + cells.at(0) + " " + cells.at(1) + " "
                + cells.at(4) + " l, " + cells.at(6) + " bar left";
    }
    const CommandResult text
        = run_decosim(with(base,
                           {"--gas", "50@21", "--gas", "100@6", "--cylinder", "24:200", "--cylinder", "7:200",
                            "--cylinder", "5:200", "--plan", "40:20", "--contingency"}));
    ASSERT_EQ(text.status, 0) << text.error_output;
    const std::size_t block = text.output.find("Contingency: lost EAN50\n");
    ASSERT_NE(block, std::string::npos) << text.output;
    const std::size_t next = text.output.find("\nContingency:", block);
    EXPECT_NE(text.output.substr(block, next - block).find(gas_line + "\n"), std::string::npos)
        << gas_line << "\n"
        << text.output.substr(block, next - block);
}

// In plain text the main plan is written as alone, then one block a
// contingency, in order, each with the first stop, the stops and the run
// time of its separate plan (and the oxygen exposure where the planner
// shows it).
TEST(PlanContingency, TextBlocksGiveTheStopsAndRunTimeOfTheSeparatePlans)
{
    for (const KernelCase& kernel : KERNEL_CASES) {
        SCOPED_TRACE(kernel.kernel);
        const bool classic = std::string(kernel.kernel) == "classic";
        const CommandResult all = run_decosim(with(kernel.options, {"--plan", kernel.legs, "--contingency"}));
        ASSERT_EQ(all.status, 0) << all.error_output;
        const CommandResult alone = run_decosim(with(kernel.options, {"--plan", kernel.legs}));
        ASSERT_EQ(alone.status, 0) << alone.error_output;
        ASSERT_EQ(all.output.compare(0, alone.output.size(), alone.output), 0) << all.output;
        std::size_t at = alone.output.size();
        for (const Contingency& contingency : kernel.contingencies) {
            SCOPED_TRACE(contingency.name);
            const CommandResult separate = run_decosim(with(contingency.separate, {"--csv"}));
            ASSERT_EQ(separate.status, 0) << separate.error_output;
            const PlanFigures figures = figures_of(separate.output, classic);
            const std::string title = "\nContingency: " + contingency.name + "\n";
            ASSERT_EQ(all.output.compare(at, title.size(), title), 0) << all.output.substr(at);
            const std::size_t end = all.output.find("\nContingency: ", at + 1);
            const std::string block = all.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at += block.size();
            ASSERT_FALSE(figures.stops.empty());
            EXPECT_NE(block.find("  Stops:" + figures.stops + "\n"), std::string::npos) << block;
            const std::string first_stop = figures.stops.substr(1, figures.stops.find(':') - 1);
            EXPECT_NE(block.find("First stop: " + first_stop + " "), std::string::npos) << block;
            EXPECT_NE(block.find("Run time: " + figures.run_time + " min"), std::string::npos) << block;
            EXPECT_EQ(block.find("CNS:") != std::string::npos, !classic) << block;
        }
        EXPECT_EQ(at, all.output.size());
    }
}

// A contingency's warnings go to standard error led by its name: the last
// leg 5 m deeper on EAN32 passes its operating depth, on both kernels; the
// main plan stays within it and gives no such warning.
TEST(PlanContingency, AContingencyWarnsUnderItsName)
{
    for (const std::vector<std::string>& kernel :
         {std::vector<std::string> {}, std::vector<std::string> {"--planner"}}) {
        SCOPED_TRACE(kernel.empty() ? "classic" : "planner");
        const CommandResult result = run_decosim(
            with(with({"-m", kZhl16cModel, "-u", "m", "-x32"}, kernel), {"--plan", "30:20", "--contingency"}));
        ASSERT_EQ(result.status, 0) << result.error_output;
        EXPECT_NE(result.error_output.find("decosim: warning: --plan: +5 m: ppO2"), std::string::npos)
            << result.error_output;
        EXPECT_NE(result.error_output.find("decosim: warning: --plan: +5 m +5 min: ppO2"), std::string::npos)
            << result.error_output;
        EXPECT_EQ(result.error_output.find("decosim: warning: --plan: ppO2"), std::string::npos) << result.error_output;
        EXPECT_EQ(result.error_output.find("--plan: +5 min: ppO2"), std::string::npos) << result.error_output;
    }
}

// The log of -l holds the main plan's samples alone: the contingencies are
// planned beside it, not logged after it.
TEST(PlanContingency, TheLogHoldsTheMainPlanAlone)
{
    ScratchDirectory directory;
    const std::vector<std::string> plan = {"-m", kZhl16cModel, "--plan", "130:20"};
    const CommandResult alone = run_decosim(with(plan, {"-l", directory.file("alone.log")}));
    ASSERT_EQ(alone.status, 0) << alone.error_output;
    const CommandResult all = run_decosim(with(plan, {"--contingency", "-l", directory.file("all.log")}));
    ASSERT_EQ(all.status, 0) << all.error_output;
    ASSERT_FALSE(directory.read("alone.log").empty());
    EXPECT_EQ(directory.read("all.log"), directory.read("alone.log"));
}

// A contingency the kernel cannot plan says why, as its separate --plan
// refuses, in its block and on standard error; the other plans go on and
// the run ends well.
TEST(PlanContingency, AContingencyThatCannotBePlannedSaysWhy)
{
    struct Case {
        std::vector<std::string> options;
        std::string legs;
        std::string name;
        std::string separate_legs;
    };
    const std::vector<Case> cases = {
        {{"-m", kZhl16cModel, "-u", "m"}, "40:1", "abort", "40:0.5"},
        {{"-m", kZhl16cModel, "-u", "m", "--planner"}, "40:2.1", "+5 m", "45:2.1"},
    };
    const std::string prefix = "decosim: --plan: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult all = run_decosim(with(c.options, {"--plan", c.legs, "--contingency"}));
        ASSERT_EQ(all.status, 0) << all.error_output;
        const CommandResult separate = run_decosim(with(c.options, {"--plan", c.separate_legs}));
        ASSERT_EQ(separate.status, 1);
        ASSERT_EQ(separate.error_output.compare(0, prefix.size(), prefix), 0) << separate.error_output;
        const std::string reason = separate.error_output.substr(prefix.size());
        EXPECT_NE(all.output.find("\nContingency: " + c.name + "\n  Not planned: " + reason), std::string::npos)
            << all.output;
        EXPECT_NE(all.error_output.find("decosim: warning: --plan: " + c.name + ": not planned: " + reason),
                  std::string::npos)
            << all.error_output;
        EXPECT_NE(all.output.find("\nContingency: +5 min\n"), std::string::npos) << all.output;
    }
}

// D:M given: the names and the plans follow it.
TEST(PlanContingency, TheDeltasGivenNameAndMakeThePlans)
{
    const CommandResult all
        = run_decosim({"-m", kZhl16cModel, "-u", "m", "--plan", "30:20", "--contingency", "2.5:10", "--csv"});
    ASSERT_EQ(all.status, 0) << all.error_output;
    const CommandResult separate = run_decosim({"-m", kZhl16cModel, "-u", "m", "--plan", "32.5:30", "--csv"});
    ASSERT_EQ(separate.status, 0) << separate.error_output;
    EXPECT_EQ(rows_of_plan(all.output, "+2.5 m +10 min"), rows_of_separate_plan(separate.output));
}

// Bad deltas and bad company: refused naming the option, status 1, nothing
// written.
TEST(PlanContingency, BadInputIsRefused)
{
    const std::vector<std::string> plan = {"-m", kZhl16cModel, "-u", "m", "--plan", "30:20"};
    const std::vector<std::vector<std::string>> cases = {
        with(plan, {"--contingency", "0:5"}),
        with(plan, {"--contingency", "5:0"}),
        with(plan, {"--contingency=-5:5"}),
        with(plan, {"--contingency", "5"}),
        with(plan, {"--contingency", "5:"}),
        with(plan, {"--contingency", "x:5"}),
        with(plan, {"--contingency", "1e1:5"}),
        with(plan, {"--contingency", "31:5"}),
        with(plan, {"--contingency", "5:61"}),
        with(plan, {"--contingency=5:5:5"}),
        {"-m", kZhl16cModel, "--plan", "9990:20", "--contingency", "15:5"},
        {"-m", kZhl16cModel, "--contingency"},
        {"-m", kZhl16cModel, "--ndl-table", "--contingency"},
        with(plan, {"--surface-interval", "60", "--plan", "3045:20", "--contingency"}),
    };
    for (const std::vector<std::string>& words : cases) {
        std::string line;
        for (const std::string& word : words)
            line += word + " ";
        SCOPED_TRACE(line);
        const CommandResult result = run_decosim(words);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error_output.find("--contingency"), std::string::npos) << result.error_output;
    }
}

}  // namespace

namespace {

// The rows of dive dive_number in a day's CSV rows (led by the Dive column),
// its interval row left out.
std::vector<std::string> rows_of_dive(const std::vector<std::string>& rows, const std::string& dive_number)
{
    std::vector<std::string> dive_rows;
    for (const std::string& row : rows)
        if (row.compare(0, dive_number.size() + 1, dive_number + ",") == 0
            && row.find(",interval,") == std::string::npos)
            dive_rows.push_back(row);
    return dive_rows;
}

// In a day of dives each dive gets its contingencies, each planned from the
// tissues and the oxygen dose the day gives that dive: a contingency's rows
// are that dive's rows in the day whose legs are so changed. The main plan's
// rows are the day's without --contingency, and in plain text the day reads
// as without it once the blocks are taken out, each dive's blocks before
// the interval that follows it.
TEST(PlanContingency, EachDiveOfADayGetsItsContingencies)
{
    struct DayCase {
        const char* kernel;
        std::vector<std::string> options;
        std::vector<std::string> without_gas;  // the options with the decompression gas lost
    };
    const std::vector<DayCase> cases = {
        {"classic", {"-m", kZhl16cModel, "-u", "m"}, {}},
        {"planner",
         {"-m", kZhl16cModel, "-u", "m", "--planner", "--gas", "50@21"},
         {"-m", kZhl16cModel, "-u", "m", "--planner"}},
    };
    const auto day = [](const std::vector<std::string>& options, const std::string& first, const std::string& second) {
        return with(options, {"--plan", first, "--surface-interval", "60", "--plan", second});
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.kernel);
        const CommandResult all = run_decosim(with(day(c.options, "40:20", "30:25"), {"--contingency", "--csv"}));
        ASSERT_EQ(all.status, 0) << all.error_output;
        const CommandResult plain = run_decosim(with(day(c.options, "40:20", "30:25"), {"--csv"}));
        ASSERT_EQ(plain.status, 0) << plain.error_output;
        EXPECT_EQ(rows_of_plan(all.output, "main"), rows_of_separate_plan(plain.output));
        struct Changed {
            std::string name;
            std::string dive;
            std::vector<std::string> separate;
        };
        std::vector<Changed> changed = {
            {"+5 m", "1", day(c.options, "45:20", "30:25")},        {"+5 m", "2", day(c.options, "40:20", "35:25")},
            {"+5 min", "1", day(c.options, "40:25", "30:25")},      {"+5 min", "2", day(c.options, "40:20", "30:30")},
            {"+5 m +5 min", "2", day(c.options, "40:20", "35:30")}, {"abort", "1", day(c.options, "40:10", "30:25")},
            {"abort", "2", day(c.options, "40:20", "30:12.5")},
        };
        if (!c.without_gas.empty())
            changed.push_back({"lost EAN50", "1", day(c.without_gas, "40:20", "30:25")});
        for (const Changed& change : changed) {
            SCOPED_TRACE(change.name + " dive " + change.dive);
            const CommandResult separate = run_decosim(with(change.separate, {"--csv"}));
            ASSERT_EQ(separate.status, 0) << separate.error_output;
            const std::vector<std::string> expected = rows_of_dive(rows_of_separate_plan(separate.output), change.dive);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(rows_of_dive(rows_of_plan(all.output, change.name), change.dive), expected);
        }

        const CommandResult text = run_decosim(with(day(c.options, "40:20", "30:25"), {"--contingency"}));
        ASSERT_EQ(text.status, 0) << text.error_output;
        const CommandResult plain_text = run_decosim(day(c.options, "40:20", "30:25"));
        ASSERT_EQ(plain_text.status, 0) << plain_text.error_output;
        std::string without_blocks = text.output;
        int blocks = 0;
        for (std::size_t at; (at = without_blocks.find("\nContingency: ")) != std::string::npos; ++blocks) {
            // A block: its blank line, its lines, up to the next blank line.
            const std::size_t end = without_blocks.find("\n\n", at + 1);
            without_blocks.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
        EXPECT_EQ(without_blocks, plain_text.output);
        EXPECT_EQ(blocks, 2 * (c.without_gas.empty() ? 4 : 5));
        const std::size_t interval = text.output.find("Surface interval:");
        ASSERT_NE(interval, std::string::npos);
        EXPECT_LT(text.output.find("\nContingency: abort\n"), interval);
        EXPECT_GT(text.output.rfind("\nContingency: abort\n"), interval);
    }
}

}  // namespace
