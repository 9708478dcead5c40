// The main window's timers and its own messages, each id once. Ids that cross a process
// (the hook's and the tray's messages, the plug-ins' notice, the show request) live with
// their peers: quillbank.h, Options.h, PluginApi.h.
#pragma once
#include <windows.h>

namespace qb {

enum MainTimer : UINT_PTR {
    kTimer1 = 1,        // the clock, every 50 ms
    kSaveTimer = 2,     // writes the files a moment after the last change of a burst
    kTimerTabBar = 3,   // ends the tab bar's note after a tab went with its buttons
    kTimerBuild = 4,    // reads the shown tab's icons, then makes the other tabs' windows, in idle time
    kTimerReport = 5,   // retries a report that could not be shown
    kTimerHold = 21,    // watches a middle press held for the hold trigger
    kTimerTray = 22,    // tries the tray icon again after a refused add
};

constexpr UINT WM_REPORTMISSING = WM_APP + 1;
constexpr UINT WM_AFTERSHOW = WM_APP + 2;    // what a shown panel does once it is up
constexpr UINT kSettingsSaved = WM_APP + 0x40;  // a background write has ended

constexpr UINT kSaveDelayMs = 1500;

}  // namespace qb
