// The contract between the two kernels: the planner kernel set to the classic
// kernel's conventions (instant travel, 5 ft stops, no water vapour, the
// model's own surface nitrogen) gives the classic kernel's figures. A planner
// option that changes none of them (--water-vapour 0) is enough to select
// the planner kernel. What may differ is what single-precision storage and
// samples against double precision and whole minutes can move: a stop's
// minute, and an NDL of more than a day.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kModelsDir = DECOSIM_SOURCE_DIR "/models";
const std::vector<std::string> kSelectsThePlannerKernel = {"--water-vapour", "0"};
// An NDL beyond a day may differ by a minute: the classic kernel's closed
// form on single-precision compartments against the planner's search in
// double precision.
constexpr double kLongNdlMin = 24.0 * 60.0;

struct Stop {
    double depth_ft;
    double minutes;
};

// The stops of decosim's --csv plan of leg with arguments.
std::vector<Stop> plan_stops(const std::string& model, const std::string& leg,
                             const std::vector<std::string>& arguments)
{
    const CommandResult result
        = run_decosim(with({"-m", kModelsDir + "/" + model + ".model", "--csv", "--plan", leg}, arguments));
    EXPECT_EQ(result.status, 0) << result.error_output;
    std::vector<Stop> stops;
    for (const std::string& line : lines_of(result.output)) {
        const std::vector<std::string> cells = csv_cells(line);
        if (cells.size() > 2 && cells[0] == "stop")
            stops.push_back({std::atof(cells[1].c_str()), std::atof(cells[2].c_str())});
    }
    return stops;
}

// Depth and NDL cells of decosim's --csv NDL table.
std::vector<std::pair<std::string, std::string>> ndl_rows(const std::string& model,
                                                          const std::vector<std::string>& arguments)
{
    const CommandResult result = run_decosim(with({"-m", model, "--csv", "--ndl-table"}, arguments));
    EXPECT_EQ(result.status, 0) << result.error_output;
    std::vector<std::pair<std::string, std::string>> rows;
    const std::vector<std::string> lines = lines_of(result.output);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = csv_cells(lines[i]);
        if (cells.size() >= 2)
            rows.emplace_back(cells[0], cells[1]);
    }
    return rows;
}

TEST(KernelContract, ThePlannerKernelOnTheClassicConventionsStopsWhereTheClassicKernelStops)
{
    int dives = 0;
    int identical = 0;
    for (const char* model : {"usn-workman-1965", "zhl16c", "usn-6"})
        for (int depth_ft = 60; depth_ft <= 200; depth_ft += 35)
            for (int minutes = 20; minutes <= 100; minutes += 20) {
                const std::string leg = std::to_string(depth_ft) + ":" + std::to_string(minutes);
                SCOPED_TRACE(std::string(model) + " " + leg);
                const std::vector<Stop> classic = plan_stops(model, leg, {});
                const std::vector<Stop> planner = plan_stops(model, leg, kSelectsThePlannerKernel);
                ASSERT_EQ(classic.size(), planner.size());
                double classic_min = 0.0;
                double planner_min = 0.0;
                bool same = true;
                for (std::size_t s = 0; s < classic.size(); ++s) {
                    EXPECT_EQ(classic[s].depth_ft, planner[s].depth_ft) << "stop " << s + 1;
                    EXPECT_LE(std::fabs(classic[s].minutes - planner[s].minutes), 1.0) << "stop " << s + 1;
                    same = same && classic[s].minutes == planner[s].minutes;
                    classic_min += classic[s].minutes;
                    planner_min += planner[s].minutes;
                }
                EXPECT_LE(std::fabs(classic_min - planner_min), 1.0);
                ++dives;
                identical += same ? 1 : 0;
            }
    // The minute that may move is the exception: most plans are the same
    // stop for stop.
    EXPECT_GE(identical * 10, dives * 9) << identical << " of " << dives << " the same";
}

TEST(KernelContract, ThePlannerKernelOnTheClassicConventionsGivesTheClassicNdls)
{
    for (const char* model : {"usn-workman-1965", "usn-6", "haldane-1908", "zhl16a", "zhl16c"}) {
        SCOPED_TRACE(model);
        const std::string path = kModelsDir + "/" + model + ".model";
        const auto classic = ndl_rows(path, {});
        const auto planner = ndl_rows(path, kSelectsThePlannerKernel);
        ASSERT_EQ(classic.size(), planner.size());
        ASSERT_FALSE(classic.empty());
        for (std::size_t r = 0; r < classic.size(); ++r) {
            SCOPED_TRACE(classic[r].first);
            EXPECT_EQ(classic[r].first, planner[r].first);
            const double classic_ndl = std::atof(classic[r].second.c_str());
            if (classic[r].second == "INF" || classic_ndl <= kLongNdlMin)
                EXPECT_EQ(classic[r].second, planner[r].second);
            else
                EXPECT_LE(std::fabs(classic_ndl - std::atof(planner[r].second.c_str())), 1.0);
        }
    }
}

}  // namespace
