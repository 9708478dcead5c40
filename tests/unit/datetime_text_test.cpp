/*
 * Checks the date and time value, its text under several regional settings, and reading that text
 * back. DateTime counts milliseconds from 30.12.1899, so earlier moments are negative and several
 * cases lie on that side. At builds the expected moments through EncodeDateTime, so the other
 * tests rest on the first one, which checks encoding against fixed day counts.
 */
#include "datetime_text.h"

#include <gtest/gtest.h>

#include <random>

#include "datetime_text_locales.h"

using namespace qb;
using namespace qb::test;

namespace {

// A moment that cannot be encoded fails the calling test without stopping it: EXPECT_TRUE records
// the parts, and value_or gives a default value instead of throwing.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    const auto t = EncodeDateTime({y, mo, d, h, mi, s, ms});
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s;
    return t.value_or(DateTime{});
}

}  // namespace

TEST(DateTimeValue, CountsDaysFromTheEpochOfTheSystemDayCount) {
    struct Case {
        DateTimeParts parts;
        int64_t days;
    };
    // 1.3.1900 is day 61: 1 January is day 2, the 31 days of January give 33 and the 28 of
    // February give 61. Taking 1900 for a leap year would give 62.
    const Case cases[] = {
        {{1899, 12, 30}, 0},     {{1900, 1, 1}, 2},      {{1900, 3, 1}, 61},  // 1900 has no 29 February
        {{2000, 2, 29}, 36'585}, {{2024, 3, 5}, 45'356}, {{1, 1, 1}, -693'593}, {{9999, 12, 31}, 2'958'465},
    };
    for (const auto& c : cases) {
        const auto t = EncodeDateTime(c.parts);
        // ASSERT leaves the test here, because the lines below dereference t.
        ASSERT_TRUE(t) << c.parts.Year << "-" << c.parts.Month << "-" << c.parts.Day;
        EXPECT_EQ(t->Ms, c.days * kMsPerDay);
        const DateTimeParts back = DecodeDateTime(*t);
        EXPECT_EQ(back.Year, c.parts.Year);
        EXPECT_EQ(back.Month, c.parts.Month);
        EXPECT_EQ(back.Day, c.parts.Day);
    }
    EXPECT_EQ(kMinDateTime, At(1, 1, 1));
    EXPECT_EQ(kMaxDateTime, At(9999, 12, 31, 23, 59, 59, 999));
}

TEST(DateTimeValue, DecodesTheTimeOfDayAlsoBeforeTheEpoch) {
    // The count for 1850 is negative, so days have to be rounded down, not toward zero. Half a day
    // before the epoch, -43200000 ms, is day -1 at 12:00; truncation would give day 0 and a
    // negative time.
    const DateTimeParts p = DecodeDateTime(At(1850, 6, 15, 18, 7, 9, 250));
    EXPECT_EQ(p.Year, 1850);
    EXPECT_EQ(p.Month, 6);
    EXPECT_EQ(p.Day, 15);
    EXPECT_EQ(p.Hour, 18);
    EXPECT_EQ(p.Minute, 7);
    EXPECT_EQ(p.Second, 9);
    EXPECT_EQ(p.Millisecond, 250);
}

TEST(DateTimeValue, RefusesPartsThatNameNoMoment) {
    // Each row has one part out of range; omitted parts are zero. The limits are years 1 to 9999,
    // days by month and leap year, hours to 23, minutes and seconds to 59 and milliseconds to 999.
    const DateTimeParts bad[] = {
        {2023, 2, 29},
        {2024, 4, 31},
        {2024, 13, 1},
        {2024, 0, 1},
        {2024, 1, 0},
        {0, 1, 1},
        {10000, 1, 1},
        {2024, 1, 1, 24},
        {2024, 1, 1, 0, 60},
        {2024, 1, 1, 0, 0, 60},
        {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1},
    };
    for (const auto& p : bad) EXPECT_FALSE(EncodeDateTime(p)) << p.Year << "-" << p.Month << "-" << p.Day;
    EXPECT_EQ(ClampDateTime(DateTime{kMaxDateTime.Ms + 5}), kMaxDateTime);
    EXPECT_EQ(ClampDateTime(DateTime{INT64_MIN}), kMinDateTime);
}

TEST(DateTimeValue, BeforeMeansEarlierByAMillisecondOrMore) {
    // The moments one millisecond away lie in the same second as now, so comparing whole seconds
    // would fail here.
    const DateTime now = At(2024, 3, 5, 12, 0, 0, 500);
    EXPECT_TRUE(IsBefore(DateTime{now.Ms - 1}, now));
    EXPECT_TRUE(IsBefore(At(2024, 3, 4, 12), now));
    EXPECT_FALSE(IsBefore(now, now));
    EXPECT_FALSE(IsBefore(DateTime{now.Ms + 1}, now));
}

TEST(DateTimeValue, CombinesOneDateWithAnotherTimeOfDay) {
    EXPECT_EQ(CombineDateAndTime(At(2024, 3, 5, 8, 1, 2), At(2023, 12, 31, 21, 30, 15, 7)),
              At(2024, 3, 5, 21, 30, 15, 7));
    EXPECT_EQ(CombineDateAndTime(At(1800, 1, 2, 3), At(1850, 6, 15, 18, 7, 9)), At(1800, 1, 2, 18, 7, 9));
}

TEST(DateTimeText, WritesTheShortDateAndTheTimeUnlessMidnight) {
    struct Case {
        const char* name;
        DateTimeLocale loc;
        DateTime t;
        std::wstring text;
    };
    // The time is left out when its whole seconds are zero, so 0:00:00.999 gives a date alone and
    // 0:00:01 does not. On a 12-hour clock hours 0 and 12 are both written as 12.
    const Case cases[] = {
        {"ru", Russian(), At(2024, 3, 5, 9, 5, 7), L"05.03.2024 9:05:07"},
        {"ru", Russian(), At(2024, 3, 5, 23, 59, 59, 999), L"05.03.2024 23:59:59"},  // milliseconds dropped
        {"ru", Russian(), At(2024, 3, 5), L"05.03.2024"},
        {"ru", Russian(), At(2024, 3, 5, 0, 0, 0, 999), L"05.03.2024"},
        {"ru", Russian(), At(2024, 3, 5, 0, 0, 1), L"05.03.2024 0:00:01"},
        {"ru", Russian(), At(7, 1, 2, 10), L"02.01.0007 10:00:00"},
        {"en", EnglishUs(), At(2024, 3, 5, 9, 5, 7), L"3/5/2024 9:05:07 AM"},
        {"en", EnglishUs(), At(2024, 12, 25, 13, 30), L"12/25/2024 1:30:00 PM"},
        {"en", EnglishUs(), At(2024, 3, 5, 12, 0, 0), L"3/5/2024 12:00:00 PM"},
        {"en", EnglishUs(), At(2024, 3, 5, 0, 0, 1), L"3/5/2024 12:00:01 AM"},
        {"en", EnglishUs(), At(2024, 3, 5), L"3/5/2024"},
        {"ko", Korean(), At(2024, 3, 5, 13, 30), L"2024-03-05 오후 01:30:00"},
        {"ko", Korean(), At(2024, 3, 5, 9, 0, 5), L"2024-03-05 오전 09:00:05"},
        {"hu", Hungarian(), At(2024, 3, 5, 9, 5, 7), L"2024. 03. 05. 09:05:07"},
        {"fi", FinnishShortYear(), At(2024, 3, 5, 9, 5, 7), L"5.3.24 9.05.07"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeToText(c.t, c.loc), c.text) << c.name;
}

// A two-digit year reads back into 1950 to 2049 here; written so, 30.12.1899 (the day
// count's zero) came back as 1999 and an alarm in 2050 as 1950.
TEST(DateTimeText, YearsOutsideTheTwoDigitWindowAreWrittenInFull) {
    DateTimeLocale packed = FinnishShortYear();
    packed.ShortDate = L"yyMMdd";  // a following number leaves the year no room to grow
    struct Case {
        DateTimeLocale loc;
        DateTime t;
        std::wstring text;
        bool readsBack;  // false: not checked, the packed picture has no room for the century
    };
    // The rows sit on both sides of the window's edges: 1950 and 2049 keep two digits, 2050 gets
    // four. Year 5 becomes 0005, because 05 would read back as 2005.
    const Case cases[] = {
        {FinnishShortYear(), At(1899, 12, 30), L"30.12.1899", true},
        {FinnishShortYear(), At(2050, 1, 1, 8), L"1.1.2050 8.00.00", true},
        {FinnishShortYear(), At(5, 6, 7), L"7.6.0005", true},
        {FinnishShortYear(), At(1950, 1, 1), L"1.1.50", true},
        {FinnishShortYear(), At(2049, 12, 31), L"31.12.49", true},
        {packed, At(2024, 3, 5), L"240305", true},
        {packed, At(2050, 3, 5), L"500305", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToText(c.t, c.loc), c.text);
        if (c.readsBack) {
            EXPECT_EQ(TextToDateTime(c.text, c.loc), c.t) << c.text;
        }
    }
}

TEST(DateTimeText, TwelveHourClockWithoutDesignatorsStillTellsMorningFromEvening) {
    // With nothing after the time, 9:00:00 would stand for both 9 and 21 hours, so AM and PM fill
    // in for empty designators.
    DateTimeLocale loc = EnglishUs();
    loc.Am.clear();
    loc.Pm.clear();
    EXPECT_EQ(DateTimeToText(At(2024, 3, 5, 21), loc), L"3/5/2024 9:00:00 PM");
    EXPECT_EQ(TextToDateTime(L"3/5/2024 9:00:00 PM", loc), At(2024, 3, 5, 21));
}

TEST(DateTimeText, PatternsWithNamesAndQuotedTextAreWrittenAsNumbers) {
    DateTimeLocale loc;
    // ddd is dropped, which leaves the comma in front, MMM becomes the number 03, and the quoted
    // text goes out without its quotes.
    loc.ShortDate = L"ddd, dd MMM yyyy'г.'";
    EXPECT_EQ(DateTimeToText(At(2024, 3, 5, 9), loc), L", 05 03 2024г. 9:00:00");
    EXPECT_EQ(TextToDateTime(L", 05 03 2024г. 9:00:00", loc), At(2024, 3, 5, 9));
    loc.ShortDate = L"yyyyMMdd";
    EXPECT_EQ(DateTimeToText(At(2024, 3, 5), loc), L"20240305");
    EXPECT_EQ(TextToDateTime(L"20240305", loc), At(2024, 3, 5));
}

TEST(DateTimeText, ReadsLooserFormsThatAPersonTypes) {
    struct Case {
        const char* name;
        DateTimeLocale loc;
        std::wstring text;
        DateTime t;
    };
    // After a date an hour needs no minutes. A typed PM counts under a 24-hour locale too, and may
    // stand before or after the time; 21:05 needs none on a 12-hour clock.
    const Case cases[] = {
        {"ru", Russian(), L"5.3.2024", At(2024, 3, 5)},
        {"ru", Russian(), L"  05.03.2024   9:05  ", At(2024, 3, 5, 9, 5)},
        {"ru", Russian(), L"05 . 03 . 2024 09:05:07", At(2024, 3, 5, 9, 5, 7)},
        {"ru", Russian(), L"05.03.2024 21", At(2024, 3, 5, 21)},
        {"ru", Russian(), L"05.03.24", At(2024, 3, 5)},  // two-digit years fall in 1950..2049
        {"ru", Russian(), L"05.03.49", At(2049, 3, 5)},
        {"ru", Russian(), L"05.03.50", At(1950, 3, 5)},
        {"ru", Russian(), L"05.03.0024", At(24, 3, 5)},
        {"ru", Russian(), L"12:30", At(1899, 12, 30, 12, 30)},  // a time alone
        {"ru", Russian(), L"05.03.2024 9:05 PM", At(2024, 3, 5, 21, 5)},
        {"en", EnglishUs(), L"3/5/2024 9:05:07 pm", At(2024, 3, 5, 21, 5, 7)},
        {"en", EnglishUs(), L"3/5/2024 PM 9:05", At(2024, 3, 5, 21, 5)},
        {"en", EnglishUs(), L"3/5/2024 21:05", At(2024, 3, 5, 21, 5)},
        {"en", EnglishUs(), L"3/5/2024 12:00 AM", At(2024, 3, 5)},
        {"en", EnglishUs(), L"12/31/1999 11:59:59 PM", At(1999, 12, 31, 23, 59, 59)},
        {"ko", Korean(), L"2024-03-05 오후 1:30", At(2024, 3, 5, 13, 30)},
        {"hu", Hungarian(), L"2024. 3. 5.", At(2024, 3, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToDateTime(c.text, c.loc), c.t) << c.name << " " << c.text.size();
}

TEST(DateTimeText, RefusesWhatIsNoDateAndTime) {
    struct Case {
        DateTimeLocale loc;
        std::wstring text;
    };
    // A readable start is not enough: the whole text must fit. Length 11 keeps a NUL at the end of
    // one text, which may not pass for its end. 99999999999 exceeds a 32-bit int. With a
    // designator hours run from 1 to 12, so 13:00 PM and 0:30 AM fail.
    const Case cases[] = {
        {Russian(), L""},
        {Russian(), L"   "},
        {Russian(), L"abc"},
        {Russian(), L"9"},
        {Russian(), L"05.03"},
        {Russian(), L"05-03-2024"},
        {Russian(), L"3/5/2024"},
        {Russian(), L"31.02.2024"},
        {Russian(), L"05.13.2024"},
        {Russian(), L"05.03.10000"},
        {Russian(), L"05.03.2024 24:00"},
        {Russian(), L"05.03.2024 9:60"},
        {Russian(), L"05.03.2024 9:05:60"},
        {Russian(), L"05.03.2024 9:05:07 x"},
        {Russian(), L"05.03.2024 9:05:07,500"},
        {Russian(), L"05.03.2024 9:"},
        {Russian(), L"05.03.2024,"},
        {Russian(), L"1234567890.03.2024"},
        {Russian(), L"05.03.2024 99999999999:00"},
        {Russian(), std::wstring(L"05.03.2024\0", 11)},
        {EnglishUs(), L"05.03.2024"},
        {EnglishUs(), L"3/5/2024 13:00 PM"},
        {EnglishUs(), L"3/5/2024 0:30 AM"},
        {EnglishUs(), L"3/5/2024 AM 9:00 PM"},
    };
    for (const auto& c : cases) EXPECT_FALSE(TextToDateTime(c.text, c.loc)) << c.text.size();
}

// Every text the file gets is read back to the same moment, to the second.
TEST(DateTimeText, WrittenTextsReadBackUnderTheSameSettings) {
    struct Case {
        const char* name;
        DateTimeLocale loc;
        int minYear, maxYear;
    };
    const Case cases[] = {
        {"ru", Russian(), 1, 9999},   {"en", EnglishUs(), 1, 9999},           {"ko", Korean(), 1, 9999},
        {"hu", Hungarian(), 1, 9999}, {"fi", FinnishShortYear(), 1, 9999},
    };
    std::mt19937_64 rng(7);  // fixed seed: the same moments every run
    for (const auto& c : cases) {
        const int64_t lo = At(c.minYear, 1, 1).Ms, hi = At(c.maxYear, 12, 31, 23, 59, 59, 999).Ms;
        std::vector<DateTime> moments = {At(c.minYear, 1, 1),        At(c.maxYear, 12, 31, 23, 59, 59),
                                         At(2024, 2, 29, 12),        At(2024, 3, 5, 0, 0, 1),
                                         At(2024, 3, 5, 12, 59, 59), At(2024, 3, 5, 23, 59, 59)};
        // The remainder is taken unsigned and is less than hi - lo; the cast makes it signed
        // before it is added to lo, which is negative because year 1 lies before the epoch.
        for (int i = 0; i < 500; ++i) moments.push_back(DateTime{lo + static_cast<int64_t>(rng() % (hi - lo))});
        for (const DateTime t : moments) {
            const std::wstring text = DateTimeToText(t, c.loc);
            // Texts carry no milliseconds, so the expected moment is rounded down to the second. %
            // keeps the sign, hence the added 1000: for -1 the steps give -1, 999 and 999, and the
            // result is -1000. Subtracting -1 % 1000 alone would give 0, a second too late.
            const DateTime whole{t.Ms - (t.Ms % 1000 + 1000) % 1000};
            ASSERT_EQ(TextToDateTime(text, c.loc), whole) << c.name << " " << t.Ms;
        }
    }
}

TEST(DateTimeText, ClockLabelsUseTwoDigitsAndA24HourClock) {
    const DateTime t = At(2007, 11, 9, 21, 5, 7);
    // Only the separator comes from the locale, so the US settings still give 21. The date label
    // takes no locale and is dd.MM.yy.
    EXPECT_EQ(ClockTimeText(t, Russian()), L"21:05:07");
    EXPECT_EQ(ClockTimeText(t, EnglishUs()), L"21:05:07");
    EXPECT_EQ(ClockTimeText(At(2007, 11, 9, 9, 5, 7), FinnishShortYear()), L"09.05.07");
    EXPECT_EQ(ClockDateText(t), L"09.11.07");
    EXPECT_EQ(ClockDateText(At(1999, 1, 2, 23)), L"02.01.99");
}
