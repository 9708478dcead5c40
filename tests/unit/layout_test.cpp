/*
 * Checks the arithmetic that places buttons in a grid and sizes the panel around it. At 96 DPI a
 * cell is 36 pixels, the first one starts at 1, and the panel adds 78 above the rows and 8 below
 * or beside them. Further cases cover a damaged row width, empty tabs and other DPI values.
 */
#include "layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qb;

TEST(Layout, SlotsFillRowByRow) {
    struct Case {
        int slot, perRow, left, top;
    };
    // Column is slot modulo perRow and row is slot divided by it. Slot 15 of 7 is row 2, column 1:
    // left 1 + 36 = 37, top 1 + 72 = 73.
    const Case cases[] = {
        {0, 7, 1, 1},   {6, 7, 217, 1},  {7, 7, 1, 37},  // the 8th button starts the second row
        {14, 7, 1, 73}, {15, 7, 37, 73}, {15, 16, 541, 1}, {16, 16, 1, 37},
    };
    for (const auto& c : cases) {
        const SlotPoint p = SlotPosition(c.slot, c.perRow, kBaseDpi);
        EXPECT_EQ(p.Left, c.left) << "slot " << c.slot << " of " << c.perRow;
        EXPECT_EQ(p.Top, c.top) << "slot " << c.slot << " of " << c.perRow;
    }
}

TEST(Layout, HeightFollowsTheRowsOfTheFullestTab) {
    struct Case {
        int maxButtons, perRow, height;
    };
    // One row needs 78 + 36 + 8 = 122 and each further row adds 36, so the height steps only when
    // a row overflows: 7 buttons fit in 122, 8 need 158.
    const Case cases[] = {
        {1, 7, 122}, {2, 7, 122}, {7, 7, 122}, {8, 7, 158}, {14, 7, 158}, {15, 7, 194}, {16, 16, 122}, {17, 16, 158},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelHeight(c.maxButtons, c.perRow, kBaseDpi), c.height) << c.maxButtons << " buttons, " << c.perRow;
    // Until the height is first computed the panel keeps its designed height, larger than one row needs.
    EXPECT_GT(kDesignedPanelHeight, PanelHeight(1, 7, kBaseDpi));
}

TEST(Layout, WidthHoldsOneRow) {
    EXPECT_EQ(PanelWidth(7, kBaseDpi), 260);
    EXPECT_EQ(PanelWidth(16, kBaseDpi), 584);
}

TEST(Layout, DamagedIconsPerRowCountsAsOneColumn) {
    // Zero would otherwise be a divisor. With one column slot 3 is on the fourth row, at 1 + 3 *
    // 36 = 109.
    for (int perRow : {0, -3}) {
        const SlotPoint p = SlotPosition(3, perRow, kBaseDpi);
        EXPECT_EQ(p.Left, 1);
        EXPECT_EQ(p.Top, 109);
        EXPECT_EQ(PanelHeight(2, perRow, kBaseDpi), 158);
        EXPECT_EQ(PanelWidth(perRow, kBaseDpi), 44);
    }
}

TEST(Layout, MaxButtonCountIsTheFullestTabButAtLeastOne) {
    struct Case {
        std::vector<int> counts;
        int expected;
    };
    const Case cases[] = {
        {{}, 1}, {{0}, 1}, {{0, 0, 0}, 1}, {{1}, 1}, {{3, 8, 2}, 8}, {{7, 5}, 7}, {{2, 0, 9}, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(MaxButtonCountOf(c.counts), c.expected) << ::testing::PrintToString(c.counts);
}

TEST(Layout, ScalesWithTheDpiAndStaysExactAt96) {
    struct Case {
        int dpi, slot, perRow, left, top, cellsHeight8, width7;
    };
    // cellsHeight8: the height for 8 buttons at 7 a row (two rows).
    const Case cases[] = {
        {96, 8, 7, 37, 37, 158, 260},
        {144, 8, 7, 56, 56, 117 + 2 * 54 + 12, 7 * 54 + 12},
        {192, 8, 7, 74, 74, 156 + 2 * 72 + 16, 7 * 72 + 16},
        {120, 8, 7, 46, 46, 98 + 2 * 45 + 10, 7 * 45 + 10},
    };
    for (const auto& c : cases) {
        const SlotPoint p = SlotPosition(c.slot, c.perRow, c.dpi);
        EXPECT_EQ(p.Left, c.left) << c.dpi;
        EXPECT_EQ(p.Top, c.top) << c.dpi;
        EXPECT_EQ(PanelHeight(8, c.perRow, c.dpi), c.cellsHeight8) << c.dpi;
        EXPECT_EQ(PanelWidth(c.perRow, c.dpi), c.width7) << c.dpi;
    }
    EXPECT_EQ(Panel1Top(96), 78);
    EXPECT_EQ(Panel1Top(120), 98);  // 80 + 18: the header and tab bar meet without a gap
}
