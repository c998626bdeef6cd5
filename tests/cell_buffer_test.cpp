// The screen kept as cells between handings to curses: texts cut and the
// cursor left as curses leaves them, and only the cells that changed handed
// over.

#include "display/cell_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ScreenCell BLANK = ' ';
constexpr ScreenCell REVERSE = 0x40000;  // an attribute bit, as the caller makes them

// One write the handing over made: where, and the characters of its cells.
struct Write {
    int row;
    int column;
    std::string text;
    bool operator==(const Write& other) const
    {
        return row == other.row && column == other.column && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Write& write)
{
    return out << "(" << write.row << ", " << write.column << ", \"" << write.text << "\")";
}

void record_write(void* context, int row, int column, const ScreenCell* cells, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(cells[i] & 0xFF);
    static_cast<std::vector<Write>*>(context)->push_back({row, column, text});
}

std::vector<Write> hand_over(CellBuffer& buffer, bool expect_pending = true)
{
    std::vector<Write> writes;
    EXPECT_EQ(hand_over_cells(buffer, record_write, &writes), expect_pending);
    return writes;
}

// A blank 5 x 10 screen, the cursor at the top left; on the heap, as it is large.
std::unique_ptr<CellBuffer> small_screen()
{
    auto buffer = std::make_unique<CellBuffer>();
    reset_cells(*buffer, 5, 10, BLANK, {0, 0});
    return buffer;
}

TEST(CellBuffer, TheCursorStandsWhereCursesLeavesIt)
{
    struct Case {
        const char* name;
        int row;
        int column;
        const char* text;
        CursorPlace expected;
    };
    const Case cases[] = {
        {"after the text", 1, 2, "abc", {1, 5}},
        {"an empty text: where it starts", 2, 4, "", {2, 4}},
        {"up to the last column: the next row's first", 1, 7, "abc", {2, 0}},
        {"cut at the row's end: the next row's first", 1, 7, "abcdef", {2, 0}},
        {"on the last row: its last column", 4, 8, "abc", {4, 9}},
        {"one short of the last column", 4, 6, "abc", {4, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = small_screen();
        put_cells(*buffer, c.row, c.column, c.text, 0);
        EXPECT_EQ(buffer->cursor.row, c.expected.row);
        EXPECT_EQ(buffer->cursor.column, c.expected.column);
    }
    auto buffer = small_screen();
    clear_cells(*buffer, 3, 6, BLANK);
    EXPECT_EQ(buffer->cursor.row, 3);
    EXPECT_EQ(buffer->cursor.column, 6);
}

TEST(CellBuffer, OnlyTheCellsThatChangedAreHandedOver)
{
    auto buffer = small_screen();
    hand_over(*buffer, false);
    put_cells(*buffer, 1, 7, "abcdef", 0);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {{1, 7, "abc"}}));
    // The row cleared and drawn again as it was: nothing to write, but the
    // cursor is still to be put in place.
    clear_cells(*buffer, 1, 0, BLANK);
    put_cells(*buffer, 1, 7, "abc", 0);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {}));
    // One figure changed, another text over two rows.
    clear_cells(*buffer, 1, 0, BLANK);
    put_cells(*buffer, 1, 7, "axc", 0);
    put_cells(*buffer, 3, 0, "12", 0);
    put_cells(*buffer, 0, 0, "1", 0);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {{0, 0, "1"}, {1, 8, "x"}, {3, 0, "12"}}));
    // The same characters in another style are other cells.
    put_cells(*buffer, 3, 0, "12", REVERSE);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {{3, 0, "12"}}));
    // Cleared: the cells that held text become blanks.
    clear_cells(*buffer, 3, 1, BLANK);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {{3, 1, " "}}));
    hand_over(*buffer, false);
}

TEST(CellBuffer, AfterAChangeOfSizeEveryCellDrawnIsHandedOver)
{
    auto buffer = small_screen();
    put_cells(*buffer, 0, 0, "ab", 0);
    hand_over(*buffer);
    resize_cells(*buffer, 6, 12);
    put_cells(*buffer, 0, 0, "ab", 0);
    put_cells(*buffer, 5, 9, "xyz", 0);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {{0, 0, "ab"}, {5, 9, "xyz"}}));
    EXPECT_EQ(buffer->cursor.row, 5);
    EXPECT_EQ(buffer->cursor.column, 11);
    // Until the screen is started afresh (an erase).
    reset_cells(*buffer, 6, 12, BLANK, {0, 0});
    put_cells(*buffer, 0, 0, "  ", 0);
    EXPECT_EQ(hand_over(*buffer), (std::vector<Write> {}));
}

// Printable ASCII is drawn a character a cell; at any other character the
// caller draws the text through curses, the characters before it drawn as
// curses draws them.
TEST(CellBuffer, OnlyPlainTextIsDrawnInCells)
{
    auto buffer = small_screen();
    EXPECT_TRUE(put_cells(*buffer, 0, 0, "D: 3.0 ~|", 0));
    EXPECT_TRUE(put_cells(*buffer, 1, 8, "ab\tc", 0));  // cut at the row's end before the tab
    hand_over(*buffer);
    for (const char* text : {"ab\tc", "\x1b[2J", "caf\xc3\xa9", "de\x7f"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(put_cells(*buffer, 2, 0, text, 0));
        hand_over(*buffer);
    }
    EXPECT_EQ(buffer->drawn[2][0], static_cast<ScreenCell>('d'));
    EXPECT_EQ(buffer->drawn[2][1], static_cast<ScreenCell>('e'));
}

TEST(CellBuffer, FitsScreensUpToItsCapacity)
{
    EXPECT_TRUE(fits_cell_buffer(25, 80));
    EXPECT_TRUE(fits_cell_buffer(MAX_BUFFERED_ROWS, MAX_BUFFERED_COLUMNS));
    EXPECT_FALSE(fits_cell_buffer(MAX_BUFFERED_ROWS + 1, 80));
    EXPECT_FALSE(fits_cell_buffer(25, MAX_BUFFERED_COLUMNS + 1));
    EXPECT_FALSE(fits_cell_buffer(0, 80));
}

}  // namespace
