// Loading "qbsettings.dat" as the program reads it: lenient where the format has always
// been lenient, stopping at the first value that cannot be converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp1251.h"
#include "settings_file.h"
#include "text_rules.h"

using namespace qb;

namespace {

const std::wstring kNotANumber = L"Invalid numeric input";

// Lines 1 to 13 of a file holding the defaults.
std::vector<std::string> HeaderLines() {
    return {"Quillbank Settings File",
            "\004Application Settings",
            "236",
            "433",
            "255",
            "TRUE",
            "TRUE",
            "145",
            "0",
            "7",
            "TRUE",
            "TRUE",
            "\004Program List"};
}

// The last line gets its line end too, so more lines can be appended directly to the result. No
// lines give an empty file.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// A default file whose line (counted from 1) holds text instead.
std::string WithLine(int line, const std::string& text) {
    // The line must be 1 to 13, the lines HeaderLines supplies. WithLine(4, "-20") replaces "433"
    // and so sets Left.
    auto lines = HeaderLines();
    lines[line - 1] = text;
    return Join(lines);
}

// The file holds code page 1251 bytes but the error is wide text, so the quoted line has to be
// decoded before comparing.
std::wstring IntegerError(const std::string& line) {
    return L"'" + FromCp1251(line) + L"' is not a valid integer value";
}
std::wstring BooleanError(const std::string& line) {
    return L"'" + FromCp1251(line) + L"' is not a valid boolean value";
}

// A complete default file with no excluded programs, ready for tab and button lines to be
// appended.
const std::string kItems = Join(HeaderLines()) + "\004Items List\r\n";

}  // namespace

TEST(SettingsLoad, WholeLineIntegers) {
    struct Case {
        std::string text;
        bool ok;
        int value;
    };
    // Blanks before the number and a sign are accepted, but nothing may follow the digits, not
    // even a blank. The limits are those of a 32-bit int. The value 2^64 + 5 would wrap to 5 in
    // 64-bit arithmetic, so it shows that overflow is caught and not just cut off.
    const Case cases[] = {
        {"-20", true, -20},
        {"+7", true, 7},
        {"  42", true, 42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"12abc", false, 0},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"18446744073709551621", false, 0},  // 2^64 + 5
        {"\xEB\xE5\xE2\xEE", false, 0},  // "лево" in code page 1251
    };
    for (const auto& c : cases) {
        const LoadResult r = ParseSettings(WithLine(4, c.text));
        EXPECT_EQ(r.Failed, !c.ok) << c.text;
        EXPECT_TRUE(r.WasRead(SettingsField::Top)) << c.text;
        EXPECT_EQ(r.WasRead(SettingsField::Left), c.ok) << c.text;
        EXPECT_EQ(r.Data.Left, c.ok ? c.value : 433) << c.text;
        EXPECT_EQ(r.Error, c.ok ? L"" : IntegerError(c.text)) << c.text;
    }
    // The loop builds its expected message with FromCp1251, so this literal checks the decoded
    // letters on their own.
    EXPECT_EQ(IntegerError("\xEB\xE5\xE2\xEE"), L"'лево' is not a valid integer value");
}

TEST(SettingsLoad, OpacityKeepsTheLowEightBits) {
    // A value out of range is not an error here: 300 is 256 + 44 and gives 44, -1 gives 255 and
    // 256 gives 0.
    const std::pair<std::string, int> cases[] = {{"255", 255}, {"50", 50}, {"300", 44}, {"-1", 255}, {"256", 0}};
    for (const auto& [text, opacity] : cases)
        EXPECT_EQ(ParseSettings(WithLine(5, text)).Data.Opt.PanelOpacity, opacity);
}

TEST(SettingsLoad, Booleans) {
    // The words match in any letter case, and a number counts as true unless it is zero, so "-5"
    // is true and "-0" is false.
    const std::pair<std::string, bool> good[] = {
        {"TRUE", true},   {"true", true},   {"True", true},   {"tRuE", true}, {"1", true},   {"-5", true},
        {"FALSE", false}, {"false", false}, {"False", false}, {"0", false},   {"-0", false},
    };
    for (const auto& [text, value] : good) {
        // These lines and the array read below list the four switches in the same order. Only the
        // switch whose line was replaced may take the tested value; the others stay TRUE from the
        // header, which shows that no line affects a neighbour.
        const int lines[] = {6, 7, 11, 12};
        for (int line : lines) {
            const LoadResult r = ParseSettings(WithLine(line, text));
            EXPECT_FALSE(r.Failed) << text << " on line " << line;
            const Options& o = r.Data.Opt;
            const bool read[] = {o.UseMouseHook, o.UseHotKey, o.ShowTrayIcon, o.KeepOnTop};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(read[i], lines[i] == line ? value : true) << text << " line " << line;
        }
    }
    for (const std::string text : {"", "yes", "TRUE ", " TRUE", "1.0", "TRUEX", "\xC4\xE0"}) {
        const LoadResult r = ParseSettings(WithLine(7, text));
        EXPECT_TRUE(r.Failed) << text;
        EXPECT_TRUE(r.WasRead(SettingsField::UseMouseHook)) << text;
        EXPECT_FALSE(r.WasRead(SettingsField::UseHotKey)) << text;
        EXPECT_EQ(r.Error, BooleanError(text));
    }
}

TEST(SettingsLoad, HeaderLinesMayHoldAnything) {
    auto lines = HeaderLines();
    lines[0] = "My settings";
    lines[1] = "";
    lines[12] = "whatever";
    lines.push_back("C:\\a.exe");
    const LoadResult r = ParseSettings(Join(lines) + "\004Items List\r\n\x02\r\nTab\r\n");
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data.Opt.ExcludedPrograms, std::vector<std::wstring>{L"C:\\a.exe"});
    ASSERT_EQ(r.Data.Tabs.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Name, L"Tab");
}

TEST(SettingsLoad, NumberFields) {
    struct Case {
        std::string line8;
        bool ok;
        int code;
    };
    // Blanks and tabs before the number are skipped, and the number must end at a blank, a tab or
    // the line end. That is why "123 junk" loads while "12abc" and "1.5" fail. The code keeps its
    // low eight bits, so 300 gives 44.
    const Case cases[] = {
        {"123", true, 123},       {"  \t123", true, 123}, {"123 junk", true, 123},  // the rest of the line is skipped
        {"123\tjunk", true, 123}, {"300", true, 44},      {"-1", true, 255},
        {"12abc", false, 145},    {"abc", false, 145},    {"1.5", false, 145},
    };
    for (const auto& c : cases) {
        const LoadResult r = ParseSettings(WithLine(8, c.line8) + "\004Items List\r\n");
        EXPECT_EQ(r.Failed, !c.ok) << c.line8;
        EXPECT_EQ(r.Error, c.ok ? L"" : kNotANumber) << c.line8;
        // A failed read leaves the default 145 in place.
        EXPECT_EQ(r.Data.Opt.HotKeyCode, c.code) << c.line8;
        EXPECT_EQ(r.WasRead(SettingsField::HotKeyCode), c.ok) << c.line8;
        EXPECT_TRUE(r.WasRead(SettingsField::UseHotKey)) << c.line8;
        EXPECT_EQ(r.Data.Opt.IconsPerRow, 7) << c.line8;
    }
}

TEST(SettingsLoad, AnEmptyNumberLineTakesTheNextLine) {
    // Line ends before a number are skipped, so line 9 becomes the hotkey and line 10
    // the modifiers; the number read for the icons per row then meets "TRUE".
    const LoadResult r = ParseSettings(WithLine(8, ""));
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Error, kNotANumber);
    EXPECT_EQ(r.Data.Opt.HotKeyCode, 0);
    EXPECT_EQ(r.Data.Opt.HotKeyModifiers, 7);
    EXPECT_FALSE(r.WasRead(SettingsField::IconsPerRow));
    EXPECT_EQ(r.Data.Opt.IconsPerRow, 7);
}

TEST(SettingsLoad, FileEndingBeforeTheOptionsFailsOnTheFirstMissingLine) {
    struct Case {
        int lines;  // lines present
        bool integer;
        // Counts the options read before the failure. Five lines give Top, Left and the opacity,
        // so 3. Seven lines give five options plus the three numbers that read as 0 at the end of
        // the file, so 8.
        int fieldsRead;
    };
    // Lines 8 to 10 read as 0 at the end of the file, so the next failure is line 11.
    const Case cases[] = {{0, true, 0},  {2, true, 0},  {3, true, 1},  {4, true, 2},   {5, false, 3},
                          {6, false, 4}, {7, false, 8}, {8, false, 8}, {10, false, 8}, {11, false, 9}};
    for (const auto& c : cases) {
        auto lines = HeaderLines();
        lines.resize(c.lines);
        const LoadResult r = ParseSettings(Join(lines));
        EXPECT_TRUE(r.Failed) << c.lines;
        // A missing line reads as empty text, so the message quotes nothing. The kind of the first
        // missing option decides which of the two messages appears.
        EXPECT_EQ(r.Error, c.integer ? IntegerError("") : BooleanError("")) << c.lines;
        EXPECT_EQ(r.FieldsRead, c.fieldsRead) << c.lines;
    }
    auto lines = HeaderLines();
    lines.resize(7);
    const LoadResult r = ParseSettings(Join(lines));
    // These zeros replace the defaults 145 and 7 and count as read, whereas a damaged number would
    // have left the defaults alone.
    EXPECT_EQ(r.Data.Opt.HotKeyCode, 0);
    EXPECT_EQ(r.Data.Opt.IconsPerRow, 0);
    EXPECT_TRUE(r.WasRead(SettingsField::IconsPerRow));
    EXPECT_FALSE(r.WasRead(SettingsField::ShowTrayIcon));
}

TEST(SettingsLoad, FilesEndingAfterTheOptionsLoad) {
    for (int count : {12, 13}) {
        auto lines = HeaderLines();
        lines.resize(count);
        const LoadResult r = ParseSettings(Join(lines));
        EXPECT_FALSE(r.Failed) << r.Error;
        EXPECT_EQ(r.Data, SettingsData{});
    }
    // The last line needs no line end.
    std::string file = WithLine(4, "-20");
    // Drops the final CRLF, which the appended text then supplies again, so the path is the only
    // line without a line end.
    file.resize(file.size() - 2);
    EXPECT_EQ(ParseSettings(file + "\r\nC:\\x.exe").Data.Opt.ExcludedPrograms, std::vector<std::wstring>{L"C:\\x.exe"});
}

TEST(SettingsLoad, ExcludedProgramsDropEmptyLinesAndEndAtTheSectionLine) {
    // Empty lines come first, in the middle and last, and none becomes an entry. The section line
    // is recognised without its full title: "\004Items" ends the list just as "\004Items List"
    // does.
    const std::string file =
        Join(HeaderLines()) + "\r\nC:\\a.exe\r\n\r\n\r\n\xCF\\b.exe\r\n\r\n\004Items\r\n" + "\x02\r\nT\r\n";
    const LoadResult r = ParseSettings(file);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data.Opt.ExcludedPrograms, (std::vector<std::wstring>{L"C:\\a.exe", L"П\\b.exe"}));
    ASSERT_EQ(r.Data.Tabs.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Name, L"T");
    EXPECT_TRUE(r.Data.Tabs[0].Buttons.empty());
    // Without a section line the list runs to the end of the file (a control character
    // reads as a space, as the writer writes it).
    EXPECT_EQ(ParseSettings(Join(HeaderLines()) + "C:\\a.exe\r\n\x02\r\n").Data.Opt.ExcludedPrograms,
              (std::vector<std::wstring>{L"C:\\a.exe", L" "}));
}

TEST(SettingsLoad, LineEndsOfEveryKind) {
    SettingsData d;
    d.Left = -20;
    d.Opt.ExcludedPrograms = {L"C:\\a.exe"};
    // The empty tab name and empty button fields put line ends next to each other. With a lone CR
    // or LF, each of these must still count as a separate empty line or the later fields would
    // shift.
    d.Tabs = {{L"", {{L"C:\\p.exe", kKindFile, L"tip", L"", -1, L"C:\\", L"", 3}}}, {L"Б", {}}};
    const std::string crlf = SerializeSettings(d);
    for (const std::string end : {"\n", "\r"}) {
        std::string file;
        for (std::size_t i = 0; i < crlf.size(); ++i) {
            // Each CRLF pair becomes one line end, and the extra step over the LF keeps it from
            // being copied as a second one. At the last byte compare sees a shorter piece and
            // simply finds no match.
            if (crlf.compare(i, 2, "\r\n") == 0) {
                file += end;
                ++i;
            } else {
                file += crlf[i];
            }
        }
        const LoadResult r = ParseSettings(file);
        EXPECT_FALSE(r.Failed) << r.Error;
        EXPECT_EQ(r.Data, d) << (end == "\n" ? "LF" : "CR");
    }
    // A lone CR and a lone LF are one line end each; "\n\r" is two: an empty tab name,
    // then the empty target of a button.
    const LoadResult mixed = ParseSettings(kItems + "\x02\nA\r\x02\r\n\n\r");
    ASSERT_EQ(mixed.Data.Tabs.size(), 2u);
    EXPECT_EQ(mixed.Data.Tabs[0].Name, L"A");
    EXPECT_TRUE(mixed.Data.Tabs[0].Buttons.empty());
    EXPECT_EQ(mixed.Data.Tabs[1].Name, L"");
    // The file ends after the empty target, so the remaining fields read as empty or 0 and the
    // button equals a default one.
    EXPECT_EQ(mixed.Data.Tabs[1].Buttons, std::vector<ButtonData>(1));
}

TEST(SettingsLoad, DamagedNumberInAButtonStopsReadingThere) {
    // Lines after the tab: the good button, then a button with one field damaged.
    const std::vector<std::string> good = {"C:\\a.exe", "0", "A", "", "-1", "", "", "1"};
    // Indexes 1, 4 and 7 are the numeric lines of a button: the kind, the icon index and the last
    // number.
    for (int field : {1, 4, 7}) {
        for (const std::string bad : {"x", "1x", "--1", "2147483648", "\x02"}) {
            std::vector<std::string> second = {"C:\\b.exe", "0", "B", "", "0", "", "", "1"};
            // The value 2147483648 is one past the largest int. The byte 0x02 starts a tab only
            // where a new button could begin; in place of a number it is just a bad number.
            second[field] = bad;
            auto lines = good;
            lines.insert(lines.end(), second.begin(), second.end());
            // This tab is intact, so its absence from the result shows that reading does not
            // resume after the damage.
            lines.insert(lines.end(), {"\x02", "Later"});
            const LoadResult r = ParseSettings(kItems + "\x02\r\nFirst\r\n" + Join(lines));
            EXPECT_TRUE(r.Failed) << field << " " << bad;
            EXPECT_EQ(r.Error, kNotANumber);
            ASSERT_EQ(r.Data.Tabs.size(), 1u) << field << " " << bad;
            // The damaged button is dropped as a whole, although its target had already been read.
            // The button before it stays.
            ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u) << field << " " << bad;
            EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Target, L"C:\\a.exe");
            EXPECT_EQ(r.Data.Tabs[0].Buttons[0].IconIndex, -1);
        }
    }
}

TEST(SettingsLoad, ButtonNumbersSkipBlanksAndKeepTheLowBitsOfTheKind) {
    // The kind line "  258 two" is read as 258, its rest is skipped, and the low eight bits leave
    // 2. The tab before -7 and the blank after 3 are passed over in the same way.
    const LoadResult r =
        ParseSettings(kItems + "\x02\r\nT\r\nC:\\a.exe\r\n  258 two\r\nA\r\nI\r\n\t-7\r\nW\r\nP\r\n3 \r\n");
    EXPECT_FALSE(r.Failed) << r.Error;
    ASSERT_EQ(r.Data.Tabs.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Buttons, (std::vector<ButtonData>{{L"C:\\a.exe", 2, L"A", L"I", -7, L"W", L"P", 3}}));
}

TEST(SettingsLoad, FileEndingInsideAButtonStillMakesIt) {
    const std::vector<std::string> fields = {"C:\\a.exe", "2", "tip", "C:\\i.dll", "5", "C:\\w", "-p", "6"};
    // Stops at seven lines, so the last number is missing in each round and is expected as 0.
    // Unlike a damaged number, a missing one does not fail the load.
    for (std::size_t present = 1; present < fields.size(); ++present) {
        std::string file = kItems + "\x02\r\nT\r\n";
        for (std::size_t i = 0; i < present; ++i) file += fields[i] + "\r\n";
        const LoadResult r = ParseSettings(file);
        EXPECT_FALSE(r.Failed) << present << ": " << r.Error;
        ASSERT_EQ(r.Data.Tabs.size(), 1u);
        ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u) << present;
        const ButtonData& b = r.Data.Tabs[0].Buttons[0];
        // The cast is required because braces reject the narrowing from int to an eight-bit field.
        const ButtonData expected{L"C:\\a.exe",
                                  static_cast<std::uint8_t>(present > 1 ? 2 : 0),
                                  present > 2 ? L"tip" : L"",
                                  present > 3 ? L"C:\\i.dll" : L"",
                                  present > 4 ? 5 : 0,
                                  present > 5 ? L"C:\\w" : L"",
                                  present > 6 ? L"-p" : L"",
                                  0};
        EXPECT_EQ(b, expected) << present;
    }
}

TEST(SettingsLoad, ButtonsBeforeTheFirstTabGoToATabNamedNew) {
    // Each button takes exactly eight lines, empty ones included, so the 0x02 line after the first
    // eight is seen where a new button could begin and opens the second tab.
    const LoadResult r = ParseSettings(
        kItems +
        "C:\\a.exe\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n1\r\n\x02\r\nSecond\r\nhttp://x/\r\n1\r\n\r\n\r\n0\r\n\r\n\r\n1\r\n");
    EXPECT_FALSE(r.Failed) << r.Error;
    ASSERT_EQ(r.Data.Tabs.size(), 2u);
    EXPECT_EQ(r.Data.Tabs[0].Name, L"New");
    ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Target, L"C:\\a.exe");
    EXPECT_EQ(r.Data.Tabs[1].Name, L"Second");
    ASSERT_EQ(r.Data.Tabs[1].Buttons.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[1].Buttons[0].Kind, kKindLink);
}

TEST(SettingsLoad, TabLinesAndNames) {
    // A tab line is any line starting with 0x02; its name is the next line, whatever it holds.
    const LoadResult r = ParseSettings(kItems + "\x02 rest\r\n\x02\r\n\x02\r\n\xD1\xE5\xF2\xFC\r\n\x02");
    EXPECT_FALSE(r.Failed) << r.Error;
    // Four lines start with 0x02 but only three tabs result. The second of them directly follows a
    // tab line and is therefore taken as that tab's name.
    ASSERT_EQ(r.Data.Tabs.size(), 3u);
    EXPECT_EQ(r.Data.Tabs[0].Name, L" ");  // control characters read as spaces
    EXPECT_EQ(r.Data.Tabs[1].Name, L"Сеть");
    EXPECT_EQ(r.Data.Tabs[2].Name, L"");  // the name read at the end of the file is empty
    for (const auto& tab : r.Data.Tabs) EXPECT_TRUE(tab.Buttons.empty());
}
