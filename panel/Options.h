// The panel's program-wide options and lists (defaults as without a settings file).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "mouse_trigger.h"

namespace qb {

constexpr UINT WM_TRAYNOTIFY = 0x8502;
constexpr wchar_t kTitle[] = L"" QB_PRODUCT_NAME;  // from the build
constexpr wchar_t kInstanceMutex[] = L"{AD364186-02EF-48C6-B2C7-93F4CEC454AC}";
constexpr wchar_t kHotKeyAtomName[] = L"{311D2691-71C7-4681-9E6B-807733E8AF31}";

struct Options {
    bool UseMouseHook = true;
    bool UseHotKey = true;
    UINT HotKeyCode = 145;
    UINT HotKeyModifiers = 0;
    bool ShowTrayIcon = true;
    bool KeepOnTop = true;
    int IconsPerRow = 7;
    int PanelOpacity = 255;
    TriggerOptions Trigger;  // what shows the panel from the mouse
    bool RestartRequested = false;
    ATOM HotKeyAtom = 0;
    std::vector<std::wstring> ExcludedPrograms;
};

}  // namespace qb
