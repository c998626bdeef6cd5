// The profile plot on the terminal: one mark per sample right of the depth
// axis, the row of the smallest axis label at or below the depth, 'v' below
// the deepest row, and the time axis that halves itself whenever the next
// sample would fall past column 70.
//
// Nine compartments and LINES unset: axis rows 14 (0 ft) to 24 (200 ft),
// 20 ft apart. Before any compression sample s is drawn in column s + 10;
// with k samples per column, in column s / k + 10.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "test_support.h"

namespace {

constexpr int kAxisRows = 11;
constexpr int kPlotColumn = 10;

// The plot area as expected: axis rows 14 to 24, columns 10 to 79, blank
// until marked.
class Plot {
public:
    Plot()
        : rows_(kAxisRows, std::string(80 - kPlotColumn, ' '))
    {
    }
    // Marks columns first..last of axis row `axis_row` (0 = surface).
    Plot& mark(int axis_row, int first, int last, char mark = '*')
    {
        for (int column = first; column <= last; ++column)
            rows_[axis_row][column - kPlotColumn] = mark;
        return *this;
    }
    void expect_on(const TerminalSession& session) const
    {
        for (int k = 0; k < kAxisRows; ++k)
            EXPECT_EQ(session.text_at(kAxisTopRow + k, kPlotColumn, 80 - kPlotColumn), rows_[k])
                << "axis row " << kAxisTopRow + k << "\n"
                << session.screen_dump();
    }

private:
    std::vector<std::string> rows_;
};

TEST(ScreenPlot, EachSampleMarksTheRowOfItsDepth)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    Plot().expect_on(session);

    run_leg(session, "0", "1", "NDL: INF  Sfc Int: 1 min", kStatusRow2);
    Plot().mark(0, 11, 11).expect_on(session);

    // 20 ft is the label of the second axis row; 20.5 ft lies past it and
    // belongs to the row labelled 40.
    run_leg(session, "20", "1", "Dive: 1  Depth: 20.0 ft  BT: 2 min");
    run_leg(session, "20.5", "1", "Dive: 1  Depth: 20.5 ft  BT: 3 min");
    Plot().mark(0, 11, 11).mark(1, 12, 12).mark(2, 13, 13).expect_on(session);
    // The labels beside the plot stay.
    EXPECT_EQ(session.text_at(kAxisTopRow + 1, 4, 6), " 20.0|") << session.screen_dump();
}

TEST(ScreenPlot, DepthsInMetresUseTheAxisInMetres)
{
    // Axis rows 6.096 m apart: 30 m lies between the labels 24.4 and 30.5.
    TerminalSession session(decosim_options({"-u", "m:0.3048", "-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();
    run_leg(session, "30", "1", "Dive: 1  Depth: 30.0 m  BT: 1 min");
    Plot().mark(5, 11, 11).expect_on(session);
    EXPECT_EQ(session.text_at(kAxisTopRow + 5, 4, 6), " 30.5|") << session.screen_dump();
}

TEST(ScreenPlot, TimeAxisHalvesWhenThePlotIsFull)
{
    TerminalSession session(decosim_options({"-m", kWorkmanModel}));
    ASSERT_TRUE(wait_for_prompt(session)) << session.screen_dump();

    // Samples 1 to 60 at 40 ft (axis row 2) fill columns 11 to 70.
    run_leg(session, "40", "60", "Dive: 1  Depth: 40.0 ft  BT: 60 min");
    Plot().mark(2, 11, 70).expect_on(session);

    // Sample 61, at the surface, would fall in column 71: two samples per
    // column from now on. Samples 1, 3, ..., 59 come back in columns 10 to 39;
    // sample 61 stands in column 40.
    run_leg(session, "0", "1", "Dive: 1  Depth: 0.0 ft  BT: 60 min");
    Plot().mark(2, 10, 39).mark(0, 40, 40).expect_on(session);

    // Samples 62 to 100 at 250 ft, below the deepest row (200 ft): 'v' on the
    // last row, in columns 62 / 2 + 10 = 41 to 100 / 2 + 10 = 60. The minute at
    // the surface joins the dive.
    run_leg(session, "250", "39", "Dive: 1  Depth: 250.0 ft  BT: 1 h 40 m");
    Plot().mark(2, 10, 39).mark(0, 40, 40).mark(10, 41, 60, 'v').expect_on(session);

    // Sample 122 halves the axis again: samples 1, 5, ..., 121 in columns 10
    // to 40 (1..57 at 40 ft, 61 at the surface, 65..121 below the axis), and
    // sample 122 in column 40 too.
    run_leg(session, "250", "22", "Dive: 1  Depth: 250.0 ft  BT: 2 h 2 m");
    Plot().mark(2, 10, 24).mark(0, 25, 25).mark(10, 26, 40, 'v').expect_on(session);
    EXPECT_EQ(session.text_at(24, 4, 6), "200.0|") << session.screen_dump();
}

}  // namespace
