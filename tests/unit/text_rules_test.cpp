/*
 * Tests the rules that work on a path as text: its name, extension and folder, and the tooltip and
 * icon defaults derived from them. The inputs are plain strings, so none of the files has to
 * exist. Tables pair each input with its result, and the path is printed on failure to tell which
 * row broke.
 */
#include "text_rules.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(TextRules, NameExtensionAndNameWithoutExtension) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* ext;
        const wchar_t* bare;
    };
    // The extension is what follows the last dot of the whole path, and the bare name is the name
    // less that length and the dot. For "setup.tar.gz" 12 characters lose 3, leaving "setup.tar";
    // for ".profile" 8 lose 8, leaving nothing.
    const Case cases[] = {
        {L"C:\\Apps\\prog.exe", L"prog.exe", L"exe", L"prog"},
        {L"C:\\Apps\\setup.tar.gz", L"setup.tar.gz", L"gz", L"setup.tar"},
        {L"prog.exe", L"prog.exe", L"exe", L"prog"},
        {L"C:/web/page.html", L"page.html", L"html", L"page"},
        // No dot: the extension is the whole path, so nothing is left of the name.
        {L"C:\\Apps\\readme", L"readme", L"C:\\Apps\\readme", L""},
        // A dot in a folder name makes the extension longer than the name.
        {L"C:\\My.Apps\\readme", L"readme", L"Apps\\readme", L""},
        {L"C:\\Apps\\file.", L"file.", L"", L"file"},
        {L"C:\\Apps\\.profile", L".profile", L"profile", L""},
        {L"C:\\Apps\\", L"", L"C:\\Apps\\", L""},
        {L"http://example.org/", L"", L"org/", L""},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractExt(c.path), c.ext) << c.path;
        EXPECT_EQ(NameWithoutExt(c.path), c.bare) << c.path;
    }
}

TEST(TextRules, FolderOfKeepsTheBackslashOfARoot) {
    // Without its backslash "C:" would mean the current folder of that drive, not its root, so the
    // cut keeps the backslash there. A deeper folder loses it.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Apps\\prog.exe", L"C:\\Apps"},
        {L"C:\\Apps\\Tools\\prog.exe", L"C:\\Apps\\Tools"},
        {L"C:\\prog.exe", L"C:\\"},
        {L"\\prog.exe", L"\\"},
        {L"\\\\server\\share\\tool.exe", L"\\\\server\\share"},
        {L"C:\\Apps\\", L"C:\\Apps"},
        {L"prog.exe", L""},
        {L"C:prog.exe", L""},
        {L"C:/Apps/prog.exe", L""},  // only a backslash separates the folder
        {L"", L""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOf(path), folder) << path;
}

TEST(TextRules, DefaultTooltipByKind) {
    EXPECT_EQ(DefaultTooltip(L"C:\\Apps\\prog.exe", kKindFile), L"prog");
    EXPECT_EQ(DefaultTooltip(L"C:\\Apps\\setup.tar.gz", kKindFile), L"setup.tar");
    // A file without a dot has an empty name without extension, so its default tooltip is empty
    // too and callers have to expect that.
    EXPECT_EQ(DefaultTooltip(L"C:\\Apps\\readme", kKindFile), L"");
    EXPECT_EQ(DefaultTooltip(L"C:\\Docs\\Letters", kKindFolder), L"C:\\Docs\\Letters");
    EXPECT_EQ(DefaultTooltip(L"http://example.org/index.html", kKindLink), L"http://example.org/index.html");
}

TEST(TextRules, AddItemDefaults) {
    struct Case {
        const wchar_t* target;
        std::uint8_t kind;
        const wchar_t* iconFile;
        std::int32_t iconIndex;
        const wchar_t* workDir;
        ItemDefaults expected;
    };
    // Expected values are icon file, icon index and working folder, in that order. When a program
    // gets itself as icon file, any index given is replaced by 0, as 5 and -1 show. With an icon
    // file given, index 3 stays, and for targets that are not programs the index passes through
    // unchanged.
    const Case cases[] = {
        // A program shows its own first icon and starts in its folder.
        {L"C:\\Apps\\prog.exe", kKindFile, L"", 5, L"", {L"C:\\Apps\\prog.exe", 0, L"C:\\Apps"}},
        {L"C:\\prog.exe", kKindFile, L"", -1, L"", {L"C:\\prog.exe", 0, L"C:\\"}},
        // "exe" is compared case-sensitively.
        {L"C:\\Apps\\PROG.EXE", kKindFile, L"", 5, L"", {L"", 5, L"C:\\Apps"}},
        {L"C:\\Apps\\prog.Exe", kKindFile, L"", -1, L"", {L"", -1, L"C:\\Apps"}},
        // Given values are kept.
        {L"C:\\Apps\\prog.exe", kKindFile, L"C:\\i.dll", 3, L"D:\\W", {L"C:\\i.dll", 3, L"D:\\W"}},
        {L"C:\\Apps\\doc.txt", kKindFile, L"", -1, L"", {L"", -1, L"C:\\Apps"}},
        {L"prog.exe", kKindFile, L"", 2, L"", {L"prog.exe", 0, L""}},
        // Folders and links get no working folder.
        {L"C:\\Docs\\Letters", kKindFolder, L"", 2, L"", {L"", 2, L""}},
        {L"http://example.org/", kKindLink, L"", 0, L"", {L"", 0, L""}},
        // The program rule looks only at the extension, whatever the kind.
        {L"http://example.org/get.exe", kKindLink, L"", 4, L"", {L"http://example.org/get.exe", 0, L""}},
    };
    for (const auto& c : cases) {
        const ItemDefaults d = ApplyAddItemDefaults(c.target, c.kind, c.iconFile, c.iconIndex, c.workDir);
        EXPECT_EQ(d.IconFile, c.expected.IconFile) << c.target;
        EXPECT_EQ(d.IconIndex, c.expected.IconIndex) << c.target;
        EXPECT_EQ(d.WorkDir, c.expected.WorkDir) << c.target;
    }
}
