/*
 * Checks two rules for hosting plug-ins: which file names count as bare names, and how command ids
 * are lent out and taken back within a fixed range.
 */
#include "plugin_host_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using qb::CommandIdPool;
using qb::IsBarePluginFileName;

TEST(PluginFileName, OnlyBareNamesInsideThePluginFolder) {
    struct Case {
        const wchar_t* name;
        bool bare;
    };
    // Separators of both kinds, colons, control characters and the dot names are refused; blanks
    // and non-Latin letters are fine.
    const Case cases[] = {
        {L"qborganizer.dll", true}, {L"x.dll", true},          {L"Будильник.dll", true},  {L"a b.dll", true},
        {L"..\\x.dll", false},      {L"../x.dll", false},      {L"C:\\x.dll", false},     {L"C:x.dll", false},
        {L"sub\\x.dll", false},     {L"sub/x.dll", false},     {L"\\\\srv\\s\\x.dll", false},
        {L"\\x.dll", false},        {L"x.dll:stream", false}, {L"..", false},           {L".", false},
        {L"", false},               {L"x\r.dll", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBarePluginFileName(c.name), c.bare) << std::wstring(c.name).size();
}

TEST(CommandIdPool, HandsOutTheLowestFreeIdAndNeverLeavesItsRange) {
    CommandIdPool pool(0x1000, 0x1003);
    EXPECT_EQ(pool.Take(), 0x1000u);
    EXPECT_EQ(pool.Take(), 0x1001u);
    EXPECT_EQ(pool.Take(), 0x1002u);
    pool.Give(0x1001);
    pool.Give(0x1001);  // twice: still one free id
    pool.Give(0x0064);  // never handed out
    EXPECT_EQ(pool.Take(), 0x1001u);
    EXPECT_EQ(pool.Take(), 0x1003u);
    EXPECT_EQ(pool.Take(), 0u) << "exhausted: no id rather than one outside the range";
    // Neither the failed Take nor the Give of a foreign id may change the count: the four ids
    // 0x1000 to 0x1003 are out.
    EXPECT_EQ(pool.InUse(), 4u);
    pool.Give(0x1002);
    EXPECT_EQ(pool.Take(), 0x1002u);
}

TEST(CommandIdPool, ItemsThatComeAndGoForeverStayWithinSixteenBits) {
    CommandIdPool pool(0x1000, 0xFFFF);
    // Rescans of a plug-in folder: every round gives back its ids and takes new ones.
    for (int round = 0; round < 50000; ++round) {
        // The rounds take 100000 ids in all from a range of 61440, so a counter that never reused
        // ids would run out before the end.
        const uint32_t a = pool.Take(), b = pool.Take();
        ASSERT_TRUE(a >= 0x1000 && a <= 0xFFFF && b >= 0x1000 && b <= 0xFFFF && a != b);
        pool.Give(a);
        pool.Give(b);
    }
    // Filling the whole range gives each id once.
    std::set<uint32_t> seen;
    // Take answers 0 when nothing is left, which ends the loop; insert reports false for an id
    // handed out twice.
    for (uint32_t id; (id = pool.Take()) != 0;) ASSERT_TRUE(seen.insert(id).second);
    EXPECT_EQ(seen.size(), 0xF000u);
    EXPECT_EQ(*seen.begin(), 0x1000u);
    EXPECT_EQ(*seen.rbegin(), 0xFFFFu);
}
