// Regional settings of the systems the tests stand in for, as GetLocaleInfo reports them.
#pragma once
#include "datetime_text.h"

namespace qb::test {

// dd.MM.yyyy with ".", H:mm:ss with ":", decimal comma.
inline DateTimeLocale Russian() { return DateTimeLocale{}; }

// M/d/yyyy with "/", h:mm:ss tt with AM/PM after the time, decimal point.
inline DateTimeLocale EnglishUs() {
    DateTimeLocale loc;
    loc.ShortDate = L"M/d/yyyy";
    loc.DateSeparator = L"/";
    loc.Clock24 = false;
    loc.Am = L"AM";
    loc.Pm = L"PM";
    loc.DecimalSeparator = L'.';
    return loc;
}

// yyyy-MM-dd, tt hh:mm:ss: the designator first and hours with a leading zero.
inline DateTimeLocale Korean() {
    DateTimeLocale loc;
    loc.ShortDate = L"yyyy-MM-dd";
    loc.DateSeparator = L"-";
    loc.Clock24 = false;
    loc.HourLeadingZero = true;
    loc.DesignatorFirst = true;
    loc.Am = L"오전";
    loc.Pm = L"오후";
    loc.DecimalSeparator = L'.';
    return loc;
}

// yyyy. MM. dd. with ". ": literal text after the last number.
inline DateTimeLocale Hungarian() {
    DateTimeLocale loc;
    loc.ShortDate = L"yyyy. MM. dd.";
    loc.DateSeparator = L". ";
    loc.HourLeadingZero = true;
    return loc;
}

// d.M.yy with "." for the time as well.
inline DateTimeLocale FinnishShortYear() {
    DateTimeLocale loc;
    loc.ShortDate = L"d.M.yy";
    loc.TimeSeparator = L".";
    return loc;
}

}  // namespace qb::test
