// "qborganizer.dat": five lines per alarm in list order (date-time text, activation,
// program, comma text, armed), CR LF, no header; code page 1251, or UTF-8 with a
// byte-order mark when a text needs more (file_text.h).
#pragma once
#include <string>
#include <string_view>

#include "alarm_list.h"
#include "datetime_text.h"
#include "file_text.h"

namespace qb {

inline constexpr const wchar_t* kAlarmFileName = L"qborganizer.dat";

// The file beside the host program: its path up to and including the last '\' or '/'.
std::wstring AlarmFilePath(std::wstring_view hostExePath);

// The conversion errors that stop loading, with the offending line in place of %s.
std::wstring InvalidDateTimeMessage(std::wstring_view line);
std::wstring InvalidIntegerMessage(std::wstring_view line);
std::wstring InvalidBooleanMessage(std::wstring_view line);

struct AlarmFileLoad {
    int RefusedPast = 0;  // alarms saved armed whose time had passed: one kPastAlarmMessage each
    std::wstring Error;   // the conversion message that stopped loading; empty when all was read
    // The bytes from the alarm that did not convert on, unread. SaveAlarmFile writes them
    // back after the list, so closing the window does not wipe what a damaged line hid.
    std::string Unread;
    FileCoding UnreadCoding = FileCoding::Cp1251;  // the coding of the file they came from
};

// Appends the file's alarms to list. An alarm saved armed is armed again unless its time
// is before now. Lines end at CR LF, CR or LF; lines missing at the end read as empty;
// nothing but line ends after the last alarm is the end of the file. Any bytes are safe.
AlarmFileLoad LoadAlarmFile(std::string_view bytes, const DateTimeLocale& loc, DateTime now, TOrganizerList& list);

// The file's bytes for list, followed by what an earlier load left unread. Program and
// text are written as FileLine makes them. The unread bytes are kept as they were when
// the file keeps their coding, and converted with it when it changes.
std::string SaveAlarmFile(const TOrganizerList& list, const DateTimeLocale& loc, std::string_view unread = {},
                          FileCoding unreadCoding = FileCoding::Cp1251);

}  // namespace qb
