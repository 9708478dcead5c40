// The DPI a window is shown at, and what the newer systems offer for it, bound at run
// time: Windows before 10 (1607) and older Wine lack the per-window functions, and then
// the whole desktop has the one DPI of the screen.
#pragma once
#include <windows.h>

#include "dpi.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace qb::ui {

// The DPI of the monitor the window is on (the screen's where the system cannot tell).
int WindowDpi(HWND window);
// The screen's DPI, for what is made before its window exists.
int ScreenDpi();
// AdjustWindowRectEx for a given DPI; the plain one where the system has no other.
void AdjustWindowRectForDpi(RECT& r, DWORD style, DWORD exStyle, int dpi);
// The new DPI of a WM_DPICHANGED message.
inline int DpiOfChange(WPARAM wParam) { return static_cast<int>(HIWORD(wParam)); }

}  // namespace qb::ui
