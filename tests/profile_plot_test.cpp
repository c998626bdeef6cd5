// Where the profile plot puts the mark of a sample: its column on the time
// axis and its row on the depth axis.

#include "display/profile_plot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MarkColumn, SamplesPerColumnSetTheTimeScale)
{
    struct Case {
        int sample;
        int samples_per_column;
        int expected;
    };
    const std::vector<Case> cases = {
        {1, 1, 11},      {60, 1, 70},                // before the first compression
        {1, 2, 10},      {59, 2, 39},  {61, 2, 40},  // the first compression
        {62, 2, 41},     {63, 2, 41},                // two samples share a column
        {121, 4, 40},    {122, 4, 40},               // the second compression
        {7808, 256, 40}, {1, 256, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << c.sample << ", " << c.samples_per_column << " per column");
        EXPECT_EQ(mark_column(c.sample, c.samples_per_column), c.expected);
    }
}

TEST(MarkRowOffset, SmallestAxisRowWhoseLabelIsAtLeastTheDepth)
{
    struct Case {
        float depth_ft;
        float factor;
        float depth_step;
        int expected;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 20.0f, 0},    {0.01f, 1.0f, 20.0f, 1},   {20.0f, 1.0f, 20.0f, 1}, {20.5f, 1.0f, 20.0f, 2},
        {200.0f, 1.0f, 20.0f, 10}, {10.0f, 0.25f, 2.5f, 1},  // 2.5 display units on the 2.5 row
        {10.1f, 0.25f, 2.5f, 2},   {30.0f, 0.1f, 3.0f, 2},  // 0.1f is a hair above 0.1: 3.0000000447 / 3.0 rounds up to
                                                            // 2
        {29.0f, 0.1f, 3.0f, 1},    {-5.0f, 1.0f, 20.0f, 0},  // less than a step above the surface stays on the surface
                                                             // row
        {-20.0f, 1.0f, 20.0f, -1}, {-45.0f, 1.0f, 20.0f, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth_ft << " ft, factor " << c.factor << ", step " << c.depth_step);
        EXPECT_EQ(mark_row_offset(c.depth_ft, c.factor, c.depth_step), c.expected);
    }
}

}  // namespace
