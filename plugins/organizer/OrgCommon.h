// Helpers of the plug-in's three windows: fonts by pixel height, the clock, the regional
// settings, and message boxes that run a nested message loop.
#pragma once
#include <windows.h>

#include <string>

#include "datetime_text.h"

namespace qb::org {

constexpr const wchar_t* kPluginTitle = L"Будильник 1.0";

HFONT PxFont(const wchar_t* face, int pixels, bool bold = false);

DateTime Now();
DateTime FromSystemTime(const SYSTEMTIME& st);
SYSTEMTIME ToSystemTime(DateTime t);
DateTimeLocale ReadDateTimeLocale();

// While a nested message loop runs (a message box, the dial-up wait, a file dialog) the
// plug-in must not be torn down under it; StopPlugin waits for the last one to end.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;
    static bool Active();
};

// A message box owned by owner (or the host's application window), in a nested loop.
int Message(HWND owner, const std::wstring& text, UINT flags);

}  // namespace qb::org
