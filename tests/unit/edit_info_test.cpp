/*
 * Pins the pure text and index helpers behind file details with literal inputs and results: size,
 * date and name texts, hit testing in a strip of icons, and the table between window modes and
 * list entries. The strip helpers share one cell width, and the mode helpers share one entry order
 * with the captions, so a change to one has to be matched in the others.
 */
#include "edit_info.h"

#include <gtest/gtest.h>

using namespace qb;

// A group splits only when it is above 1024: 1500000 is 1464 * 1024 + 864, and 1464 splits again
// into 1 and 440. As inner zero groups are dropped, different sizes can share a text, so it cannot
// be turned back into a size.
TEST(EditInfo, SizeInGroupsOf1024) {
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {0, L"0"},
        {500, L"500"},
        {1024, L"1024"},  // exactly 1024 is not split
        {1025, L"1,1"},
        {1048576, L"1024,0"},  // 1024 * 1024: the middle group stays 1024, the zero group shows
        {1048577, L"1024,1"},
        {1500000, L"1,440,864"},
        {2097157, L"2,5"},  // the zero group between two others is left out
        {2097152 + 1024 * 3, L"2,3,0"},
        {2147483647, L"1,1023,1023,1023"},
    };
    for (const auto& [size, text] : cases) EXPECT_EQ(FileSizeText(size), text) << size;
}

TEST(EditInfo, SizesFrom2GbOnAreNotNegative) {
    // The low 32 bits read as a signed number would give "-2147483648" here.
    EXPECT_EQ(FileSizeText(2147483648ull), L"2,0");
    EXPECT_EQ(FileSizeText(5368709120ull + 7), L"5,7");  // 5 GB: the high bits count too
}

TEST(EditInfo, DateWithoutLeadingZeros) {
    EXPECT_EQ(FileDateText(5, 3, 2004), L"5.3.2004");
    EXPECT_EQ(FileDateText(31, 12, 1999), L"31.12.1999");
    EXPECT_EQ(FileDateText(1, 10, 2026), L"1.10.2026");
}

TEST(EditInfo, NamePartAfterTheLastDelimiterOrDriveColon) {
    EXPECT_EQ(FileNamePart(L"C:\\Apps\\prog.exe"), L"prog.exe");
    EXPECT_EQ(FileNamePart(L"C:prog.exe"), L"prog.exe");
    EXPECT_EQ(FileNamePart(L"C:\\a.b\\file"), L"file");
    EXPECT_EQ(FileNamePart(L"\\\\server\\share\\doc.txt"), L"doc.txt");
    EXPECT_EQ(FileNamePart(L"plain.txt"), L"plain.txt");
    EXPECT_EQ(FileNamePart(L"C:\\Apps\\"), L"");
}

// Cells are 34 wide and the focus rectangle starts one to the left: icon 2 begins at 68, so its
// rectangle runs from 67 to 101.
TEST(EditInfo, StripCellsAndMarker) {
    EXPECT_EQ(StripWidth(0), 0);
    EXPECT_EQ(StripWidth(3), 102);
    EXPECT_EQ(StripFocusRect(0), (StripRect{-1, 0, 33, 32}));
    EXPECT_EQ(StripFocusRect(2), (StripRect{67, 0, 101, 32}));
    // x 0..33 is icon 0, 34..67 icon 1.
    const std::pair<int, int> clicks[] = {{0, 0}, {33, 0}, {34, 1}, {67, 1}, {68, 2}, {101, 2}};
    for (const auto& [x, index] : clicks) EXPECT_EQ(StripIndexAt(x, 3), index) << x;
    EXPECT_EQ(StripIndexAt(10, 0), -1) << "an empty strip chooses nothing";
    EXPECT_EQ(StripSelection(2, 3), 2);
    EXPECT_EQ(StripSelection(3, 3), -1) << "beyond the icons of the file";
    EXPECT_EQ(StripSelection(-1, 3), -1);
    EXPECT_EQ(StripSelection(0, 0), -1);
}

// Modes other than 1, 3 and 6 show as entry 0, so mode 7 passed through both functions comes back
// as 1.
TEST(EditInfo, WindowModeTable) {
    const std::pair<std::int32_t, int> shown[] = {{1, 0}, {3, 1}, {6, 2}, {0, 0}, {2, 0}, {7, 0}, {-1, 0}};
    for (const auto& [mode, index] : shown) EXPECT_EQ(WinSizeIndexOf(mode), index) << mode;
    EXPECT_EQ(ShowModeOfWinSize(0), 1);
    EXPECT_EQ(ShowModeOfWinSize(1), 3);
    EXPECT_EQ(ShowModeOfWinSize(2), 6);
    EXPECT_EQ(ShowModeOfWinSize(-1), 1) << "no entry chosen saves the normal window";
    EXPECT_STREQ(kWinSizeCaptions[0], L"Обычное");
    EXPECT_STREQ(kWinSizeCaptions[1], L"Развернутое на весь экран");
    EXPECT_STREQ(kWinSizeCaptions[2], L"Свернутое в значок");
}
