/*
 * Tests how ShortcutFileInfo turns the values of a shortcut into a TMyFileInfo, given the link's
 * own path and the Windows folder. The shortcut data is filled in memory by Link, so no .lnk file
 * is read, and tests alter single fields of it to reach the other cases.
 */
#include "file_info.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {
ShortcutData Link(const wchar_t* path, std::uint32_t attributes) {
    ShortcutData d;
    d.Loaded = true;
    d.Path = path;
    d.Attributes = attributes;
    d.Arguments = L"/a \"b c\"";
    d.WorkingDirectory = L"%SystemRoot%\\Temp";
    // Spelled in lower case, unlike the other two values, so the expansion has to match the
    // variable's name whatever its case.
    d.IconLocation = L"%systemroot%\\system32\\shell32.dll";
    d.IconIndex = 12;
    d.ShowCmd = 7;
    return d;
}
}  // namespace

TEST(ShortcutInfo, ValuesOfAReadShortcut) {
    const TMyFileInfo i = ShortcutFileInfo(L"C:\\Links\\n.lnk", Link(L"%SystemRoot%\\system32\\notepad.exe", 0x20),
                                           L"C:\\WINDOWS");
    EXPECT_EQ(i.Path, L"C:\\WINDOWS\\system32\\notepad.exe");
    EXPECT_EQ(i.Params, L"/a \"b c\"") << "arguments unchanged";
    EXPECT_EQ(i.WorkDir, L"C:\\WINDOWS\\Temp");
    EXPECT_EQ(i.IconFile, L"C:\\WINDOWS\\system32\\shell32.dll");
    EXPECT_EQ(i.IconIndex, 12);
    EXPECT_EQ(i.ShowCmd, 7) << "the shortcut's own show command, whatever it is";
}

TEST(ShortcutInfo, TargetOnlyForExactAttributeWords) {
    // The whole attribute word is compared, not single bits: 0x21 contains 0x20 and still yields
    // the link's own path.
    const std::pair<std::uint32_t, bool> cases[] = {{0x10, true}, {0x20, true}, {0x80, true},
                                                    {0x21, false}, {0x11, false}, {0, false}};
    for (const auto& [attributes, takesTarget] : cases) {
        const TMyFileInfo i = ShortcutFileInfo(L"C:\\Links\\t.lnk", Link(L"C:\\Data\\t.txt", attributes), L"C:\\W");
        EXPECT_EQ(i.Path, takesTarget ? L"C:\\Data\\t.txt" : L"C:\\Links\\t.lnk") << std::hex << attributes;
        EXPECT_EQ(i.Params, L"/a \"b c\"") << "the other values are taken in any case";
    }
}

TEST(ShortcutInfo, OtherVariablesStay) {
    ShortcutData d = Link(L"C:\\x.exe", 0x20);
    // %windir% usually names the same folder as %SystemRoot%, yet it has to come back as plain
    // text.
    d.IconLocation = L"%windir%\\notepad.exe";
    d.WorkingDirectory = L"%USERPROFILE%";
    const TMyFileInfo i = ShortcutFileInfo(L"C:\\x.lnk", d, L"C:\\W");
    EXPECT_EQ(i.IconFile, L"%windir%\\notepad.exe");
    EXPECT_EQ(i.WorkDir, L"%USERPROFILE%");
}

TEST(ShortcutInfo, UnreadableShortcutKeepsItsNameAndStartsNormally) {
    ShortcutData d = Link(L"C:\\x.exe", 0x20);
    // Link has filled the other fields, so the empty results below show that they are ignored once
    // Loaded is false.
    d.Loaded = false;
    const TMyFileInfo i = ShortcutFileInfo(L"C:\\Links\\broken.lnk", d, L"C:\\W");
    EXPECT_EQ(i.Path, L"C:\\Links\\broken.lnk");
    EXPECT_TRUE(i.Params.empty());
    EXPECT_TRUE(i.WorkDir.empty());
    EXPECT_TRUE(i.IconFile.empty());
    EXPECT_EQ(i.IconIndex, 0);
    EXPECT_EQ(i.ShowCmd, 1) << "never hidden";
}
