/*
 * Finds the DPI of a window or the screen and sizes window frames for it. The per-window functions
 * are looked up in user32 once, at first use, and kept; where they are absent or fail, the
 * screen's DPI or the plain AdjustWindowRectEx serves instead.
 */
#include "WindowDpi.h"

namespace qb::ui {

namespace {

template <class Fn>
Fn User32Proc(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Callers get a positive value even when the DC or its DPI cannot be had.
    return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(HWND window) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn getDpiForWindow = User32Proc<Fn>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

void AdjustWindowRectForDpi(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const Fn adjustForDpi = User32Proc<Fn>("AdjustWindowRectExForDpi");
    // FALSE means the window has no menu bar, so no height is added for one.
    if (adjustForDpi && adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
    ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

}  // namespace qb::ui
