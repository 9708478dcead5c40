#include "file_text.h"

#include <gtest/gtest.h>

#include "alarm_file.h"
#include "datetime_text_locales.h"
#include "plugin_list_file.h"
#include "settings_file.h"

using namespace qb;

TEST(FileText, Utf8OfEveryKindOfCharacter) {
    struct Case {
        std::wstring text;
        std::string bytes;
    };
    const Case cases[] = {
        {L"", ""},
        {L"C:\\a.txt", "C:\\a.txt"},
        {L"Αρχείο", "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF"},
        {L"标签", "\xE6\xA0\x87\xE7\xAD\xBE"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},        // a surrogate pair is one character
        {L"\xD800" L"a\xDFFF", "\xED\xA0\x80" "a\xED\xBF\xBF"},  // a surrogate alone keeps its three bytes
        {std::wstring(L"\0\x7F", 2), std::string("\0\x7F", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(c.text), c.bytes);
        EXPECT_EQ(FromUtf8(c.bytes), c.text);
    }
}

TEST(FileText, BytesThatAreNoUtf8ReadAsReplacementCharacters) {
    EXPECT_EQ(FromUtf8("a\xFF" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\xFFFD\xFFFD");           // an overlong form
    EXPECT_EQ(FromUtf8("\xE6\xA0"), L"\xFFFD\xFFFD");           // cut short at the end
    EXPECT_EQ(FromUtf8("\xF4\x90\x80\x80"), L"\xFFFD\xFFFD\xFFFD\xFFFD");  // beyond U+10FFFF
    EXPECT_EQ(ToUtf8(FromUtf8("\xE6\xA0" "x")), "\xEF\xBF\xBD\xEF\xBF\xBDx");
}

TEST(FileText, ErrorTextsReadAsUtf8WhenTheyAreElse1251) {
    const struct {
        const char* bytes;
        const wchar_t* text;
    } cases[] = {
        {"List index out of bounds (5)", L"List index out of bounds (5)"},
        {"\xD0\x9D\xD0\xB5\xD1\x82 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xB0", L"Нет файла"},  // UTF-8
        {"\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0", L"Нет файла"},  // 1251
        {"\xC2\xE5\xF0\xF1\xE8\xFF \xB9 2", L"Версия № 2"},  // 1251 with a sign beyond the letters
        {"\xEF\xBF\xBD", L"\xFFFD"},  // a replacement character that was there already
        {"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUtf8Or1251(c.bytes), c.text) << c.bytes;
}

TEST(FileText, CodePage1251WheneverItHoldsEveryCharacter) {
    struct Case {
        std::wstring text;
        FileCoding coding;
    };
    const Case cases[] = {
        {L"", FileCoding::Cp1251},
        {L"C:\\Программы\\Ёлка №1 «x» — €.exe", FileCoding::Cp1251},
        {L"C:\\résumé.pdf", FileCoding::Utf8},  // 1251 has no é
        {L"Αρχείο.txt", FileCoding::Utf8},
        {L"标签", FileCoding::Utf8},
        {L"\xFEFF", FileCoding::Utf8},
        {L"п»ї and more", FileCoding::Utf8},  // in 1251 these are the mark's bytes
        {L"п»", FileCoding::Cp1251},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseCoding(c.text), c.coding) << ToUtf8(c.text);
    EXPECT_EQ(EncodeFile(L"Ёлка\r\n"), "\xA8\xEB\xEA\xE0\r\n");
    EXPECT_EQ(EncodeFile(L"标\r\n"), "\xEF\xBB\xBF\xE6\xA0\x87\r\n");
    EXPECT_EQ(SplitFileBody("\xEF\xBB\xBFx").Coding, FileCoding::Utf8);
    EXPECT_EQ(SplitFileBody("\xEF\xBB\xBFx").Bytes, "x");
    EXPECT_EQ(SplitFileBody("\xEF\xBBx").Coding, FileCoding::Cp1251);
}

TEST(FileText, OneLineKeepsEverythingButControlCharacters) {
    EXPECT_EQ(FileLine(L"C:\\Αρχείο\tx.txt"), L"C:\\Αρχείο\tx.txt");
    EXPECT_EQ(FileLine(std::wstring(L"\x02tab\r\nline\0end\x04\x1F\x7F", 17)), std::wstring(L" tab  line end  \x7F"));
}

// A settings file with a tab named in Chinese, a button for a Greek file and an excluded
// program under a Greek folder: the whole file in UTF-8 behind the mark.
TEST(FileForms, SettingsBeyond1251AreWrittenWholeInUtf8) {
    SettingsData d;
    d.Opt.ExcludedPrograms = {L"C:\\Φάκελος\\app.exe", L"C:\\Игры\\game.exe"};
    d.Tabs = {{L"标签", {{L"C:\\Αρχείο.txt", 0, L"Αρχείο", L"", 0, L"C:\\", L"", 1}}}};
    const std::string bytes = SerializeSettings(d);
    ASSERT_EQ(bytes.substr(0, 3), kUtf8Bom);
    EXPECT_EQ(FromUtf8(bytes.substr(3)), L"Quillbank Settings File\r\n\x04" L"Application Settings\r\n236\r\n433\r\n255\r\n"
                                         L"TRUE\r\nTRUE\r\n145\r\n0\r\n7\r\nTRUE\r\nTRUE\r\n\x04" L"Program List\r\n"
                                         L"C:\\Φάκελος\\app.exe\r\nC:\\Игры\\game.exe\r\n\x04" L"Items List\r\n\x02\r\n标签\r\n"
                                         L"C:\\Αρχείο.txt\r\n0\r\nΑρχείο\r\n\r\n0\r\nC:\\\r\n\r\n1\r\n");
    const LoadResult r = ParseSettings(bytes);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data, d);
}

TEST(FileForms, ReadersTakeEitherForm) {
    const std::wstring name = L"Будильник 1.0";
    const std::string cp = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n1\r\n";
    const std::string utf = std::string(kUtf8Bom) + "Plugins For Quillbank\r\nqborganizer.dll\r\n" + ToUtf8(name) + "\r\n1\r\n";
    for (const std::string& bytes : {cp, utf}) {
        const PluginListLoad load = ParsePluginList(bytes);
        ASSERT_EQ(load.Entries.size(), 1u);
        EXPECT_EQ(load.Entries[0].PluginName, name);
    }
    // Read from UTF-8, written back in 1251 when nothing needs more: byte for byte as ever.
    EXPECT_EQ(SerializePluginList(ParsePluginList(utf).Entries), cp);
    const std::vector<PluginEntry> greek = {{L"αλφα.dll", L"Ξυπνητήρι", 1}};
    const std::string g = SerializePluginList(greek);
    EXPECT_EQ(g.substr(0, 3), kUtf8Bom);
    EXPECT_EQ(ParsePluginList(g).Entries, greek);
    // A conversion error names the line as it was written.
    EXPECT_EQ(ParsePluginList(std::string(kUtf8Bom) + "h\r\na\r\nb\r\n" + ToUtf8(L"ναι") + "\r\n").Error,
              L"'ναι' is not a valid integer value");
}

TEST(FileForms, AlarmTextInGreekIsKept) {
    const DateTime now = EncodeDateTime({2024, 3, 1, 12, 0, 0, 0}).value();
    TOrganizerList list;
    list.AddAlarm(EncodeDateTime({2024, 3, 5, 9, 0, 0, 0}).value(), 0, L"C:\\Εφαρμογή\\a.exe", L"\"Καλημέρα κόσμε\",δύο");
    const std::string bytes = SaveAlarmFile(list, test::Russian());
    EXPECT_EQ(bytes, std::string(kUtf8Bom) + ToUtf8(L"05.03.2024 9:00:00\r\n0\r\nC:\\Εφαρμογή\\a.exe\r\n"
                                                     L"\"Καλημέρα κόσμε\",δύο\r\n0\r\n"));
    TOrganizerList read;
    EXPECT_EQ(LoadAlarmFile(bytes, test::Russian(), now, read).Error, L"");
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read[0].Program, list[0].Program);
    EXPECT_EQ(read[0].Text, list[0].Text);
}

// What a damaged line hid stays the same text when the file's coding changes either way.
TEST(FileForms, UnreadBytesAreConvertedWithTheFile) {
    const DateTime now = EncodeDateTime({2024, 3, 1, 12, 0, 0, 0}).value();
    const DateTime at = EncodeDateTime({2024, 3, 5, 9, 0, 0, 0}).value();
    const std::string hidden1251 = "bad\r\n0\r\n\xCF\xF0\xEE\r\n\r\n0\r\n";  // "Про"
    const std::string hiddenUtf8 = "bad\r\n0\r\n" + ToUtf8(L"Про") + "\r\n\r\n0\r\n";

    // A 1251 file whose list gains a Greek alarm: the whole file, its hidden part too, turns UTF-8.
    TOrganizerList list;
    AlarmFileLoad load = LoadAlarmFile(hidden1251, test::Russian(), now, list);
    ASSERT_EQ(load.UnreadCoding, FileCoding::Cp1251);
    list.AddAlarm(at, 0, L"", L"Γειά");
    EXPECT_EQ(SaveAlarmFile(list, test::Russian(), load.Unread, load.UnreadCoding),
              std::string(kUtf8Bom) + "05.03.2024 9:00:00\r\n0\r\n\r\n" + ToUtf8(L"Γειά") + "\r\n0\r\n" + hiddenUtf8);

    // A UTF-8 file whose Greek alarm is deleted: back to 1251, the hidden part with it.
    TOrganizerList list2;
    load = LoadAlarmFile(std::string(kUtf8Bom) + hiddenUtf8, test::Russian(), now, list2);
    ASSERT_EQ(load.UnreadCoding, FileCoding::Utf8);
    EXPECT_EQ(SaveAlarmFile(list2, test::Russian(), load.Unread, load.UnreadCoding), hidden1251);

    // Same coding: the bytes as they were, even those that are no UTF-8.
    const std::string broken = "bad\r\n\xFF\xFE\r\n";
    TOrganizerList list3;
    load = LoadAlarmFile(std::string(kUtf8Bom) + broken, test::Russian(), now, list3);
    list3.AddAlarm(at, 0, L"", L"标");
    EXPECT_EQ(SaveAlarmFile(list3, test::Russian(), load.Unread, load.UnreadCoding),
              std::string(kUtf8Bom) + "05.03.2024 9:00:00\r\n0\r\n\r\n" + ToUtf8(L"标") + "\r\n0\r\n" + broken);
}

// Texts that hold the file's own structure: read back as FileLine makes them, never as a
// tab, a section or a shifted entry.
TEST(FileForms, TextsNeverChangeTheStructure) {
    const std::wstring odd[] = {L"\x02", L"\x04Items List", L"\x02x\r\n\x04y", std::wstring(L"a\0b", 3), L"\r\n",
                                std::wstring(70000, L'x'), L"-1", L""};
    SettingsData d;
    d.Tabs.push_back({L"\x02", {}});
    for (const std::wstring& t : odd) {
        d.Opt.ExcludedPrograms.push_back(t);
        d.Tabs.push_back({t, {{t, 0, t, t, 0, t, t, 1}}});
    }
    const LoadResult r = ParseSettings(SerializeSettings(d));
    ASSERT_FALSE(r.Failed) << r.Error;
    ASSERT_EQ(r.Data.Tabs.size(), d.Tabs.size());
    ASSERT_EQ(r.Data.Opt.ExcludedPrograms.size(), d.Opt.ExcludedPrograms.size() - 1);  // the empty one
    for (size_t i = 1; i < d.Tabs.size(); ++i) {
        EXPECT_EQ(r.Data.Tabs[i].Name, FileLine(d.Tabs[i].Name));
        ASSERT_EQ(r.Data.Tabs[i].Buttons.size(), 1u);
        EXPECT_EQ(r.Data.Tabs[i].Buttons[0].Target, FileLine(d.Tabs[i].Buttons[0].Target));
        EXPECT_EQ(r.Data.Tabs[i].Buttons[0].Params, FileLine(d.Tabs[i].Buttons[0].Params));
    }
    std::vector<PluginEntry> plugins;
    for (const std::wstring& t : odd) plugins.push_back({t, t, 1});
    const PluginListLoad p = ParsePluginList(SerializePluginList(plugins));
    ASSERT_FALSE(p.Failed) << p.Error;
    ASSERT_EQ(p.Entries.size(), plugins.size());
    for (size_t i = 0; i < plugins.size(); ++i) EXPECT_EQ(p.Entries[i].PluginName, FileLine(plugins[i].PluginName));
}
