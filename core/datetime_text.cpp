/*
 * Converts between a count of milliseconds from 30 December 1899, calendar fields and text in the
 * locale's form. Writing goes from DecodeDateTime through TokenizeDate to AppendDate and then adds
 * the time. Reading runs a Scanner through ScanDate and ScanTime, and EncodeDateTime then checks
 * the field ranges that these leave open. Both directions split the same short date pattern, so a
 * text should be read with the locale it was written with.
 */
#include "datetime_text.h"

#include <algorithm>
#include <vector>

namespace qb {

namespace {

// Subtracting this turns a 1970-based day into a DateTime day: 1 January 1970 is day 0 there and
// day 25,569 here.
constexpr int64_t kEpochFromCivil = -25'569;  // 30 December 1899, counted from 1 January 1970

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to land in the 400-year
    // era below.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The day of the year counted from 1 March as 0: 1 April gives (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970 the era is 4 and the day in it 135,080, so 584,388 + 135,080 - 719,468 =
    // 0.
    return era * 146'097 + doe - 719'468;
}

// The inverse of DaysFromCivil, using the same years that begin in March.
void CivilFromDays(int64_t z, DateTimeParts& p) {
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    // The leap days are taken out before dividing by 365. The last term keeps the final day of an
    // era in year 399 instead of a year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    p.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the next calendar year, so Month has to be set before this
    // line.
    p.Year = static_cast<int>(yoe + era * 400 + (p.Month <= 2));
}

// Rounds down where plain division rounds toward zero: one millisecond before day 0 belongs to day
// -1, not to day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, as it indexes the table; EncodeDateTime checks it before calling.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

void AppendNumber(std::wstring& out, int value, int minDigits) {
    std::wstring digits = std::to_wstring(value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), L'0');
    out += digits;
}

// One piece of the short date pattern: a run of one picture letter, or literal text.
struct Token {
    wchar_t Field = 0;  // 'd', 'M', 'y', 'g', or 0 for a literal
    int Count = 0;
    std::wstring Literal;
};

// The pattern dd.MM.yyyy gives five tokens: d twice, a literal dot, M twice, a literal dot, y four
// times. Neighbouring literal characters, quoted or not, join into one token, so a nonzero Field
// in the next token means that two fields touch.
std::vector<Token> TokenizeDate(std::wstring_view pattern) {
    std::vector<Token> out;
    const auto literal = [&out](wchar_t c) {
        if (out.empty() || out.back().Field != 0) out.push_back({});
        out.back().Literal += c;
    };
    for (size_t i = 0; i < pattern.size();) {
        const wchar_t c = pattern[i];
        if (c == L'd' || c == L'M' || c == L'y' || c == L'g') {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            out.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else if (c == L'\'') {
            // Inside quotes, picture letters are plain text and a doubled quote stands for one. A
            // quote left open runs to the end of the pattern.
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != L'\'') {
                    literal(pattern[i]);
                } else if (i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
                    literal(L'\'');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            literal(c);
            ++i;
        }
    }
    return out;
}

// Day and month names have no place in a text that must read back: the names of days
// are left out and months are written as numbers. Eras are left out. A two-digit year
// reads back into the hundred years up to loc.TwoDigitYearMax, so a year outside them is
// written in full where the reader can take four digits (not run into a following number).
void AppendDate(std::wstring& out, const DateTimeParts& p, const std::vector<Token>& tokens,
                const DateTimeLocale& loc) {
    // With a TwoDigitYearMax of 2049 the window is 1950 to 2049. Under dd.MM.yy the year 2049 is
    // written as 49 and 2050 in full.
    const bool inWindow = p.Year <= loc.TwoDigitYearMax && p.Year > loc.TwoDigitYearMax - 100;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool adjacent = i + 1 < tokens.size() && tokens[i + 1].Field != 0;
        if (t.Field == 0) out += t.Literal;
        if (t.Field == L'd' && t.Count <= 2) AppendNumber(out, p.Day, t.Count);
        if (t.Field == L'M') AppendNumber(out, p.Month, std::min(t.Count, 2));
        if (t.Field == L'y') {
            const bool shortYear = t.Count <= 2 && (inWindow || adjacent);
            // A full year is padded to four digits, so year 33 becomes 0033 and ScanDate does not
            // take it for a two-digit year.
            AppendNumber(out, shortYear ? p.Year % 100 : p.Year, shortYear ? t.Count : 4);
        }
    }
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Letter case folded for the Latin and Cyrillic letters designators are written in.
wchar_t Fold(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    if (c >= 0x0430 && c <= 0x044F) return static_cast<wchar_t>(c - 32);
    // These letters lie 80 codes above their capitals, not 32 as in the ranges above.
    if (c >= 0x0450 && c <= 0x045F) return static_cast<wchar_t>(c - 80);
    return c;
}

// Reads forward through a text it does not own, which must outlive it. A Take that fails leaves
// the position alone, so alternatives can be tried in turn; a Number that fails may already have
// moved it.
class Scanner {
public:
    explicit Scanner(std::wstring_view s) : s_(s) {}

    bool AtEnd() const { return p_ >= s_.size(); }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(s_[p_])) ++p_;
    }

    // Takes word when the text continues with it, in any letter case. An empty word is never taken.
    bool Take(std::wstring_view word) {
        // The position does not pass the end, so the subtraction cannot wrap around.
        if (word.empty() || s_.size() - p_ < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (Fold(s_[p_ + i]) != Fold(word[i])) return false;
        p_ += word.size();
        return true;
    }

    // Up to maxDigits decimal digits; a longer run of digits fails rather than overflow.
    bool Number(size_t maxDigits, int& value, int& digits) {
        value = 0;
        digits = 0;
        while (!AtEnd() && s_[p_] >= L'0' && s_[p_] <= L'9' && static_cast<size_t>(digits) < maxDigits) {
            // Nine digits fit in an int of 32 bits and a tenth might not.
            if (digits == 9) return false;
            value = value * 10 + (s_[p_++] - L'0');
            ++digits;
        }
        return digits > 0;
    }

private:
    std::wstring_view s_;
    size_t p_ = 0;
};

// Must be above nine, so that a tenth digit reaches the check in Number and fails. With nine, the
// loop would stop quietly and leave the rest of the digits for the next field.
constexpr size_t kAnyDigits = 10;

bool ScanDate(Scanner& sc, const DateTimeLocale& loc, DateTimeParts& p) {
    const std::vector<Token> tokens = TokenizeDate(loc.ShortDate);
    // -1 marks a field not read yet, so a pattern that lacks the day, month or year makes the scan
    // fail below.
    int day = -1, month = -1, year = -1, yearDigits = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        sc.SkipBlanks();
        if (t.Field == 0) {
            const std::wstring_view lit = Trim(t.Literal);
            // The locale's date separator is accepted in place of the pattern's own literal. A
            // literal of blanks alone asks for nothing, since blanks are skipped before each
            // token.
            if (!lit.empty() && !sc.Take(lit) && !sc.Take(Trim(loc.DateSeparator))) return false;
            continue;
        }
        if (t.Field == L'g' || (t.Field == L'd' && t.Count > 2)) continue;  // written as nothing
        // Numbers with nothing between them ("yyyyMMdd") are told apart by their widths.
        const bool adjacent = i + 1 < tokens.size() && tokens[i + 1].Field != 0;
        // Under yyyyMMdd the text 20240305 splits into 2024, 03 and 05: the year is held to four
        // digits and the month to two, while the last field has no neighbour and needs no limit.
        const size_t width = !adjacent ? kAnyDigits : t.Field == L'y' && t.Count > 2 ? 4 : 2;
        int value = 0, digits = 0;
        if (!sc.Number(width, value, digits)) return false;
        if (t.Field == L'd') day = value;
        if (t.Field == L'M') month = value;
        if (t.Field == L'y') year = value, yearDigits = digits;
    }
    if (day < 0 || month < 0 || year < 0) return false;
    if (yearDigits <= 2) {
        const int max = loc.TwoDigitYearMax;
        // With a maximum of 2049, 49 becomes 2049, while 50 becomes 2050, which is too late and
        // drops to 1950. Years typed with three or more digits are taken as they are.
        year += max / 100 * 100;
        if (year > max) year -= 100;
    }
    p.Year = year, p.Month = month, p.Day = day;
    return true;
}

// 0 before noon, 1 after, -1 when no designator follows.
int TakeDesignator(Scanner& sc, const DateTimeLocale& loc) {
    // AM and PM are accepted beside the locale's own words because DateTimeToText writes them when
    // the locale has none.
    if (sc.Take(loc.Am) || sc.Take(L"AM")) return 0;
    if (sc.Take(loc.Pm) || sc.Take(L"PM")) return 1;
    return -1;
}

// Reads a time that must run to the end of the text, with a designator before or after it. The
// fields of p are set only on success.
bool ScanTime(Scanner& sc, const DateTimeLocale& loc, bool needMinutes, DateTimeParts& p) {
    int designator = TakeDesignator(sc, loc);
    sc.SkipBlanks();
    int hour = 0, minute = 0, second = 0, digits = 0;
    if (!sc.Number(kAnyDigits, hour, digits)) return false;
    const bool hasMinutes = sc.Take(loc.TimeSeparator);
    if (hasMinutes) {
        if (!sc.Number(kAnyDigits, minute, digits)) return false;
        if (sc.Take(loc.TimeSeparator) && !sc.Number(kAnyDigits, second, digits)) return false;
    }
    // Without a date in front, a bare number such as 12 is too little to count as a time.
    if (needMinutes && !hasMinutes) return false;
    sc.SkipBlanks();
    if (designator < 0) designator = TakeDesignator(sc, loc);
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    if (designator >= 0) {
        if (hour < 1 || hour > 12) return false;
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15. Without a designator the hour is
        // left for EncodeDateTime to check.
        hour = hour % 12 + 12 * designator;
    }
    p.Hour = hour, p.Minute = minute, p.Second = second, p.Millisecond = 0;
    return true;
}

}  // namespace

std::optional<DateTime> EncodeDateTime(const DateTimeParts& p) {
    // The month is checked before the day, since DaysInMonth uses it as an index.
    if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12) return std::nullopt;
    if (p.Day < 1 || p.Day > DaysInMonth(p.Year, p.Month)) return std::nullopt;
    if (p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59 ||
        p.Millisecond < 0 || p.Millisecond > 999)
        return std::nullopt;
    // 31 December 1899 at 06:00 is day 1, which gives 86,400,000 + 21,600,000 = 108,000,000 ms.
    const int64_t days = DaysFromCivil(p.Year, p.Month, p.Day) - kEpochFromCivil;
    return DateTime{days * kMsPerDay + ((p.Hour * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond};
}

DateTime ClampDateTime(DateTime t) { return std::clamp(t, kMinDateTime, kMaxDateTime); }

DateTimeParts DecodeDateTime(DateTime t) {
    t = ClampDateTime(t);
    // Rounding down leaves a remainder from 0 to 86,399,999 even for dates before day 0, so the
    // time fields do not come out negative.
    const int64_t days = FloorDiv(t.Ms, kMsPerDay);
    int64_t ms = t.Ms - days * kMsPerDay;
    DateTimeParts p;
    CivilFromDays(days + kEpochFromCivil, p);
    p.Millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    p.Second = static_cast<int>(ms % 60);
    ms /= 60;
    p.Minute = static_cast<int>(ms % 60);
    p.Hour = static_cast<int>(ms / 60);
    return p;
}

DateTime CombineDateAndTime(DateTime date, DateTime timeOfDay) {
    const int64_t day = FloorDiv(date.Ms, kMsPerDay);
    // Takes the whole day from the first argument and the time within its day from the second. The
    // result is not clamped.
    return DateTime{day * kMsPerDay + (timeOfDay.Ms - FloorDiv(timeOfDay.Ms, kMsPerDay) * kMsPerDay)};
}

std::wstring DateTimeToText(DateTime t, const DateTimeLocale& loc) {
    const DateTimeParts p = DecodeDateTime(t);
    std::wstring out;
    AppendDate(out, p, TokenizeDate(loc.ShortDate), loc);
    // Midnight is written as the date alone, which TextToDateTime accepts without a time.
    // Milliseconds are not written and do not count here.
    if (p.Hour == 0 && p.Minute == 0 && p.Second == 0) return out;

    std::wstring time;
    int hour = p.Hour;
    std::wstring designator;
    if (!loc.Clock24) {
        // Without designators a 12-hour text could not tell morning from evening on reading.
        designator = p.Hour < 12 ? (loc.Am.empty() ? L"AM" : loc.Am) : (loc.Pm.empty() ? L"PM" : loc.Pm);
        // Hour 0 shows as 12 and hour 13 as 1; ScanTime reverses this with the designator.
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    AppendNumber(time, hour, loc.HourLeadingZero ? 2 : 1);
    time += loc.TimeSeparator;
    AppendNumber(time, p.Minute, 2);
    time += loc.TimeSeparator;
    AppendNumber(time, p.Second, 2);
    if (!loc.Clock24) time = loc.DesignatorFirst ? designator + L" " + time : time + L" " + designator;
    return out + L" " + time;
}

std::optional<DateTime> TextToDateTime(std::wstring_view text, const DateTimeLocale& loc) {
    DateTimeParts p;
    Scanner sc(text);
    sc.SkipBlanks();
    if (ScanDate(sc, loc, p)) {
        sc.SkipBlanks();
        // Once a date has been read, the rest must be a complete time. Otherwise the whole text is
        // refused and not tried as a time alone.
        if (sc.AtEnd() || ScanTime(sc, loc, false, p)) return EncodeDateTime(p);
        return std::nullopt;
    }
    DateTimeParts timeOnly;
    // A fresh scanner is needed because the failed date scan has moved the first one. Under
    // dd.MM.yyyy the text 14:30 loses its 14 to the day before the colon fails to match.
    Scanner tc(text);
    tc.SkipBlanks();
    if (ScanTime(tc, loc, true, timeOnly)) return EncodeDateTime(timeOnly);
    return std::nullopt;
}

// Shows 24 hours whatever loc.Clock24 says; the locale supplies just the separator.
std::wstring ClockTimeText(DateTime now, const DateTimeLocale& loc) {
    const DateTimeParts p = DecodeDateTime(now);
    std::wstring out;
    AppendNumber(out, p.Hour, 2);
    out += loc.TimeSeparator;
    AppendNumber(out, p.Minute, 2);
    out += loc.TimeSeparator;
    AppendNumber(out, p.Second, 2);
    return out;
}

std::wstring ClockDateText(DateTime now) {
    const DateTimeParts p = DecodeDateTime(now);
    std::wstring out;
    AppendNumber(out, p.Day, 2);
    out += L'.';
    AppendNumber(out, p.Month, 2);
    out += L'.';
    // The century is dropped and the rest padded, so 2005 shows as 05.
    AppendNumber(out, p.Year % 100, 2);
    return out;
}

}  // namespace qb
