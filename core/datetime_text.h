// Local date-times and their text under the user's regional settings, as the alarm list
// shows them and "qborganizer.dat" stores them. The settings come in as data, so the
// rules can be checked under any locale without the system.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

inline constexpr int64_t kMsPerDay = 86'400'000;

// A local date and time in whole milliseconds since 30 December 1899 00:00, the epoch of
// the system's day count. Two moments "differ by less than a millisecond" exactly when
// they are equal here, so the alarm rules compare without a tolerance of their own.
struct DateTime {
    int64_t Ms = 0;
    friend constexpr auto operator<=>(DateTime, DateTime) = default;
};

// 1 January 0001 00:00:00.000 to 31 December 9999 23:59:59.999, the range the text covers.
inline constexpr DateTime kMinDateTime{-693'593 * kMsPerDay};
inline constexpr DateTime kMaxDateTime{2'958'466 * kMsPerDay - 1};

// t lies before now when it is earlier by at least one millisecond.
constexpr bool IsBefore(DateTime t, DateTime now) { return now.Ms - t.Ms >= 1; }

struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Empty when the parts name no real date and time of the years 1 to 9999.
std::optional<DateTime> EncodeDateTime(const DateTimeParts& parts);
// Values outside the range are taken at its nearest end.
DateTimeParts DecodeDateTime(DateTime t);
DateTime ClampDateTime(DateTime t);

// The date of one moment with the time of day of another (the editor's two pickers).
DateTime CombineDateAndTime(DateTime date, DateTime timeOfDay);

// The regional settings the texts are built from, as read from the locale (names are
// the GetLocaleInfo values). Defaults are those of a Russian system.
struct DateTimeLocale {
    std::wstring ShortDate = L"dd.MM.yyyy";  // LOCALE_SSHORTDATE: d, M and y pictures, 'quoted' literals
    std::wstring DateSeparator = L".";       // LOCALE_SDATE
    std::wstring TimeSeparator = L":";       // LOCALE_STIME
    bool Clock24 = true;                     // LOCALE_ITIME nonzero
    bool HourLeadingZero = false;            // LOCALE_ITLZERO nonzero
    bool DesignatorFirst = false;            // LOCALE_ITIMEMARKPOSN nonzero
    std::wstring Am, Pm;                     // LOCALE_S1159, LOCALE_S2359
    wchar_t DecimalSeparator = L',';         // LOCALE_SDECIMAL
    int TwoDigitYearMax = 2049;              // a year read with one or two digits falls in max-99..max
};

// The short date, then, unless the time is 00:00:00, a space and the time. Milliseconds
// are never written. A year that a two-digit year picture would not read back (outside
// the hundred years up to TwoDigitYearMax) is written with four digits.
std::wstring DateTimeToText(DateTime t, const DateTimeLocale& loc);

// Reads what DateTimeToText writes and the looser forms a person types: the three date
// numbers in the pattern's order, between the pattern's own literals or the date
// separator; then an optional time (hour, optional minutes and seconds, optional AM/PM
// before or after). Blanks around the parts are allowed; anything else left over fails.
// A time alone is taken on 30 December 1899. Empty when the text does not convert.
std::optional<DateTime> TextToDateTime(std::wstring_view text, const DateTimeLocale& loc);

// The editor's running clock: "hh:mm:ss" with the regional time separator, and "dd.mm.yy".
std::wstring ClockTimeText(DateTime now, const DateTimeLocale& loc);
std::wstring ClockDateText(DateTime now);

}  // namespace qb
