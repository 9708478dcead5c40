// The names and ids the panel shares with other processes and with second copies of
// itself. The options themselves are core's (panel_options.h).
#pragma once
#include <windows.h>

#include "panel_options.h"

namespace qb {

constexpr UINT WM_TRAYNOTIFY = 0x8502;
constexpr wchar_t kTitle[] = L"" QB_PRODUCT_NAME;  // from the build
constexpr wchar_t kInstanceMutex[] = L"{AD364186-02EF-48C6-B2C7-93F4CEC454AC}";
constexpr wchar_t kHotKeyAtomName[] = L"{311D2691-71C7-4681-9E6B-807733E8AF31}";
// A second copy's WM_HOTKEY: show the panel, never hide it. The real hotkey's id is an
// atom (0xC000 or above), so it never comes as this one.
constexpr WPARAM kShowRequestId = 1;

}  // namespace qb
