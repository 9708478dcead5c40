/*
 * Builds the fonts, clock values, regional formats and message boxes that the plug-in's windows
 * share. Time moves between SYSTEMTIME and DateTime through broken-down parts, and the current
 * time is local, not UTC. A counter of running nested loops ties message boxes to stopping: when
 * it returns to zero, a stop that was put off is resumed.
 */
#include "OrgCommon.h"

#include <map>
#include <tuple>

#include "MessageBoxes.h"
#include "Owned.h"
#include "Plugin.h"
#include "WindowDpi.h"

namespace qb::org {

namespace {
int g_nested = 0;
}

HFONT PxFont(const wchar_t* face, int pixels, bool bold) {
    // The map owns the fonts, so a caller must not delete the handle it gets; later calls with the
    // same face, height and weight return that same handle.
    static std::map<std::tuple<std::wstring, int, bool>, UniqueFont> fonts;
    const auto key = std::make_tuple(std::wstring(face), pixels, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    // Pixels at 96 DPI, made at the screen's DPI like every other font of the windows.
    HFONT f = ::CreateFontW(-Scale(pixels, ui::ScreenDpi()), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    fonts.emplace(key, UniqueFont(f));
    return f;
}

DateTime FromSystemTime(const SYSTEMTIME& st) {
    DateTimeParts p;
    p.Year = st.wYear, p.Month = st.wMonth, p.Day = st.wDay;
    p.Hour = st.wHour, p.Minute = st.wMinute, p.Second = st.wSecond, p.Millisecond = st.wMilliseconds;
    // Parts that form no valid date give a default DateTime instead of an error.
    return EncodeDateTime(p).value_or(DateTime{});
}

SYSTEMTIME ToSystemTime(DateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(p.Year), st.wMonth = static_cast<WORD>(p.Month), st.wDay = static_cast<WORD>(p.Day);
    st.wHour = static_cast<WORD>(p.Hour), st.wMinute = static_cast<WORD>(p.Minute);
    st.wSecond = static_cast<WORD>(p.Second), st.wMilliseconds = static_cast<WORD>(p.Millisecond);
    // Day of the week: 30 December 1899 was a Saturday.
    const int64_t days = t.Ms >= 0 ? t.Ms / kMsPerDay : -((-t.Ms + kMsPerDay - 1) / kMsPerDay);
    // Days are rounded down, so one millisecond before day 0 is day -1: (-1 + 7 + 6) % 7 = 5,
    // Friday. The added 7 keeps a negative remainder from giving a negative weekday.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 6) % 7);
    return st;
}

DateTime Now() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return FromSystemTime(st);
}

namespace {
std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
    wchar_t buf[100] = {};
    const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 100);
    // The returned length counts the closing null: 0 is a failure and 1 an empty value, and both
    // take the fallback.
    return n > 1 ? std::wstring(buf) : std::wstring(fallback);
}
}  // namespace

DateTimeLocale ReadDateTimeLocale() {
    DateTimeLocale loc;
    loc.ShortDate = LocaleText(LOCALE_SSHORTDATE, L"dd.MM.yyyy");
    loc.DateSeparator = LocaleText(LOCALE_SDATE, L".");
    loc.TimeSeparator = LocaleText(LOCALE_STIME, L":");
    loc.Clock24 = LocaleText(LOCALE_ITIME, L"1") != L"0";
    loc.HourLeadingZero = LocaleText(LOCALE_ITLZERO, L"0") != L"0";
    loc.DesignatorFirst = LocaleText(LOCALE_ITIMEMARKPOSN, L"0") != L"0";
    loc.Am = LocaleText(LOCALE_S1159, L"");
    loc.Pm = LocaleText(LOCALE_S2359, L"");
    const std::wstring dec = LocaleText(LOCALE_SDECIMAL, L",");
    loc.DecimalSeparator = dec.empty() ? L',' : dec[0];
    DWORD max = 0;
    if (::GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                           &max) &&
        max >= 99 && max <= 9999)
        loc.TwoDigitYearMax = static_cast<int>(max);
    return loc;
}

NestedLoop::NestedLoop() { ++g_nested; }
NestedLoop::~NestedLoop() {
    // With two loops open, the inner one's end leaves 1 and resumes nothing.
    if (--g_nested == 0) ResumePendingStop();
}
bool NestedLoop::Active() { return g_nested > 0; }

int Message(HWND owner, const std::wstring& text, UINT flags) {
    NestedLoop nested;
    if (!owner || !::IsWindowVisible(owner)) owner = AppWindow();
    return ShowMessageBox(owner, text, flags | MB_TOPMOST);
}

}  // namespace qb::org
