// The compartment bar graphs: loading in tenths of a percent, bar lengths,
// blank and '*' parts, the cut at the screen width, and the trend marks.

#include "display/bar_graphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/compartments.h"

namespace {

// Follows a compartment's loading from number to screen text. percent_tenths turns a pressure into
// tenths of a percent, percent_bar_row and pressure_bar_row turn a value, a scale and a screen
// width into a BarRow, and bar_cells_drawn with bar_cell turn that row into characters. The helper
// drawn runs this last stage, so a case can compare a whole bar with the text it should show.
// bar_width and trend_mark take plain numbers and are tested apart from the rows.
constexpr int WIDTH = 80;
// " 26.07": the value text of a compartment at surface saturation, in feet.
constexpr int SIX_CHARACTER_TEXT = 6;

// The characters a bar row draws from the bar column on.
std::string drawn(const BarRow& row)
{
    std::string cells;
    // The '>' of a cut bar counts as a cell: 63 characters and the mark make 64. A count of 0 or
    // less gives an empty text.
    for (int j = 0; j < bar_cells_drawn(row); ++j)
        cells += bar_cell(row, j);
    return cells;
}

// Neither count may be negative: std::string takes an unsigned count, so -1 would ask for a huge
// text.
std::string blanks_then_stars(int blanks, int stars)
{
    return std::string(blanks, ' ') + std::string(stars, '*');
}

// A bar's characters as one text, from any start and for any count, are
// bar_cell's one by one: blank and '*' runs of every length, the cut before,
// inside or after the blanks, or beyond the bar.
TEST(BarCellsText, IsBarCellForEachCharacter)
{
    const BarRow rows[] = {
        {10, 4, 70}, {10, 0, 70}, {10, 12, 70}, {10, 10, 70}, {0, 5, 70},
        {90, 30, 60}, {90, 70, 60}, {90, 60, 60}, {61, 20, 60}, {300, 150, 280},
    };
    for (const BarRow& row : rows) {
        for (int start = 0; start < 300; start += 7) {
            for (const int count : {0, 1, 5, 29, 127}) {
                SCOPED_TRACE(std::to_string(row.length) + "/" + std::to_string(row.blank_length) + "/"
                             + std::to_string(row.cut_index) + " from " + std::to_string(start) + " for "
                             + std::to_string(count));
                std::string expected;
                for (int j = start; j < start + count; ++j)
                    expected += bar_cell(row, j);
                char text[128];
                bar_cells_text(row, start, count, text);
                ASSERT_EQ(std::string(text), expected);
            }
        }
    }
}

TEST(PercentTenths, LoadingRoundedDownToTenthsOfAPercent)
{
    // saturate_at_surface sets the pressure of every slot, so it has to come before the single
    // pressures set below. Slot 0 keeps the surface value.
    CompartmentTable table;
    saturate_at_surface(table);
    table.compartment_count = 4;
    table.m_value[0] = 52.0f;  // at surface saturation: a hair below 0 %
    table.m_value[1] = 52.0f;
    table.n2_pressure[1] = 52.0f;  // exactly at its M-value
    table.m_value[2] = 126.07f;
    // In decimals (76.07 - 26.07) / (126.07 - 26.07) is 500 tenths. The stored floats fall just
    // short of that, and rounding down gives 499 where rounding to nearest would give 500.
    table.n2_pressure[2] = 76.07f;  // just under half way in single precision
    table.m_value[3] = 52.0f;
    table.n2_pressure[3] = 54.606f;  // 110.05 %
    // The share is negative but tiny, so rounding towards zero would give 0; rounding down gives
    // -1.
    EXPECT_EQ(percent_tenths(table, 0), -1.0);
    EXPECT_EQ(percent_tenths(table, 1), 1000.0);
    EXPECT_EQ(percent_tenths(table, 2), 499.0);
    // (54.606 - 26.07) / (52 - 26.07) is about 1.1005, or 1100.5 tenths, which rounds down to
    // 1100.
    EXPECT_EQ(percent_tenths(table, 3), 1100.0);
}

struct PercentCase {
    const char* name;
    double tenths;
    bool compressed;
    std::string expected;
};

// A started character counts as a whole one: 501 / 25 = 20.04 gives 21 cells. Cells up to 1000
// tenths are blank, so 1001 gives 40 blanks and one star. Zero and negative loadings draw nothing.
TEST(PercentBarRow, BlankUpToOneHundredPercentStarsBeyond)
{
    const std::vector<PercentCase> cases = {
        {"surface saturation", -1, false, ""},
        {"far below surface saturation", -700, false, ""},
        {"zero", 0, false, ""},
        {"one tenth", 1, false, " "},
        {"one character", 25, false, " "},
        {"half", 500, false, blanks_then_stars(20, 0)},
        {"just over half", 501, false, blanks_then_stars(21, 0)},
        {"full", 1000, false, blanks_then_stars(40, 0)},
        {"just over full", 1001, false, blanks_then_stars(40, 1)},
        {"compressed full", 1000, true, blanks_then_stars(20, 0)},
        {"compressed just over full", 1001, true, blanks_then_stars(20, 1)},
        {"compressed one and a half", 1500, true, blanks_then_stars(20, 10)},
        {"compressed half", 500, true, blanks_then_stars(10, 0)},
        {"compressed surface saturation", -1, true, ""},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawn(percent_bar_row(c.tenths, c.compressed ? COMPRESSED_SCALE : NORMAL_SCALE, SIX_CHARACTER_TEXT,
                                        WIDTH)),
                  c.expected);
    }
}

TEST(PercentBarRow, OneCharacterPerTwoAndAHalfPercentOrPart)
{
    for (int tenths = 1; tenths <= 1575; ++tenths) {
        SCOPED_TRACE(tenths);
        // Adding 24 before the integer division rounds up: 25 tenths give 1 character, 26 give 2.
        // The loop stops at 1575 = 63 x 25, the longest bar that fits uncut at this scale.
        EXPECT_EQ(percent_bar_row(tenths, NORMAL_SCALE, SIX_CHARACTER_TEXT, WIDTH).length, (tenths + 24) / 25);
        EXPECT_EQ(percent_bar_row(tenths, COMPRESSED_SCALE, SIX_CHARACTER_TEXT, WIDTH).length, (tenths + 49) / 50);
    }
}

// The cut index is the width less 11 and less the length of the value text: 80 - 11 - 6 = 63. It
// is set even for a bar too short to be cut, as the 40 characters of 1000 tenths are.
TEST(PercentBarRow, CutLeavesRoomForTheValueText)
{
    // Width 80 and a six-character text: 63 characters fit.
    EXPECT_EQ(percent_bar_row(1000, NORMAL_SCALE, SIX_CHARACTER_TEXT, WIDTH).cut_index, 63);
    EXPECT_EQ(drawn(percent_bar_row(1575, NORMAL_SCALE, SIX_CHARACTER_TEXT, WIDTH)), blanks_then_stars(40, 23));
    // 64 characters: exactly one too many, the last becomes '>' in column 73.
    EXPECT_EQ(drawn(percent_bar_row(1576, NORMAL_SCALE, SIX_CHARACTER_TEXT, WIDTH)), blanks_then_stars(40, 23) + ">");
    EXPECT_EQ(drawn(percent_bar_row(5000, NORMAL_SCALE, SIX_CHARACTER_TEXT, WIDTH)), blanks_then_stars(40, 23) + ">");
    // A longer text cuts earlier; the compressed scale reaches the cut later.
    EXPECT_EQ(drawn(percent_bar_row(5000, NORMAL_SCALE, 9, WIDTH)), blanks_then_stars(40, 20) + ">");
    // At 50 tenths a character, 3150 gives exactly 63 characters, of which 1000 / 50 = 20 are
    // blank. One tenth more starts a 64th, which becomes the mark.
    EXPECT_EQ(drawn(percent_bar_row(3150, COMPRESSED_SCALE, SIX_CHARACTER_TEXT, WIDTH)), blanks_then_stars(20, 43));
    EXPECT_EQ(drawn(percent_bar_row(3151, COMPRESSED_SCALE, SIX_CHARACTER_TEXT, WIDTH)),
              blanks_then_stars(20, 43) + ">");
}

// One character stands for 2.5 fsw, or 5 fsw compressed, and both the bar and its blank part round
// up. For 60 fsw against an M-value of 52, 60 / 2.5 = 24 cells, 52 / 2.5 = 20.8 gives 21 blanks,
// and 3 stars remain.
TEST(PressureBarRow, BlankUpToTheMValueStarsBeyond)
{
    struct Case {
        const char* name;
        float pressure;
        float m_value;
        bool compressed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"surface saturation", 26.07f, 52.0f, false, blanks_then_stars(11, 0)},
        {"past its M-value", 60.0f, 52.0f, false, blanks_then_stars(21, 3)},
        {"exactly 100 fsw", 100.0f, 120.0f, false, blanks_then_stars(40, 0)},
        {"at its M-value", 52.0f, 52.0f, false, blanks_then_stars(21, 0)},
        {"compressed past its M-value", 150.0f, 100.0f, true, blanks_then_stars(20, 10)},
        {"compressed surface saturation", 26.07f, 52.0f, true, blanks_then_stars(6, 0)},
        {"no nitrogen", 0.0f, 52.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawn(pressure_bar_row(c.pressure, c.m_value, c.compressed ? COMPRESSED_SCALE : NORMAL_SCALE, WIDTH)),
                  c.expected);
    }
}

TEST(PressureBarRow, CutPutsTheMarkInTheLastColumn)
{
    // No value text follows this bar, so only 11 comes off the width: 80 - 11 = 69.
    EXPECT_EQ(pressure_bar_row(26.07f, 52.0f, NORMAL_SCALE, WIDTH).cut_index, 69);
    // 69 characters fit whole.
    EXPECT_EQ(drawn(pressure_bar_row(172.5f, 52.0f, NORMAL_SCALE, WIDTH)), blanks_then_stars(21, 48));
    EXPECT_EQ(drawn(pressure_bar_row(345.0f, 52.0f, COMPRESSED_SCALE, WIDTH)), blanks_then_stars(11, 58));
    // 70 characters, exactly one too many, and more: 69 characters and '>' at index 69 (column 79).
    for (const float pressure : {175.0f, 176.0f, 500.0f}) {
        SCOPED_TRACE(pressure);
        EXPECT_EQ(drawn(pressure_bar_row(pressure, 52.0f, NORMAL_SCALE, WIDTH)), blanks_then_stars(21, 48) + ">");
    }
    // 345.5 / 5 = 69.1 starts a 70th character, whereas 345.0 above fills exactly 69.
    EXPECT_EQ(drawn(pressure_bar_row(345.5f, 52.0f, COMPRESSED_SCALE, WIDTH)), blanks_then_stars(11, 58) + ">");
    // The '>' wins over the blank part too.
    EXPECT_EQ(drawn(pressure_bar_row(200.0f, 250.0f, NORMAL_SCALE, WIDTH)), blanks_then_stars(69, 0) + ">");
}

TEST(BarCellsDrawn, NarrowWidths)
{
    // Width 11: the cut comes at once, a bar is the '>' alone.
    EXPECT_EQ(drawn(pressure_bar_row(26.07f, 52.0f, NORMAL_SCALE, 11)), ">");
    EXPECT_EQ(drawn(pressure_bar_row(0.0f, 52.0f, NORMAL_SCALE, 11)), "");
    // 17 - 11 - 6 = 0: the mark takes the first cell, though 100 tenths would give only 4
    // characters.
    EXPECT_EQ(drawn(percent_bar_row(100, NORMAL_SCALE, SIX_CHARACTER_TEXT, 17)), ">");
    // Narrower still: no room at all, no cells.
    for (const int width : {10, 5, 0, -3}) {
        SCOPED_TRACE(width);
        // The count itself is checked, because drawn would return an empty text for a negative
        // count as well.
        EXPECT_EQ(bar_cells_drawn(pressure_bar_row(60.0f, 52.0f, NORMAL_SCALE, width)), 0);
        EXPECT_EQ(bar_cells_drawn(percent_bar_row(1500, NORMAL_SCALE, SIX_CHARACTER_TEXT, width)), 0);
    }
    // One column less than the width of 17 above puts the cut index at -1, and the mark goes too.
    EXPECT_EQ(bar_cells_drawn(percent_bar_row(1500, NORMAL_SCALE, SIX_CHARACTER_TEXT, 16)), 0);
}

// The smaller of the two widths wins, so a screen of 132 columns does not stretch a bar area of
// 80.
TEST(BarWidth, NeverWiderThanTheScreen)
{
    EXPECT_EQ(bar_width(80, 80), 80);
    EXPECT_EQ(bar_width(60, 80), 60);
    EXPECT_EQ(bar_width(200, 80), 80);
    EXPECT_EQ(bar_width(80, 132), 80);
    EXPECT_EQ(bar_width(0, 80), 0);
}

// The difference is inspired minus compartment pressure, cut towards zero to whole thousandths.
// 0.0005 either way becomes 0 and leaves a blank, while 0.002 is far enough past one thousandth
// that float rounding can't hide it.
TEST(TrendMark, SignOfTheDifferenceInThousandthsOfAnFsw)
{
    struct Case {
        const char* name;
        float inspired;
        float pressure;
        char expected;
    };
    // The huge cases guard the conversion: 1e8 fsw is 1e11 thousandths, beyond a 32-bit int, and
    // the sign must still come out right.
    const std::vector<Case> cases = {
        {"equal", 26.07f, 26.07f, ' '},
        {"taking up 2/1000", 26.07f, 26.068f, '>'},
        {"giving off 2/1000", 26.068f, 26.07f, '<'},
        {"less than 1/1000 above", 26.0705f, 26.07f, ' '},
        {"less than 1/1000 below", 26.07f, 26.0705f, ' '},
        {"fast descent, 40 fsw", 66.07f, 26.07f, '>'},
        {"fast ascent, 40 fsw", 26.07f, 66.07f, '<'},
        {"huge uptake", 1e8f, 26.07f, '>'},
        {"huge release", 26.07f, 1e8f, '<'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trend_mark(c.inspired, c.pressure), c.expected);
    }
}

}  // namespace
