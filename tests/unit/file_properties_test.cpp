// What the program holds, written and read back, is what it held: random panels, plug-in
// lists and alarm lists built through the program's own operations, with texts of every
// byte value, marker bytes, line breaks, over-long lines and characters outside code page
// 1251. Only the normalisations the README names are allowed.
#include <gtest/gtest.h>

#include "alarm_file.h"
#include "datetime_text_locales.h"
#include "file_models.h"

using namespace qb;
using namespace qb::test;

namespace {

constexpr int kRounds = 1500;

// Looks only at the mark at the front, not at whether the characters fit. That is enough for
// written files, because a text whose 1251 bytes would start with the mark is written as UTF-8.
// Input shorter than the mark is fine, as substr from 0 just returns less.
bool Fits1251(const std::string& bytes) { return bytes.substr(0, kUtf8Bom.size()) != kUtf8Bom; }

}  // namespace

TEST(FileProperties, SettingsComeBackFieldByField) {
    // The fixed seed makes a failing round repeat. All rounds draw from this one generator, so one
    // more or one fewer draw in Settings changes every later panel.
    RandomChoices c(0x5E771);
    int utf8 = 0;
    for (int round = 0; round < kRounds; ++round) {
        const SettingsData held = Settings(c);
        const std::string bytes = SerializeSettings(held);
        const LoadResult r = ParseSettings(bytes);
        ASSERT_FALSE(r.Failed) << r.Error << " in round " << round;
        const SettingsData expected = SettingsAfterFile(held);
        ASSERT_EQ(r.Data.Opt.ExcludedPrograms, expected.Opt.ExcludedPrograms) << "round " << round;
        // The sizes must match before the loop indexes both lists. The comparisons by tab come
        // before the one of the whole data so that a failure names the tab.
        ASSERT_EQ(r.Data.Tabs.size(), expected.Tabs.size()) << "round " << round;
        for (size_t t = 0; t < expected.Tabs.size(); ++t) {
            ASSERT_EQ(r.Data.Tabs[t].Name, expected.Tabs[t].Name) << "round " << round << " tab " << t;
            ASSERT_EQ(r.Data.Tabs[t].Buttons, expected.Tabs[t].Buttons) << "round " << round << " tab " << t;
        }
        ASSERT_EQ(r.Data, expected) << "round " << round;
        // Saving what was loaded must give the same bytes, so the normalisations settle in one
        // pass and the choice of coding does not flip on the second save.
        ASSERT_EQ(SerializeSettings(r.Data), bytes) << "round " << round;
        utf8 += !Fits1251(bytes);
    }
    // More than 375 of the 1500 rounds must be UTF-8 and at least one must not be; otherwise a
    // change to the random texts could quietly leave one form untested.
    EXPECT_GT(utf8, kRounds / 4);  // both forms were tried
    EXPECT_LT(utf8, kRounds);
}

// Texts here come from bytes 32 to 255, including 0x98, which 1251 leaves unassigned, so each of
// them must map to a character and back without pushing the file into UTF-8.
TEST(FileProperties, SettingsOfOrdinaryTextsStayInCodePage1251) {
    RandomChoices c(1251);
    for (int round = 0; round < kRounds; ++round) {
        const SettingsData held = Settings(c, true);
        const std::string bytes = SerializeSettings(held);
        ASSERT_TRUE(Fits1251(bytes)) << "round " << round;
        ASSERT_EQ(ParseSettings(bytes).Data, SettingsAfterFile(held)) << "round " << round;
    }
}

TEST(FileProperties, PluginListsComeBackFieldByField) {
    RandomChoices c(0x9106);
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<PluginEntry> held = PluginList(c);
        const std::string bytes = SerializePluginList(held);
        const PluginListLoad load = ParsePluginList(bytes);
        ASSERT_FALSE(load.Failed) << load.Error << " in round " << round;
        const std::vector<PluginEntry> expected = PluginListAfterFile(held);
        ASSERT_EQ(load.Entries.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(load.Entries[i].FileName, expected[i].FileName) << "round " << round << " entry " << i;
            ASSERT_EQ(load.Entries[i].PluginName, expected[i].PluginName) << "round " << round << " entry " << i;
            // Only zero or nonzero has to survive, so the number itself is not compared.
            ASSERT_EQ(load.Entries[i].AutoStart != 0, expected[i].AutoStart != 0) << "round " << round;
        }
    }
}

TEST(FileProperties, AlarmsComeBackFieldByFieldUnderEachLocale) {
    RandomChoices c(0xA1A3);
    const DateTimeLocale locales[] = {Russian(), EnglishUs(), Korean(), Hungarian(), FinnishShortYear()};
    for (int round = 0; round < kRounds; ++round) {
        // The rounds take turns, 300 for each of the five locales. Writing and reading must use
        // the same one, because the date line is text in that locale's form.
        const DateTimeLocale& loc = locales[round % std::size(locales)];
        const TOrganizerList held = Alarms(c);
        const std::string bytes = SaveAlarmFile(held, loc);
        TOrganizerList read;
        const AlarmFileLoad load = LoadAlarmFile(bytes, loc, AlarmNow(), read);
        ASSERT_EQ(load.Error, L"") << "round " << round;
        ASSERT_EQ(load.Unread, "");
        int refused = 0;
        // The list keeps milliseconds and the file whole seconds, so both sides are compared as
        // SavedAlarm. An armed alarm at 11:59:59 is expected back disarmed and counted in refused,
        // while one at 12:00:00.500 is cut to 12:00:00, equal to the clock, and stays armed.
        const std::vector<SavedAlarm> expected = AlarmsAfterFile(held, refused);
        ASSERT_EQ(load.RefusedPast, refused) << "round " << round;
        const std::vector<SavedAlarm> got = SavedAlarms(read);
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(got[i].Seconds, expected[i].Seconds) << "round " << round << " alarm " << i;
            ASSERT_EQ(got[i].Activation, expected[i].Activation) << "round " << round << " alarm " << i;
            ASSERT_EQ(got[i].Program, expected[i].Program) << "round " << round << " alarm " << i;
            ASSERT_EQ(got[i].Text, expected[i].Text) << "round " << round << " alarm " << i;
            ASSERT_EQ(got[i].Armed, expected[i].Armed) << "round " << round << " alarm " << i;
        }
        // A refused alarm has lost its armed mark, so its last line would differ from the first
        // save; the bytes can match only when none was refused.
        if (refused == 0) {
            ASSERT_EQ(SaveAlarmFile(read, loc), bytes) << "round " << round;
        }
    }
}

// A damaged file's unread tail, in either coding, is carried into a file of either coding
// and read back as the same text.
TEST(FileProperties, UnreadBytesSurviveAChangeOfCoding) {
    RandomChoices c(0x7A11);
    const DateTimeLocale loc = Russian();
    for (int round = 0; round < kRounds; ++round) {
        const TOrganizerList first = Alarms(c);
        // A hidden text beyond 1251 forces UTF-8; one that fits gets either coding, so both
        // directions of change can occur.
        const std::wstring hidden = Text(c);
        // The damage: a date line that is no date, then what it hides.
        const FileCoding coding = ChooseCoding(hidden) == FileCoding::Utf8 || c.OneIn(2) ? FileCoding::Utf8
                                                                                        : FileCoding::Cp1251;
        // These are the five lines of one alarm, with the hidden text as its program. Reading
        // stops at the first line, so the whole block must come back as unread. FileLine keeps the
        // hidden text to one line.
        const std::wstring tailText = L"no date\r\n0\r\n" + FileLine(hidden) + L"\r\n\r\n0\r\n";
        std::string file = coding == FileCoding::Utf8 ? std::string(kUtf8Bom) : std::string();
        // The readable part in the file's own coding, as a writer of that coding would have made it.
        const std::string body = SaveAlarmFile(first, loc);
        // SaveAlarmFile picks a coding from the alarms alone, which may differ from the one chosen
        // here, so its body is decoded and then encoded again.
        const std::wstring bodyText = DecodeText(SplitFileBody(body).Bytes, SplitFileBody(body).Coding);
        // Only the body needs this test, since a hidden text that does not fit has already forced
        // UTF-8. Such a round is skipped, because no 1251 file could hold those alarms.
        if (coding == FileCoding::Cp1251 && !FitsCp1251(bodyText)) continue;
        file += EncodeText(bodyText, coding) + EncodeText(tailText, coding);

        TOrganizerList read;
        const AlarmFileLoad load = LoadAlarmFile(file, loc, AlarmNow(), read);
        ASSERT_NE(load.Error, L"") << "round " << round;
        ASSERT_EQ(load.UnreadCoding, coding);
        read.AddAlarm(AlarmNow(), 1, Text(c), Text(c));  // the user adds one: it may change the coding
        const std::string saved = SaveAlarmFile(read, loc, load.Unread, load.UnreadCoding);
        const FileBody out = SplitFileBody(saved);
        const std::wstring savedText = DecodeText(out.Bytes, out.Coding);
        // The tail has to stay last: an alarm written after the bad date line would be hidden with
        // it at the next load.
        ASSERT_TRUE(savedText.ends_with(tailText)) << "round " << round;

        TOrganizerList again;
        const AlarmFileLoad reload = LoadAlarmFile(saved, loc, AlarmNow(), again);
        ASSERT_EQ(reload.Error, load.Error) << "round " << round;
        // Compared as text, since the bytes differ whenever the added alarm changed the coding.
        ASSERT_EQ(DecodeText(reload.Unread, reload.UnreadCoding), tailText) << "round " << round;
        // AlarmsAfterFile is not needed here: the first load already disarmed past alarms, and the
        // added one lies exactly at the clock, which does not count as past.
        ASSERT_EQ(SavedAlarms(again), SavedAlarms(read)) << "round " << round;
    }
}
