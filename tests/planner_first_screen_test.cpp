// The first screen of a run under a planner's conventions: every row of the
// NDL column gives --ndl-table's figure for its depth (the descent from the
// surface at the run's rate counted, as the table counts it), and the bars
// mark compartment 1, since every compartment is saturated at the surface
// and none leads another.
//
// ZH-L16 has 16 compartments: the depth axis starts on row 21; its step is
// 50 ft (15.24 m in metres) on 80x32 and 80x40.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int AXIS_TOP_ROW = 21;
constexpr int COMPARTMENT_COUNT = 16;
constexpr int COMPARTMENT_NUMBER_COLUMN = 7;

// The NDL column of --ndl-table's CSV rows, after the header.
std::vector<std::string> ndl_figures(const std::string& csv)
{
    std::vector<std::string> figures;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        figures.push_back(line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    }
    return figures;
}

// The column's three characters for a figure of the table.
std::string shown_as(const std::string& figure)
{
    if (figure == "INF")
        return "INF";
    const int minutes = std::stoi(figure);
    if (minutes >= 1000)
        return "***";
    if (minutes == 0)
        return "   ";
    const std::string digits = std::to_string(minutes);
    return std::string(3 - digits.size(), ' ') + digits;
}

TEST(PlannerFirstScreen, NdlColumnIsTheNdlTableAndCompartmentOneIsMarked)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        int rows;
        std::string ladder;  // the depths of the axis rows, for --ndl-table
    } cases[] = {
        {"ZH-L16C, metres", {"-m", "zhl16c", "-u", "m", "--planner"}, 32, "0:152.4:15.24"},
        {"ZH-L16C, feet", {"-m", "zhl16c", "--planner"}, 32, "0:500:50"},
        {"ZH-L16B, GF 30/85, EAN32, metres",
         {"-m", "zhl16b", "-u", "m", "--planner", "-g", "30:85", "-x", "32"},
         40,
         "0:274.32:15.24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult table = run_decosim(with(c.options, {"--ndl-table", c.ladder, "--csv"}));
        ASSERT_EQ(table.status, 0) << table.error_output;
        const std::vector<std::string> figures = ndl_figures(table.output);
        ASSERT_EQ(static_cast<int>(figures.size()), c.rows - AXIS_TOP_ROW) << table.output;

        SessionOptions options = decosim_options(c.options);
        options.rows = c.rows;
        TerminalSession session(options);
        ASSERT_TRUE(wait_for_prompt(session, kDepthPrompt, AXIS_TOP_ROW - 1)) << session.screen_dump();
        for (std::size_t k = 0; k < figures.size(); ++k)
            EXPECT_EQ(session.text_at(AXIS_TOP_ROW + static_cast<int>(k), 0, 3), shown_as(figures[k]))
                << "row " << k << ", table " << figures[k] << "\n"
                << session.screen_dump();
        for (int i = 0; i < COMPARTMENT_COUNT; ++i)
            EXPECT_EQ(session.attributes_at(1 + i, COMPARTMENT_NUMBER_COLUMN).reverse, i == 0)
                << "compartment " << i + 1 << "\n"
                << session.screen_dump();
        ASSERT_TRUE(quit(session));
    }
}

}  // namespace
