/*
 * Runs alarm lists through their text file and back, comparing the rows and, where the exact form
 * matters, the bytes. A list is built with AddAlarm and SetArmed, turned into bytes by
 * SaveAlarmFile and read by LoadAlarmFile into an empty list, with the same locale on both sides
 * because the file does not name one. Loading stops at the first line that does not convert and
 * hands the rest back as Unread, which the caller passes to the next save so that nothing is lost.
 * The current time is an argument of loading, since an armed alarm already in the past is taken in
 * unarmed.
 */
#include "alarm_file.h"

#include <gtest/gtest.h>

#include <random>

#include "cp1251.h"
#include "datetime_text_locales.h"

using namespace qb;

namespace {

// Milliseconds are fixed at 0 because the file's date text goes down to whole seconds; a fraction
// would be lost on saving and the comparison by Ms would fail.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, 0}).value();
}

// Noon on 1 March 2024 lies before both alarms of kTwoAlarms, so arming succeeds and a load at
// this time refuses nothing.
const DateTime kNow = At(2024, 3, 1, 12);

// Two alarms as the plug-in writes them under Russian settings, Cyrillic in code page 1251:
// a text reminder armed for 5 March 2024 9:05:07 whose memo holds "Купить хлеб" and
// "молоко", and an unarmed program start at midnight of 31 December 2024.
const std::string kTwoAlarms =
    "05.03.2024 9:05:07\r\n"
    "0\r\n"
    "\r\n"
    "\"\xCA\xF3\xEF\xE8\xF2\xFC \xF5\xEB\xE5\xE1\",\xEC\xEE\xEB\xEE\xEA\xEE\r\n"
    "-1\r\n"
    "31.12.2024\r\n"
    "7\r\n"
    "C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\\xC8\xE3\xF0\xE0.exe\r\n"
    "\r\n"
    "0\r\n";

// The same list as kTwoAlarms, built by calls. AddAlarm leaves a row unarmed, so the first alarm
// needs a separate SetArmed, which succeeds only while kNow is not later than its time.
TOrganizerList TwoAlarms() {
    TOrganizerList list;
    list.AddAlarm(At(2024, 3, 5, 9, 5, 7), 0, L"", L"\"Купить хлеб\",молоко");
    list.AddAlarm(At(2024, 12, 31), 7, L"C:\\Программы\\Игра.exe", L"");
    EXPECT_EQ(list.SetArmed(0, true, kNow), ArmResult::Armed);
    return list;
}

// What the file keeps of an alarm, one member for each of its five lines. The list's Id and
// Countdown are left out because no line holds them.
struct Alarm {
    int64_t Ms;
    int32_t Activation;
    std::wstring Program, Text;
    bool Armed;
    bool operator==(const Alarm&) const = default;
};

// Rows are copied in list order, so comparing two results also checks that no alarm changed its
// place.
std::vector<Alarm> Contents(const TOrganizerList& list) {
    std::vector<Alarm> out;
    for (const auto& a : list.Items()) out.push_back({a.AlarmTime.Ms, a.Activation, a.Program, a.Text, a.Armed});
    return out;
}

// One alarm record for 5 March 2024 9:00 with the given line 2 and line 5.
std::string Record(const std::string& activation, const std::string& armed,
                   const DateTimeLocale& loc = test::Russian()) {
    // Program and text stay empty but still take their lines, or the armed value would be read as
    // the program. Record("1", "-1") under Russian settings gives "05.03.2024 9:00:00", "1", two
    // empty lines and "-1".
    return ToCp1251(DateTimeToText(At(2024, 3, 5, 9), loc)) + "\r\n" + activation + "\r\n\r\n\r\n" + armed + "\r\n";
}

}  // namespace

TEST(AlarmFile, WritesFiveLinesPerAlarmInCodePage1251) {
    EXPECT_EQ(SaveAlarmFile(TwoAlarms(), test::Russian()), kTwoAlarms);
    const std::string us = SaveAlarmFile(TwoAlarms(), test::EnglishUs());
    EXPECT_EQ(us.substr(0, us.find("\r\n")), "3/5/2024 9:05:07 AM");
    EXPECT_EQ(SaveAlarmFile(TOrganizerList{}, test::Russian()), "");
}

TEST(AlarmFile, ReadsTheFileBackAsItWasWritten) {
    TOrganizerList list;
    const AlarmFileLoad load = LoadAlarmFile(kTwoAlarms, test::Russian(), kNow, list);
    EXPECT_EQ(load.Error, L"");
    EXPECT_EQ(load.RefusedPast, 0);
    EXPECT_EQ(load.Unread, "");
    EXPECT_EQ(Contents(list), Contents(TwoAlarms()));
    EXPECT_EQ(SaveAlarmFile(list, test::Russian()), kTwoAlarms);
    EXPECT_EQ(list[0].Countdown, kNoCountdown);  // counted down from the next tick

    TOrganizerList none;
    EXPECT_EQ(LoadAlarmFile("", test::Russian(), kNow, none).Error, L"");
    EXPECT_EQ(none.Count(), 0);
}

TEST(AlarmFile, RoundTripsUnderEachLocale) {
    const DateTimeLocale locales[] = {test::Russian(), test::EnglishUs(), test::Korean(), test::Hungarian()};
    for (const auto& loc : locales) {
        // Loading must use the locale the file was saved under: the same day is 05.03.2024 in one
        // and 3/5/2024 in another.
        const TOrganizerList saved = TwoAlarms();
        TOrganizerList list;
        EXPECT_EQ(LoadAlarmFile(SaveAlarmFile(saved, loc), loc, kNow, list).Error, L"") << loc.ShortDate;
        EXPECT_EQ(Contents(list), Contents(saved)) << loc.ShortDate;
    }
}

// Under a short date with a two-digit year an alarm set beyond 2049 came back a century
// early, and one in 1949 a century late.
TEST(AlarmFile, AlarmsOutsideTheTwoDigitYearWindowKeepTheirYear) {
    // The two-digit window runs from 1950 to 2049. 2050 and 1949 fall just outside it and are
    // written with four digits, while 2024 keeps the locale's short form, "5.3.24". The two alarms
    // at midnight have no time part at all.
    TOrganizerList saved;
    saved.AddAlarm(At(2050, 1, 1, 8), 0, L"", L"");
    saved.AddAlarm(At(1949, 12, 31), 1, L"", L"");
    saved.AddAlarm(At(2024, 3, 5), 2, L"", L"");
    const std::string bytes = SaveAlarmFile(saved, test::FinnishShortYear());
    EXPECT_EQ(bytes, "1.1.2050 8.00.00\r\n0\r\n\r\n\r\n0\r\n31.12.1949\r\n1\r\n\r\n\r\n0\r\n5.3.24\r\n2\r\n\r\n\r\n0\r\n");
    TOrganizerList list;
    EXPECT_EQ(LoadAlarmFile(bytes, test::FinnishShortYear(), kNow, list).Error, L"");
    EXPECT_EQ(Contents(list), Contents(saved));
}

// Designators and date text that code page 1251 lacks would come back as '?'.
TEST(AlarmFile, DateTimeTextFitsTheCodePageUnderAnyLocale) {
    // The quoted characters in the pattern are literal text. The file cannot hold them, so the
    // expected line falls back to the date separator: "2024/3/5" in place of the pattern's own
    // look.
    DateTimeLocale chinese;
    chinese.ShortDate = L"yyyy'年'M'月'd'日'";
    chinese.DateSeparator = L"/";
    struct Case {
        DateTimeLocale loc;
        std::string firstLine;
    };
    // Korean settings put the designator before the time; the file holds the Latin "AM" there and
    // must still read it back under the same locale.
    const Case cases[] = {{test::Korean(), "2024-03-05 AM 09:05:07"}, {chinese, "2024/3/5 9:05:07"}};
    for (const auto& c : cases) {
        const std::string bytes = SaveAlarmFile(TwoAlarms(), c.loc);
        EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.firstLine);
        TOrganizerList list;
        EXPECT_EQ(LoadAlarmFile(bytes, c.loc, kNow, list).Error, L"") << c.firstLine;
        EXPECT_EQ(Contents(list), Contents(TwoAlarms())) << c.firstLine;
    }
    EXPECT_EQ(DateTimeToText(At(2024, 3, 5), chinese), L"2024年3月5日");  // the grid keeps the locale's look
}

TEST(AlarmFile, AnArmedAlarmWhoseTimePassedIsLoadedUnarmed) {
    TOrganizerList list;
    // The clock stands one second after the first alarm's 9:05:07. Its "-1" line is valid, so this
    // counts as a refusal and not as an error, and loading goes on to the second alarm.
    const AlarmFileLoad load = LoadAlarmFile(kTwoAlarms, test::Russian(), At(2024, 3, 5, 9, 5, 8), list);
    EXPECT_EQ(load.RefusedPast, 1);
    EXPECT_EQ(load.Error, L"");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_FALSE(list[0].Armed);
    EXPECT_TRUE(list.Tick(At(2024, 3, 5, 9, 5, 9)).Fired.empty());  // it does not fire
}

TEST(AlarmFile, LinesThatDoNotConvertStopLoadingWithThePlatformMessage) {
    const std::string good = Record("1", "-1");
    struct Case {
        std::string bytes;
        std::wstring error;
        int alarms;  // in the list afterwards
        std::string unread;
    };
    const Case cases[] = {
        {good + "5 \xEC\xE0\xF0\xF2\xE0\r\n1\r\n\r\n\r\n0\r\n", L"'5 марта' is not a valid date and time", 1,
         "5 \xEC\xE0\xF0\xF2\xE0\r\n1\r\n\r\n\r\n0\r\n"},
        {good + "\r\nx\r\n" + good, L"'' is not a valid date and time", 1, "\r\nx\r\n" + good},
        {good + Record("abc", "0") + good, L"'abc' is not a valid integer value", 1, Record("abc", "0") + good},
        {good + Record("1", "yes") + good, L"'yes' is not a valid boolean value", 2, good},
        {good + "05.03.2024\r\n3\r\nprog\r\ntext", L"'' is not a valid boolean value", 2, ""},
        {good + "05.03.2024", L"'' is not a valid integer value", 1, "05.03.2024"},
    };
    for (const auto& c : cases) {
        TOrganizerList list;
        const AlarmFileLoad load = LoadAlarmFile(c.bytes, test::Russian(), kNow, list);
        EXPECT_EQ(load.Error, c.error) << c.bytes;
        EXPECT_EQ(list.Count(), c.alarms) << c.bytes;
        EXPECT_EQ(load.Unread, c.unread) << c.bytes;
        // Two alarms mean that the armed line was the one that failed; the second must then be
        // present but not armed.
        if (list.Count() == 2) {
            EXPECT_FALSE(list[1].Armed) << c.bytes;
        }
    }
    // The file that breaks off inside the fourth line is loaded once more to see that the program
    // and the unfinished text were both kept.
    TOrganizerList cut;
    LoadAlarmFile(good + "05.03.2024\r\n3\r\nprog\r\ntext", test::Russian(), kNow, cut);
    EXPECT_EQ(cut[1].Program, L"prog");
    EXPECT_EQ(cut[1].Text, L"text");
    EXPECT_EQ(InvalidDateTimeMessage(L"x"), L"'x' is not a valid date and time");
    EXPECT_EQ(InvalidIntegerMessage(L"x"), L"'x' is not a valid integer value");
    EXPECT_EQ(InvalidBooleanMessage(L"x"), L"'x' is not a valid boolean value");
}

TEST(AlarmFile, ActivationLineIsADecimalInteger) {
    struct Case {
        std::string line;
        int32_t value;  // INT32_MIN + 1 marks a line that must fail
    };
    // INT32_MIN cannot be the marker because it is a valid value tested below; its neighbour
    // appears in no case.
    constexpr int32_t kFails = INT32_MIN + 1;
    const Case cases[] = {
        {"7", 7},
        {"0", 0},
        {"-3", -3},
        {"+2", 2},
        {" 4 ", 4},
        {"99", 99},
        {"0007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", kFails},
        {"-2147483649", kFails},
        {"99999999999999999999", kFails},
        {"", kFails},
        {"-", kFails},
        {"1.0", kFails},
        {"0x10", kFails},
        {"1 2", kFails},
    };
    for (const auto& c : cases) {
        TOrganizerList list;
        const AlarmFileLoad load = LoadAlarmFile(Record(c.line, "0"), test::Russian(), kNow, list);
        if (c.value == kFails) {
            EXPECT_NE(load.Error, L"") << c.line;
            // The activation is converted before the alarm is added, so a bad one leaves no
            // half-filled row.
            EXPECT_EQ(list.Count(), 0) << c.line;
        } else {
            EXPECT_EQ(load.Error, L"") << c.line;
            ASSERT_EQ(list.Count(), 1) << c.line;
            EXPECT_EQ(list[0].Activation, c.value) << c.line;
        }
    }
}

TEST(AlarmFile, ArmedLineIsABooleanNumberOrWord) {
    enum Expect { Unarmed, Armed, Fails };
    struct Case {
        std::string line;
        DateTimeLocale loc;
        Expect expect;
    };
    // A number counts as armed when it is not zero, with the locale's own decimal separator: "0,5"
    // arms under Russian settings, where "1.5" fails, and US settings take them the other way
    // round. Exponents are read too, so "1e3" is armed and "0E+5" is not. The words are accepted
    // in upper or lower case.
    const Case cases[] = {
        {"-1", test::Russian(), Armed},     {"0", test::Russian(), Unarmed},   {"1", test::Russian(), Armed},
        {"2", test::Russian(), Armed},      {" 0 ", test::Russian(), Unarmed}, {"-0", test::Russian(), Unarmed},
        {"true", test::Russian(), Armed},   {"TRUE", test::Russian(), Armed},  {"False", test::Russian(), Unarmed},
        {"0,5", test::Russian(), Armed},    {"0,0", test::Russian(), Unarmed}, {"1.5", test::Russian(), Fails},
        {"0.5", test::EnglishUs(), Armed},  {"1,5", test::EnglishUs(), Fails}, {"1e3", test::Russian(), Armed},
        {"0E+5", test::Russian(), Unarmed}, {"", test::Russian(), Fails},      {"yes", test::Russian(), Fails},
        {"--1", test::Russian(), Fails},    {"1e", test::Russian(), Fails},    {"truex", test::Russian(), Fails},
        {",", test::Russian(), Fails},
    };
    for (const auto& c : cases) {
        TOrganizerList list;
        // The record's date is written under the case's own locale; otherwise its first line could
        // fail before the armed line was reached.
        const AlarmFileLoad load = LoadAlarmFile(Record("0", c.line, c.loc), c.loc, kNow, list);
        // This holds for the failing cases too, since the alarm is added before its fifth line is
        // converted.
        ASSERT_EQ(list.Count(), 1) << c.line;
        EXPECT_EQ(load.Error.empty(), c.expect != Fails) << c.line;
        EXPECT_EQ(list[0].Armed, c.expect == Armed) << c.line;
    }
}

TEST(AlarmFile, AcceptsEveryKindOfLineEnd) {
    std::string lf = kTwoAlarms, cr = kTwoAlarms;
    // Erasing at p drops the CR and leaves bare LFs; the next loop erases at p + 1, which drops
    // the LF and leaves bare CRs. Each loop ends once no pair remains.
    for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
    for (size_t p; (p = cr.find("\r\n")) != std::string::npos;) cr.erase(p + 1, 1);
    // The last two variants cover the end of the file: extra empty lines there must not be taken
    // for another alarm, and the final line may lack its line end.
    const std::string variants[] = {lf, cr, kTwoAlarms + "\r\n\r\n", lf.substr(0, lf.size() - 1)};
    for (const auto& bytes : variants) {
        TOrganizerList list;
        EXPECT_EQ(LoadAlarmFile(bytes, test::Russian(), kNow, list).Error, L"");
        EXPECT_EQ(Contents(list), Contents(TwoAlarms()));
    }
}

// Control characters would change the file's structure (NUL, marker bytes, line ends):
// they are kept as spaces. Every other byte stays.
TEST(AlarmFile, KeepsEveryByteOfProgramAndTextButControlCharacters) {
    // The length is given because the text contains a NUL, at which a plain literal would be cut
    // off. The bytes 1A and 00 come back as two spaces, while the tab, 7F and 98, a byte to which
    // code page 1251 assigns no character, are kept.
    const std::string odd("05.03.2024\r\n0\r\n\x1A\x00\x98\xFF\r\n \"x\"\t\x7F\r\n0\r\n", 32);
    TOrganizerList list;
    EXPECT_EQ(LoadAlarmFile(odd, test::Russian(), kNow, list).Error, L"");
    EXPECT_EQ(SaveAlarmFile(list, test::Russian()), "05.03.2024\r\n0\r\n  \x98\xFF\r\n \"x\"\t\x7F\r\n0\r\n");
}

TEST(AlarmFile, WhatADamagedLineHidIsWrittenBackUnread) {
    const std::string first = Record("1", "0");
    // The record after the bad date is well formed, yet it stays unread as well, because loading
    // does not search for the next good record.
    const std::string rest = "not a date\r\n0\r\n\r\n\r\n0\r\n" + Record("2", "-1");
    TOrganizerList list;
    const AlarmFileLoad load = LoadAlarmFile(first + rest, test::Russian(), kNow, list);
    ASSERT_EQ(list.Count(), 1);
    list.AddAlarm(At(2025, 1, 1, 8), 6, L"", L"");  // the user adds one, then closes the window
    const std::string saved = SaveAlarmFile(list, test::Russian(), load.Unread);
    // Unread bytes go after all alarms of the list, so the added one lands before them. Placed
    // behind the bad date it would not be read at the next load.
    EXPECT_EQ(saved, first + "01.01.2025 8:00:00\r\n6\r\n\r\n\r\n0\r\n" + rest);

    TOrganizerList again;
    const AlarmFileLoad reload = LoadAlarmFile(saved, test::Russian(), kNow, again);
    EXPECT_EQ(reload.Error, load.Error);
    EXPECT_EQ(reload.Unread, rest);
    EXPECT_EQ(Contents(again), Contents(list));
}

// Whatever the bytes, loading ends, and saving what it read (with what it left unread)
// gives a file that loads the same alarms again, and nothing more unless bytes were left
// unread after a bad armed line. A file that loaded without error saves the same bytes.
TEST(AlarmFile, AnyBytesLoadAndSurviveASave) {
    std::mt19937 rng(1251);  // fixed seed: the same files every run
    for (int n = 0; n < 3000; ++n) {
        const DateTimeLocale loc = n % 2 ? test::Russian() : test::EnglishUs();
        // Whole records make loads get far enough to add alarms; the fragments break them up with
        // stray line ends, dates of the other locale and a day that does not exist. The NUL is
        // built by length because the literal "\0" would give an empty string.
        const std::string pieces[] = {Record("1", "-1", loc),
                                      Record("8", "0", loc),
                                      "05.03.2024",
                                      "3/5/2024",
                                      "\r\n",
                                      "\r",
                                      "\n",
                                      "\"",
                                      ",",
                                      "0",
                                      "-1",
                                      "true",
                                      std::string(1, '\0'),
                                      "\xFF",
                                      "\x1A",
                                      "9:00",
                                      " PM",
                                      "31.02.2024"};
        std::string bytes;
        // Up to 11 pieces are joined, and about one in four is a random byte instead, so the empty
        // file occurs as well.
        for (int k = static_cast<int>(rng() % 12); k > 0; --k) {
            if (rng() % 4 == 0) {
                bytes += static_cast<char>(rng() % 256);
            } else {
                bytes += pieces[rng() % std::size(pieces)];
            }
        }
        TOrganizerList list;
        const AlarmFileLoad load = LoadAlarmFile(bytes, loc, kNow, list);
        const std::string saved = SaveAlarmFile(list, loc, load.Unread);
        TOrganizerList again;
        const AlarmFileLoad reload = LoadAlarmFile(saved, loc, kNow, again);
        const std::vector<Alarm> before = Contents(list), after = Contents(again);
        // The reload can find more alarms. An alarm whose armed line was "yes" is saved with a
        // valid "0", so the next load gets past it and reads the records that were left unread.
        // This check also has to come before the next one, which steps before.size() rows into
        // after.
        ASSERT_GE(after.size(), before.size()) << testing::PrintToString(bytes);
        ASSERT_EQ(std::vector<Alarm>(after.begin(), after.begin() + static_cast<long>(before.size())), before)
            << testing::PrintToString(bytes);
        // Unread can be empty although the first load failed, as when the last armed line was bad.
        // Saving has then written a valid value in its place, so the reload must succeed.
        if (load.Unread.empty()) {
            ASSERT_EQ(after.size(), before.size()) << testing::PrintToString(bytes);
            ASSERT_EQ(reload.Error, L"") << testing::PrintToString(bytes);
        }
        if (load.Error.empty()) {
            // The second save is compared with the first and not with the input, which may spell
            // the same values differently: "true" for "-1", or a bare LF as line end.
            ASSERT_EQ(SaveAlarmFile(again, loc), saved) << testing::PrintToString(bytes);
        }
    }
}

// The name after the last separator is replaced, whether that is a slash or a backslash, and the
// rest of the path is kept as given, mixed separators included. A name without a folder gives the
// bare file name.
TEST(AlarmFile, LiesBesideTheHostProgram) {
    EXPECT_EQ(AlarmFilePath(L"C:\\Program Files\\QB\\qbpanel.exe"), L"C:\\Program Files\\QB\\qborganizer.dat");
    EXPECT_EQ(AlarmFilePath(L"C:\\QB/bin\\sub/qbpanel.exe"), L"C:\\QB/bin\\sub/qborganizer.dat");
    EXPECT_EQ(AlarmFilePath(L"/opt/qb/qbpanel.exe"), L"/opt/qb/qborganizer.dat");
    EXPECT_EQ(AlarmFilePath(L"qbpanel.exe"), L"qborganizer.dat");
}
