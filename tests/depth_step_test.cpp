// The depth-axis step: the smallest multiple of 5 ft (in display units) with
// which 200 ft fit the rows left below the compartments.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/startup.h"
#include "state/run_state.h"

namespace {

struct StepCase {
    const char* name;
    int16_t screen_lines;
    int compartments;
    float factor;
    float expected_step;
};

TEST(ComputeDepthStep, PicksTheSmallestMultipleOfFiveFeetThatFits)
{
    const std::vector<StepCase> cases = {
        // LINES absent: 24 rows, 9 compartments leave 11 rows; 200 ft in 10 steps of 20.
        {"24 rows, 9 compartments", DEFAULT_SCREEN_LINES, 9, 1.0f, 20.0f},
        {"24 rows, 9 compartments, metres", DEFAULT_SCREEN_LINES, 9, 0.3048f, 20 * 0.3048f},
        // 8 rows: 25 ft gives exactly 8 steps, which is not more than 8.
        {"24 rows, 12 compartments", DEFAULT_SCREEN_LINES, 12, 1.0f, 25.0f},
        {"24 rows, 12 compartments, metres", DEFAULT_SCREEN_LINES, 12, 0.3048f, 25 * 0.3048f},
        {"24 rows, 12 compartments, quarter feet", DEFAULT_SCREEN_LINES, 12, 0.25f, 6.25f},
        // LINES=40: 27 rows, 10 ft is the first step with at most 27 steps.
        {"40 rows, 9 compartments", 40, 9, 1.0f, 10.0f},
        // 0.1f lies just above 0.1: at 2.5 the quotient is a hair above 8, so one more step.
        {"24 rows, 12 compartments, tenths", DEFAULT_SCREEN_LINES, 12, 0.1f, 3.0f},
        {"24 rows, 9 compartments, tenths", DEFAULT_SCREEN_LINES, 9, 0.1f, 2.0f},
        // One row: the whole 200 ft in one step.
        {"one axis row", 14, 9, 1.0f, 200.0f},
        // Plenty of rows: never below 5 ft.
        {"many rows", 100, 0, 1.0f, 5.0f},
        {"24 rows, no compartments", DEFAULT_SCREEN_LINES, 0, 1.0f, 10.0f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunState run;
        run.screen_lines = c.screen_lines;
        run.units.factor = c.factor;
        ASSERT_TRUE(compute_depth_step(run, c.compartments));
        EXPECT_FLOAT_EQ(run.depth_step, c.expected_step);
    }
}

TEST(ComputeDepthStep, DefaultRowCountIsTwentyFour)
{
    RunState run;
    ASSERT_TRUE(compute_depth_step(run, 9));
    EXPECT_EQ(run.depth_step, 20.0f);
}

TEST(ComputeDepthStep, RefusesScreensWithNoAxisRow)
{
    struct Refused {
        int16_t screen_lines;
        int compartments;
    };
    for (const Refused& c : std::vector<Refused> {{0, 9}, {13, 9}, {4, 0}, {-5, 3}, {24, 20}, {24, 24}}) {
        SCOPED_TRACE(testing::Message() << c.screen_lines << " rows, " << c.compartments << " compartments");
        RunState run;
        run.screen_lines = c.screen_lines;
        EXPECT_FALSE(compute_depth_step(run, c.compartments));
        EXPECT_EQ(run.depth_step, 0.0f);
    }
}

}  // namespace
