/*
 * Checks the reader and writer of a plug-in list kept as text: one header line, then three lines
 * per plug-in for file name, display name and auto-start mark. Text is held as wide strings in
 * memory and as code page 1251 in the bytes. The reader keeps the entries before a bad mark and
 * reports the error, while the writer always produces a form the reader accepts. The last tests
 * cover building such a list from a folder scan, where a callback supplies the display names.
 */
#include "plugin_list_file.h"

#include <gtest/gtest.h>

#include <random>

using namespace qb;
using namespace std::string_literals;

namespace {

// "Будильник 1.0" in code page 1251.
const std::string kAlarmName1251 = "\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0";

}  // namespace

TEST(PluginListFile, ExactBytes) {
    const std::vector<PluginEntry> entries = {
        {L"qborganizer.dll", L"Будильник 1.0", 1},
        {L"a.dll", L"", 0},
        {L"b.dll", L"B", 5},  // any nonzero mark is written as 1
    };
    const std::string expected =
        "Plugins For Quillbank\r\n"
        "qborganizer.dll\r\n" +
        kAlarmName1251 +
        "\r\n1\r\n"
        "a.dll\r\n\r\n0\r\n"
        "b.dll\r\nB\r\n1\r\n";
    // Compares whole byte strings, since a round trip alone would miss a mistake made alike in
    // reading and writing. An empty list still has its header line.
    EXPECT_EQ(SerializePluginList(entries), expected);
    EXPECT_EQ(SerializePluginList({}), "Plugins For Quillbank\r\n");
}

TEST(PluginListFile, LineEndsInsideANameAreWrittenAsBlanks) {
    // Entries are told apart only by counting lines, so a line end inside a name would shift every
    // field after it. CR and LF each become one blank: "Two\r\nlines\r" is written as "Two", two
    // blanks, "lines" and one blank.
    const std::vector<PluginEntry> entries = {{L"a.dll", L"Two\r\nlines\r", 1}, {L"b\n.dll", L"B", 0}};
    const std::string bytes = SerializePluginList(entries);
    EXPECT_EQ(bytes, "Plugins For Quillbank\r\na.dll\r\nTwo  lines \r\n1\r\nb .dll\r\nB\r\n0\r\n");
    const auto load = ParsePluginList(bytes);
    EXPECT_FALSE(load.Failed);
    ASSERT_EQ(load.Entries.size(), 2u);
    EXPECT_EQ(load.Entries[1].FileName, L"b .dll");
}

TEST(PluginListFile, RoundTrip) {
    // Blanks around names and a name made of digits must come back untouched: the reader neither
    // trims names nor takes " 12 " for a mark. The marks are 0 or 1 because the writer knows no
    // others.
    const std::vector<PluginEntry> entries = {
        {L"qborganizer.dll", L"Будильник 1.0", 1},
        {L"пример.dll", L"", 0},
        {L"  spaced name .dll", L" 12 ", 0},
        {L"x.dll", L"Ёё№ «тест» — 100%", 1},
    };
    const std::string bytes = SerializePluginList(entries);
    const auto load = ParsePluginList(bytes);
    EXPECT_FALSE(load.Failed);
    EXPECT_TRUE(load.Error.empty());
    EXPECT_EQ(load.Entries, entries);
    EXPECT_EQ(SerializePluginList(load.Entries), bytes);
}

TEST(PluginListFile, Reading) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<PluginEntry> entries;
    };
    // The header line is skipped whatever it says, and CR, LF or both together end a line. Of the
    // mark only the lowest byte is kept: 256 gives 0, 257 gives 1 and -1 gives 255. At the limits
    // 2147483647 ends in the byte 0xFF and gives 255, while -2147483648 gives 0.
    const Case cases[] = {
        {"empty file", "", {}},
        {"header only", "Plugins For Quillbank\r\n", {}},
        {"header without line end", "Plugins For Quillbank", {}},
        {"empty header", "\r\na.dll\r\nA\r\n1\r\n", {{L"a.dll", L"A", 1}}},
        {"any header", "whatever\r\na.dll\r\nA\r\n0\r\n", {{L"a.dll", L"A", 0}}},
        {"shipped plug-in",
         "Plugins For Quillbank\r\nqborganizer.dll\r\n" + kAlarmName1251 + "\r\n1\r\n",
         {{L"qborganizer.dll", L"Будильник 1.0", 1}}},
        {"no line end after the last line", "H\r\na.dll\r\nA\r\n1", {{L"a.dll", L"A", 1}}},
        {"LF line ends", "H\na.dll\nA\n1\nb.dll\nB\n0\n", {{L"a.dll", L"A", 1}, {L"b.dll", L"B", 0}}},
        {"CR line ends", "H\ra.dll\rA\r1\r", {{L"a.dll", L"A", 1}}},
        {"only the lowest byte counts",
         "H\r\na\r\nA\r\n256\r\nb\r\nB\r\n257\r\nc\r\nC\r\n-1\r\nd\r\nD\r\n-256\r\n",
         {{L"a", L"A", 0}, {L"b", L"B", 1}, {L"c", L"C", 255}, {L"d", L"D", 0}}},
        {"signs and the 32-bit limits",
         "H\r\na\r\nA\r\n+7\r\nb\r\nB\r\n2147483647\r\nc\r\nC\r\n-2147483648\r\n",
         {{L"a", L"A", 7}, {L"b", L"B", 255}, {L"c", L"C", 0}}},
        {"leading zeros", "H\r\na\r\nA\r\n0001\r\n", {{L"a", L"A", 1}}},
        {"empty names", "H\r\n\r\n\r\n0\r\n", {{L"", L"", 0}}},
        // Control characters read as spaces, as the writer writes them.
        {"a NUL byte in the name reads as a space", "H\r\na\0b\r\nA\r\n0\r\n"s, {{L"a b", L"A", 0}}},
    };
    for (const auto& c : cases) {
        const auto load = ParsePluginList(c.bytes);
        EXPECT_FALSE(load.Failed) << c.what;
        EXPECT_TRUE(load.Error.empty()) << c.what;
        EXPECT_EQ(load.Entries, c.entries) << c.what;
    }
}

TEST(PluginListFile, ConversionErrorsStopReadingAndKeepWhatWasRead) {
    const std::string good = "H\r\na.dll\r\nA\r\n1\r\n";
    struct Case {
        std::string bytes;
        size_t kept;
        std::wstring error;
    };
    // The mark must be a whole decimal number with at most one sign, free of blanks and within 32
    // bits. A missing line reads as empty, so a file ending inside an entry fails with '' in the
    // message. One extra empty line at the end does the same, because it begins a new entry.
    const Case cases[] = {
        {"H\r\na.dll\r\nA\r\nyes\r\n", 0, L"'yes' is not a valid integer value"},
        {good + "b.dll\r\nB\r\nTRUE\r\nc.dll\r\nC\r\n1\r\n", 1, L"'TRUE' is not a valid integer value"},
        {good + "b.dll\r\n", 1, L"'' is not a valid integer value"},       // ends inside an entry
        {good + "b.dll\r\nB\r\n", 1, L"'' is not a valid integer value"},  // auto-start line missing
        {good + "\r\n", 1, L"'' is not a valid integer value"},            // a trailing empty line
        {good + "b\r\nB\r\n 1\r\n", 1, L"' 1' is not a valid integer value"},
        {good + "b\r\nB\r\n1 \r\n", 1, L"'1 ' is not a valid integer value"},
        {good + "b\r\nB\r\n1.0\r\n", 1, L"'1.0' is not a valid integer value"},
        {good + "b\r\nB\r\n0x1\r\n", 1, L"'0x1' is not a valid integer value"},
        {good + "b\r\nB\r\n-\r\n", 1, L"'-' is not a valid integer value"},
        {good + "b\r\nB\r\n+-1\r\n", 1, L"'+-1' is not a valid integer value"},
        {good + "b\r\nB\r\n2147483648\r\n", 1, L"'2147483648' is not a valid integer value"},
        {good + "b\r\nB\r\n-2147483649\r\n", 1, L"'-2147483649' is not a valid integer value"},
        {good + "b\r\nB\r\n99999999999999999999999\r\n", 1, L"'99999999999999999999999' is not a valid integer value"},
        {good + "b\r\nB\r\n\xE4\xE0\r\n", 1, L"'да' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        const auto load = ParsePluginList(c.bytes);
        EXPECT_TRUE(load.Failed) << c.bytes;
        EXPECT_EQ(load.Error, c.error) << c.bytes;
        // The entry with the bad mark is dropped along with all that follows, even a correct
        // c.dll. ASSERT stops here because Entries[0] is read next.
        ASSERT_EQ(load.Entries.size(), c.kept) << c.bytes;
        if (c.kept == 1) {
            EXPECT_EQ(load.Entries[0], (PluginEntry{L"a.dll", L"A", 1}));
        }
    }
}

// Whatever the bytes, parsing ends, and a list read without error survives being written
// and read again.
TEST(PluginListFile, AnyBytes) {
    // The fixed seed makes each run produce the same inputs, so a failure can be repeated.
    std::mt19937 rng(20240611);
    const char alphabet[] = {'\r', '\n', '0', '1', '-', '+', '9', 'a', '\0', '\xC1', '\x98', ' '};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(rng() % 64, '\0');
        // Odd rounds use arbitrary bytes. Even rounds draw from line ends, digits, signs and a few
        // others, which gives far more inputs that get as far as a mark.
        for (char& b : bytes) b = round % 2 ? static_cast<char>(rng()) : alphabet[rng() % sizeof(alphabet)];
        const auto load = ParsePluginList(bytes);
        EXPECT_EQ(load.Failed, !load.Error.empty());
        // A list that failed is incomplete by design, so only complete ones are written and read
        // again.
        if (load.Failed) continue;
        const auto again = ParsePluginList(SerializePluginList(load.Entries));
        EXPECT_FALSE(again.Failed);
        ASSERT_EQ(again.Entries.size(), load.Entries.size());
        for (size_t i = 0; i < load.Entries.size(); ++i) {
            EXPECT_EQ(again.Entries[i].FileName, load.Entries[i].FileName);
            EXPECT_EQ(again.Entries[i].PluginName, load.Entries[i].PluginName);
            // Marks are compared as zero or nonzero: one read as 255 is written as 1 and comes
            // back as 1.
            EXPECT_EQ(again.Entries[i].AutoStart != 0, load.Entries[i].AutoStart != 0);
        }
    }
}

TEST(PluginScan, FirstLibraryFoundIsNotAutoStartedLaterOnesAre) {
    std::vector<std::wstring> asked;
    // Records each call, so the test can also see that every file is asked about once and in the
    // given order.
    const auto query = [&](const std::wstring& file) {
        asked.push_back(file);
        return file == L"x.dll" ? std::wstring() : L"Name of " + file;  // x.dll: a folder, no name
    };
    // The mark depends on the position alone: the first file gets 0 and the later ones 1. x.dll
    // has no name, yet it stays in the list and is marked like the others.
    EXPECT_EQ(ScannedPluginList({L"b.dll", L"a.dll", L"x.dll"}, query),
              (std::vector<PluginEntry>{
                  {L"b.dll", L"Name of b.dll", 0}, {L"a.dll", L"Name of a.dll", 1}, {L"x.dll", L"", 1}}));
    // This has to come before the scan of only.dll below, which adds to the same record.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"b.dll", L"a.dll", L"x.dll"}));
    EXPECT_TRUE(ScannedPluginList({}, query).empty());
    EXPECT_EQ(ScannedPluginList({L"only.dll"}, query),
              (std::vector<PluginEntry>{{L"only.dll", L"Name of only.dll", 0}}));
}

TEST(PluginScan, ScannedListIsWrittenWithItsMarks) {
    const auto list = ScannedPluginList({L"a.dll", L"b.dll"}, [](const std::wstring&) { return std::wstring(L"P"); });
    // Joins the scan to the writer: the marks 0 and 1 set by position must reach the bytes as they
    // are.
    EXPECT_EQ(SerializePluginList(list), "Plugins For Quillbank\r\na.dll\r\nP\r\n0\r\nb.dll\r\nP\r\n1\r\n");
}
