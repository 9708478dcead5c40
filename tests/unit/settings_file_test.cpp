/*
 * Pins the settings file format by running SerializeSettings and ParseSettings against each other
 * and against bytes written by hand. The hand-written sample is compared in both directions, so a
 * mistake shared by writer and reader cannot cancel out as it could in a round trip alone. The
 * other tests cover the defaults, option combinations, extreme numbers, line ends inside texts and
 * randomly damaged files, mostly by writing, reading back and comparing the data.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <random>

#include "text_rules.h"

using namespace qb;

namespace {

// Left, the opacity, the hotkey fields, the icon count and the tray switch differ from the
// defaults, so a value lost in reading shows up in the comparison. Top, UseMouseHook and KeepOnTop
// equal their defaults.
SettingsData SamplePanel() {
    SettingsData d;
    d.Top = 236;
    d.Left = -20;
    d.Opt.PanelOpacity = 200;
    d.Opt.UseMouseHook = true;
    d.Opt.UseHotKey = false;
    d.Opt.HotKeyCode = 123;
    d.Opt.HotKeyModifiers = 6;
    d.Opt.IconsPerRow = 9;
    d.Opt.ShowTrayIcon = false;
    d.Opt.KeepOnTop = true;
    d.Opt.ExcludedPrograms = {L"C:\\Games\\game.exe", L"C:\\Program Files\\Плеер\\player.exe"};
    // The order inside a button's braces is the order of its eight lines in the file. The empty
    // tab name must still produce a line, and the tab without buttons must survive as a marker and
    // a name.
    d.Tabs = {
        {L"Работа",
         {{L"C:\\Apps\\prog.exe", kKindFile, L"Редактор", L"C:\\Apps\\icons.dll", -1, L"C:\\Work", L"/n \"a b\"", 3},
          {L"http://example.org/", kKindLink, L"Site", L"C:\\Icons\\web.ico", 2, L"C:\\Temp", L"-x", 1}}},
        {L"", {{L"C:\\Docs", kKindFolder, L"Docs", L"C:\\Windows\\shell32.dll", 4, L"D:\\", L"/e", 6}}},
        {L"Tools", {}},
    };
    return d;
}

// Written by hand: the bytes the program must produce for SamplePanel.
const std::string kSampleFile =
    "Quillbank Settings File\r\n"
    "\004Application Settings\r\n"
    "236\r\n"
    "-20\r\n"
    "200\r\n"
    "TRUE\r\n"
    "FALSE\r\n"
    "123\r\n"
    "6\r\n"
    "9\r\n"
    "FALSE\r\n"
    "TRUE\r\n"
    "\004Program List\r\n"
    "C:\\Games\\game.exe\r\n"
    "C:\\Program Files\\\xCF\xEB\xE5\xE5\xF0\\player.exe\r\n"
    "\004Items List\r\n"
    "\x02\r\n"
    "\xD0\xE0\xE1\xEE\xF2\xE0\r\n"
    "C:\\Apps\\prog.exe\r\n"
    "0\r\n"
    "\xD0\xE5\xE4\xE0\xEA\xF2\xEE\xF0\r\n"
    "C:\\Apps\\icons.dll\r\n"
    "-1\r\n"
    "C:\\Work\r\n"
    "/n \"a b\"\r\n"
    "3\r\n"
    "http://example.org/\r\n"
    "1\r\n"
    "Site\r\n"
    "C:\\Icons\\web.ico\r\n"
    "2\r\n"
    "C:\\Temp\r\n"
    "-x\r\n"
    "1\r\n"
    "\x02\r\n"
    "\r\n"
    "C:\\Docs\r\n"
    "2\r\n"
    "Docs\r\n"
    "C:\\Windows\\shell32.dll\r\n"
    "4\r\n"
    "D:\\\r\n"
    "/e\r\n"
    "6\r\n"
    "\x02\r\n"
    "Tools\r\n";

}  // namespace

// Comparing bytes catches a changed line order, line end or code page. When editing the sample,
// keep the octal \004 before letters: a hex escape takes every hex digit that follows, so \x04A
// would be the single byte 0x4A.
TEST(SettingsFile, WritesTheExactBytes) { EXPECT_EQ(SerializeSettings(SamplePanel()), kSampleFile); }

TEST(SettingsFile, ReadsBackEverythingItWrote) {
    const LoadResult r = ParseSettings(kSampleFile);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Error, L"");
    EXPECT_TRUE(r.WasRead(SettingsField::KeepOnTop));
    EXPECT_EQ(r.Data, SamplePanel());
}

TEST(SettingsFile, DefaultsWhenThereIsNoFile) {
    const SettingsData d;
    EXPECT_EQ(d.Left, 433);
    EXPECT_EQ(d.Top, 236);
    // Top is written before Left, hence 236 and then 433. Both section lines appear even when
    // their lists are empty.
    EXPECT_EQ(SerializeSettings(d),
              "Quillbank Settings File\r\n\004Application Settings\r\n"
              "236\r\n433\r\n255\r\nTRUE\r\nTRUE\r\n145\r\n0\r\n7\r\nTRUE\r\nTRUE\r\n"
              "\004Program List\r\n\004Items List\r\n");
}

TEST(SettingsFile, OptionsComeBackInEveryCombination) {
    // Each of the four bits drives one switch, so 0 to 15 covers all combinations; 5, for example,
    // turns on the mouse hook and the tray icon only.
    for (int bits = 0; bits < 16; ++bits) {
        SettingsData d;
        d.Opt.UseMouseHook = bits & 1;
        d.Opt.UseHotKey = bits & 2;
        d.Opt.ShowTrayIcon = bits & 4;
        d.Opt.KeepOnTop = bits & 8;
        const LoadResult r = ParseSettings(SerializeSettings(d));
        EXPECT_FALSE(r.Failed) << r.Error;
        EXPECT_EQ(r.Data, d) << "options " << bits;
    }
}

TEST(SettingsFile, ExtremeNumbersComeBack) {
    SettingsData d;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot
    // be spelled as a plain negated literal.
    d.Top = -2147483647 - 1;
    d.Left = 2147483647;
    d.Opt.PanelOpacity = 0;
    d.Opt.HotKeyCode = 255;
    d.Opt.HotKeyModifiers = 15;
    d.Opt.IconsPerRow = 16;
    d.Tabs = {{L"t", {{L"C:\\a.exe", 255, L"", L"", -2147483647 - 1, L"", L"", 2147483647}}}};
    EXPECT_EQ(ParseSettings(SerializeSettings(d)).Data, d);
}

TEST(SettingsFile, LineEndsInsideTextsAreWrittenAsBlanks) {
    SettingsData d;
    d.Opt.ExcludedPrograms = {L"C:\\a\r\nb.exe"};
    d.Tabs = {{L"two\nlines", {{L"C:\\x.exe", kKindFile, L"tip\r", L"", 0, L"", L"-a\r\n-b", 1}}}};
    // The result differs from the input on purpose, so it is compared with this copy and not with
    // d. Each CR or LF becomes one blank, so "\r\n" gives two. Left as they were, they would add
    // lines and shift every field after them.
    SettingsData expected = d;
    expected.Opt.ExcludedPrograms = {L"C:\\a  b.exe"};
    expected.Tabs = {{L"two lines", {{L"C:\\x.exe", kKindFile, L"tip ", L"", 0, L"", L"-a  -b", 1}}}};
    const LoadResult r = ParseSettings(SerializeSettings(d));
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data, expected);
}

// Damaged files in many shapes: reading never crashes, and whatever was read is written
// and read again unchanged.
TEST(SettingsFile, DamagedFilesLoadWhatTheyCanAndSurviveARoundTrip) {
    // The fixed seed makes each run produce the same damaged files, so a failing round can be
    // repeated.
    std::mt19937 random(20240601);
    const char interesting[] = {'\r', '\n', '\x02', '\x04', ' ', '\t', '-', '0', '7', 'x', '\0', '\xFF'};
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = kSampleFile;
        const int edits = 1 + static_cast<int>(random() % 6);
        // The resize case can cut the string to nothing, and the modulo by bytes.size() below
        // would then divide by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0: bytes[at] = interesting[random() % sizeof interesting]; break;
                case 1: bytes.insert(at, 1, interesting[random() % sizeof interesting]); break;
                // erase stops at the end of the string, so a count reaching past it is harmless.
                case 2: bytes.erase(at, 1 + random() % 8); break;
                default: bytes.resize(at); break;
            }
        }
        const LoadResult first = ParseSettings(bytes);
        failed += first.Failed;
        EXPECT_EQ(first.Failed, !first.Error.empty());
        const LoadResult second = ParseSettings(SerializeSettings(first.Data));
        // The second read must succeed even if the first failed, because the writer puts out a
        // complete file from whatever data was loaded. ASSERT ends the test at the first bad
        // round, so only one damaged file is printed.
        ASSERT_FALSE(second.Failed) << second.Error;
        ASSERT_EQ(second.Data, first.Data) << ::testing::PrintToString(bytes);
    }
    // The edits must have reached both outcomes for the check above to mean anything.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 3000);
}
