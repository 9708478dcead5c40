#include "key_nav.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(KeyNav, ArrowsMoveThroughTheGrid) {
    struct Case {
        int current;
        NavKey key;
        int count, perRow, expected;
    };
    // 10 buttons, 7 to a row: cells 0..6 on the first row, 7..9 on the second.
    const Case cases[] = {
        {0, NavKey::Right, 10, 7, 1},  {6, NavKey::Right, 10, 7, 7},  // on across the row's end
        {9, NavKey::Right, 10, 7, 9},  {0, NavKey::Left, 10, 7, 0},   // no wrap at the ends
        {7, NavKey::Left, 10, 7, 6},   {2, NavKey::Down, 10, 7, 9},   {1, NavKey::Down, 10, 7, 8},
        {5, NavKey::Down, 10, 7, 9},   // below it the short last row ends earlier: its last button
        {8, NavKey::Down, 10, 7, 8},   {8, NavKey::Up, 10, 7, 1},     {3, NavKey::Up, 10, 7, 3},
        {4, NavKey::Home, 10, 7, 0},   {4, NavKey::End, 10, 7, 9},    {-1, NavKey::Down, 10, 7, 0},
        {-1, NavKey::End, 10, 7, 9},   {0, NavKey::Right, 0, 7, -1},  {0, NavKey::Right, 1, 7, 0},
        {3, NavKey::Down, 10, 0, 4},   // a damaged row width counts as one to a row
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCell(c.current, c.key, c.count, c.perRow), c.expected)
            << "from " << c.current << " key " << static_cast<int>(c.key) << " of " << c.count;
}

TEST(KeyNav, TabStepsWrapAtBothEnds) {
    EXPECT_EQ(StepTab(0, 1, 3), 1);
    EXPECT_EQ(StepTab(2, 1, 3), 0);
    EXPECT_EQ(StepTab(0, -1, 3), 2);
    EXPECT_EQ(StepTab(0, 1, 1), 0);
    EXPECT_EQ(StepTab(0, 1, 0), -1);
}

TEST(KeyNav, CaseFoldsLatinAndCyrillic) {
    EXPECT_TRUE(StartsWithFolded(L"Notepad", L"nOT"));
    EXPECT_TRUE(StartsWithFolded(L"Мой блокнот", L"мОЙ"));
    EXPECT_TRUE(StartsWithFolded(L"Ёлка", L"ё"));
    EXPECT_FALSE(StartsWithFolded(L"Note", L"Notes"));
    EXPECT_FALSE(StartsWithFolded(L"Мой", L"м0"));
}

TEST(KeyNav, TypeAheadFindsThePrefixAndStepsOnTheSameLetter) {
    const std::vector<std::wstring> hints = {L"Calc", L"Paint", L"cmd", L"Почта", L"Calendar", L"Проводник"};
    TypeAhead t;
    uint32_t now = 5000;
    EXPECT_EQ(t.Type(L'c', now, hints, -1), 0) << "nothing focused: from the first button";
    EXPECT_EQ(t.Type(L'c', now += 100, hints, 0), 2) << "the same letter again: the next one with it";
    EXPECT_EQ(t.Type(L'c', now += 100, hints, 2), 4);
    EXPECT_EQ(t.Type(L'c', now += 100, hints, 4), 0) << "round from the end";
    // After a pause a new prefix starts; a longer one keeps the focused button while it fits.
    now += TypeAhead::kResetMs + 1;
    EXPECT_EQ(t.Type(L'C', now, hints, 0), 2);
    EXPECT_EQ(t.Type(L'a', now += 100, hints, 2), 4) << "\"ca\" from cmd: Calendar";
    EXPECT_EQ(t.Type(L'l', now += 100, hints, 4), 4) << "\"cal\" still fits the focused one";
    EXPECT_EQ(t.Type(L'x', now += 100, hints, 4), -1) << "no match";
    EXPECT_EQ(t.Prefix(), L"Calx") << "kept as typed";
    now += TypeAhead::kResetMs + 1;
    EXPECT_EQ(t.Type(L'П', now, hints, 0), 3) << "Cyrillic П is not Latin P";
    EXPECT_EQ(t.Type(L'р', now += 100, hints, 3), 5);
    EXPECT_EQ(t.Type(L'z', now += 5000, {}, -1), -1) << "an empty tab";
}
