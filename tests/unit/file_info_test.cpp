/*
 * Pins three text and flag rules for shortcut files: which names count as shortcuts, how the
 * system root is put into a path, and for which attribute words the target is taken. The expected
 * values are literals, with no file or environment read here.
 */
#include "file_info.h"

#include <gtest/gtest.h>

using namespace qb;

// What follows the last dot is compared, folders included: "C:\a.lnk\file" yields "lnk\file" and
// fails, while "lnk" without a dot counts as a whole.
TEST(FileInfo, ShortcutNamesByTheLastDotOfTheWholeName) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\Docs\\Report.LNK", true},  {L"C:\\Docs\\x.lnk", true},       {L"C:\\old\\dos.PiF", true},
        {L"C:\\Docs\\report.lnk.txt", false}, {L"C:\\a.lnk\\file", false}, {L"lnk", true},
        {L"C:\\Tools\\app.exe", false},   {L"", false},
    };
    for (const auto& [name, shortcut] : cases) EXPECT_EQ(IsShortcutName(name), shortcut) << name;
}

TEST(FileInfo, OnlySystemRootIsReplacedInAnyCase) {
    EXPECT_EQ(ReplaceSystemRoot(L"%SystemRoot%\\system32\\notepad.exe", L"C:\\WINDOWS"),
              L"C:\\WINDOWS\\system32\\notepad.exe");
    EXPECT_EQ(ReplaceSystemRoot(L"%systemroot%\\system32\\shell32.dll", L"C:\\WINDOWS"),
              L"C:\\WINDOWS\\system32\\shell32.dll");
    EXPECT_EQ(ReplaceSystemRoot(L"%SYSTEMROOT%;%SystemRoot%", L"W"), L"W;W");
    EXPECT_EQ(ReplaceSystemRoot(L"%windir%\\notepad.exe", L"C:\\WINDOWS"), L"%windir%\\notepad.exe");
    EXPECT_EQ(ReplaceSystemRoot(L"%SystemRoot", L"C:\\WINDOWS"), L"%SystemRoot");
}

// The word must equal one value, so an extra bit refuses it: 0x21 is 0x20 with 0x01 added.
TEST(FileInfo, TargetTakenOnlyForExactAttributeWords) {
    EXPECT_TRUE(TakesShortcutTarget(0x10));
    EXPECT_TRUE(TakesShortcutTarget(0x20));
    EXPECT_TRUE(TakesShortcutTarget(0x80));
    EXPECT_FALSE(TakesShortcutTarget(0x21));  // read-only archive
    EXPECT_FALSE(TakesShortcutTarget(0x11));
    EXPECT_FALSE(TakesShortcutTarget(0));  // not a file
}
