/*
 * Checks how pixel sizes, font heights and icon sizes grow with the DPI; in all three a DPI of
 * zero counts as 96.
 */
#include "dpi.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(Dpi, ScaleKeepsEverySizeAt96AndRoundsElsewhere) {
    struct Case {
        int px, dpi, expected;
    };
    // Halves round away from zero: 7 at 144 is 10.5 and gives 11, -3 is -4.5 and gives -5.
    const Case cases[] = {
        {36, 96, 36},   {213, 96, 213}, {1, 96, 1},     {0, 144, 0},   {36, 144, 54},  {36, 192, 72},
        {1, 144, 2},    {1, 120, 1},    {14, 120, 18},  {7, 144, 11},  {161, 144, 242}, {-3, 144, -5},
        {3, 144, 5},    {-36, 192, -72}, {36, 0, 36},   {36, -1, 36},  {100, 288, 300},
    };
    for (const auto& c : cases) EXPECT_EQ(Scale(c.px, c.dpi), c.expected) << c.px << " px at " << c.dpi;
}

// 8 points at 96 are 10.67 pixels, so 11; the minus sign makes Windows take it as character
// height, not cell height.
TEST(Dpi, FontHeightIsPointsAtTheDpi) {
    struct Case {
        int points, dpi, expected;
    };
    // As MulDiv(points, dpi, 72), negated.
    const Case cases[] = {{8, 96, -11}, {7, 96, -9}, {12, 96, -16}, {8, 144, -16}, {7, 144, -14},
                          {8, 192, -21}, {9, 120, -15}, {8, 0, -11}};
    for (const auto& c : cases) EXPECT_EQ(FontHeight(c.points, c.dpi), c.expected) << c.points << " pt at " << c.dpi;
}

TEST(Dpi, IconSizeFollowsTheScale) {
    EXPECT_EQ(IconSizeFor(96), 32);
    EXPECT_EQ(IconSizeFor(144), 48);
    EXPECT_EQ(IconSizeFor(192), 64);
    EXPECT_EQ(IconSizeFor(0), 32);
}
