/*
 * Checks how a path is cut down to a given width. ShortenedForms lists the candidates from the
 * full path to the bare file name, and ShortenPath picks one with the help of a width function
 * from the caller. Most tests count characters, which makes the widths easy to follow.
 */
#include "path_shorten.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

int Chars(std::wstring_view s) { return static_cast<int>(s.size()); }

}  // namespace

TEST(ShortenPath, DropsOneFolderAtATimeThenTheDriveThenTheDots) {
    const std::wstring path = L"C:\\Program Files\\Some Folder\\tool.exe";
    const std::vector<std::wstring> expected = {
        path,
        L"C:\\...\\Some Folder\\tool.exe",
        L"C:\\...\\tool.exe",
        L"...\\tool.exe",
        L"tool.exe",
    };
    EXPECT_EQ(ShortenedForms(path), expected);
    // As the width shrinks, each form in turn is the longest that fits.
    for (size_t i = 0; i < expected.size(); ++i) {
        const int fits = Chars(expected[i]);
        EXPECT_EQ(ShortenPath(path, fits, Chars), expected[i]) << "width " << fits;
        // One unit less than a form needs must give the next form; the last has none after it.
        if (i + 1 < expected.size()) {
            EXPECT_EQ(ShortenPath(path, fits - 1, Chars), expected[i + 1]);
        }
    }
}

TEST(ShortenPath, TheFileNameIsNeverCut) {
    // The result may be wider than asked: when nothing fits, the bare name comes back whole, even
    // for width 0.
    EXPECT_EQ(ShortenPath(L"C:\\a\\b\\averyveryverylongname.exe", 3, Chars), L"averyveryverylongname.exe");
    EXPECT_EQ(ShortenPath(L"tool.exe", 0, Chars), L"tool.exe");
}

TEST(ShortenPath, FormsOfOtherShapes) {
    struct Case {
        const wchar_t* path;
        std::vector<std::wstring> forms;
    };
    // A path with a drive but no folder still gets a form with dots, though C:\tool.exe has 11
    // characters and ...\tool.exe has 12. Without a drive or share, as in \x.exe, the dots are
    // skipped.
    const Case cases[] = {
        {L"tool.exe", {L"tool.exe"}},
        {L"C:\\tool.exe", {L"C:\\tool.exe", L"...\\tool.exe", L"tool.exe"}},
        {L"C:\\a\\b\\c\\x.exe",
         {L"C:\\a\\b\\c\\x.exe", L"C:\\...\\b\\c\\x.exe", L"C:\\...\\c\\x.exe", L"C:\\...\\x.exe", L"...\\x.exe",
          L"x.exe"}},
        // A network path keeps server and share together, as a drive.
        {L"\\\\srv\\share\\apps\\x.exe",
         {L"\\\\srv\\share\\apps\\x.exe", L"\\\\srv\\share\\...\\x.exe", L"...\\x.exe", L"x.exe"}},
        {L"\\x.exe", {L"\\x.exe", L"x.exe"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenedForms(c.path), c.forms) << std::wstring(c.path).size();
}

TEST(ShortenPath, MeasuresWithTheGivenWidthFunction) {
    // A proportional font: dots are narrow, letters wide.
    auto width = [](std::wstring_view s) {
        int w = 0;
        for (wchar_t ch : s) w += ch == L'.' ? 2 : ch == L'\\' ? 3 : 7;
        return w;
    };
    const std::wstring path = L"C:\\Program Files\\Some Folder\\tool.exe";
    const std::wstring second = L"C:\\...\\Some Folder\\tool.exe";
    // The second form measures 157 units here, so 157 accepts it and 156 goes on to the next.
    EXPECT_EQ(ShortenPath(path, width(second), width), second);
    EXPECT_EQ(ShortenPath(path, width(second) - 1, width), L"C:\\...\\tool.exe");
}
