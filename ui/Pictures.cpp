/*
 * Draws and scrolls pictures. TImage keeps its picture in a memory DC that callers draw on, and
 * WM_PAINT copies it to the window; SetPictureSize replaces the bitmap, so earlier drawing is
 * lost. TScrollBox keeps one offset, pos_, and every scroll message ends in ScrollTo, which limits
 * the offset and moves the children. Call Reset again once children are added, shown or resized,
 * as the range set in Create knows none of them.
 */
#include "Pictures.h"

#include <windowsx.h>

#include <algorithm>

namespace qb::ui {

void TImage::Create(HWND parent, const wchar_t* className, const std::wstring& text, int x, int y, int width,
                    int height, bool visible, int id) {
    RegisterClassOnce(className, CS_DBLCLKS, nullptr);
    CreateWin(0, className, text, WS_CHILD | (visible ? WS_VISIBLE : 0), x, y, width, height, parent, id);
    SetPictureSize(width, height);
}

void TImage::SetPictureSize(int width, int height) {
    if (!dc_) {
        HDC screen = ::GetDC(nullptr);
        dc_.reset(::CreateCompatibleDC(screen));
        ::ReleaseDC(nullptr, screen);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the DC's original one goes
    // back in before the reset.
    if (oldBitmap_) ::SelectObject(dc_.get(), oldBitmap_);
    oldBitmap_ = nullptr;
    bitmap_.reset();
    // A zero side would make CreateCompatibleBitmap return a monochrome 1 by 1 bitmap, so each
    // side is at least 1.
    size_ = SIZE{std::max(width, 1), std::max(height, 1)};
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would be monochrome too.
    bitmap_.reset(::CreateCompatibleBitmap(screen, size_.cx, size_.cy));
    ::ReleaseDC(nullptr, screen);
    oldBitmap_ = ::SelectObject(dc_.get(), bitmap_.get());
    FillWhite();
}

void TImage::FillWhite() {
    RECT r{0, 0, size_.cx, size_.cy};
    ::FillRect(dc_.get(), &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    Invalidate();
}

LRESULT TImage::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased, because WM_PAINT fills the whole client area itself.
        return 1;
    case WM_PAINT: {
        PaintScope paint(hwnd_);
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ::FillRect(paint.Dc(), &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        if (dc_) ::BitBlt(paint.Dc(), 0, 0, size_.cx, size_.cy, dc_.get(), 0, 0, SRCCOPY);
        return 0;
    }
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a double click arrives as this message, so a double
    // click gives two clicks.
    case WM_LBUTTONDBLCLK:
        pressed_ = true;
        return 0;
    case WM_LBUTTONUP:
        if (pressed_ && OnClick) {
            // Cleared before the call, so a handler that runs its own message loop does not find
            // the press still pending.
            pressed_ = false;
            OnClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        pressed_ = false;
        return 0;
    }
    return Default(msg, wParam, lParam);
}

void TScrollBox::Create(HWND parent, const std::wstring& text, int x, int y, int width, int height, int id) {
    RegisterClassOnce(kClass, CS_DBLCLKS, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CreateWin(WS_EX_CLIENTEDGE, kClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL, x, y, width, height,
              parent, id);
    Reset();
}

int TScrollBox::ContentWidth() const {
    int widest = 0;
    for (HWND c = ::GetWindow(hwnd_, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // A hidden child does not widen the range.
        if (!::IsWindowVisible(c)) continue;
        RECT r;
        ::GetWindowRect(c, &r);
        widest = std::max(widest, static_cast<int>(r.right - r.left));
    }
    return widest;
}

void TScrollBox::Reset() {
    pos_ = 0;
    ScrollTo(0);
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range is inclusive and the bar stops at nMax - nPage + 1. With content 500 wide and a
    // client width of 300, nMax is 499 and the last position 200, the same limit ScrollTo uses.
    si.nMax = std::max(ContentWidth() - 1, 0);
    si.nPage = static_cast<UINT>(rc.right);
    si.nPos = 0;
    ::SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void TScrollBox::ScrollTo(int pos) {
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    const int limit = std::max(ContentWidth() - static_cast<int>(rc.right), 0);
    pos_ = std::clamp(pos, 0, limit);
    ::SetScrollPos(hwnd_, SB_HORZ, pos_, TRUE);
    // Children are placed absolutely, with the left edge at -pos_ and the top at 0, so any other
    // position they were given is lost.
    for (HWND c = ::GetWindow(hwnd_, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ::SetWindowPos(c, nullptr, -pos_, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TScrollBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_HSCROLL: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(hwnd_, SB_HORZ, &si);
        int pos = pos_;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: pos -= LineStep; break;
        case SB_LINERIGHT: pos += LineStep; break;
        case SB_PAGELEFT: pos -= rc.right; break;
        case SB_PAGERIGHT: pos += rc.right; break;
        case SB_LEFT: pos = 0; break;
        // Beyond the last valid position on purpose; ScrollTo clamps it.
        case SB_RIGHT: pos = ContentWidth(); break;
        case SB_THUMBTRACK:
        // The message itself carries only 16 bits of the position, while nTrackPos has all 32.
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        }
        ScrollTo(pos);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Turning the wheel away from the user gives a positive delta and scrolls left: 120 moves
        // by 32 at the default LineStep, -240 by 64 to the right.
        ScrollTo(pos_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * LineStep);
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb::ui
