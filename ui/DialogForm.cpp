#include "DialogForm.h"

#include "placement.h"

namespace qb::ui {

namespace {

struct ThreadWindows {
    HWND except;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOther(HWND w, LPARAM lp) {
    auto* t = reinterpret_cast<ThreadWindows*>(lp);
    if (w != t->except && ::IsWindowVisible(w) && ::IsWindowEnabled(w)) {
        ::EnableWindow(w, FALSE);
        t->disabled.push_back(w);
    }
    return TRUE;
}

void DrawCloseGlyph(HDC dc, const RECT& r) {
    UniquePen pen(::CreatePen(PS_SOLID, 1, RGB(110, 110, 120)));
    SelectedObject usePen(dc, pen.get());
    ::MoveToEx(dc, r.left + 1, r.top + 1, nullptr);
    ::LineTo(dc, r.right - 1, r.bottom - 1);
    ::MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
    ::LineTo(dc, r.left, r.bottom - 1);
}

}  // namespace

void TDialogForm::CreateForm(HWND owner, const wchar_t* className, const std::wstring& title, int clientWidth,
                             int clientHeight, const DialogFrame& frame) {
    RegisterClassOnce(className, CS_DBLCLKS, nullptr);
    clientHeight_ = clientHeight;
    const DWORD exStyle = WS_EX_TOPMOST | (frame.modeless ? WS_EX_CONTROLPARENT : 0);
    RECT r{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&r, WS_POPUP, FALSE, exStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateWin(exStyle, className, frame.windowText ? frame.windowText : title, WS_POPUP | WS_CLIPCHILDREN, x, y,
              w, h, owner);
    tips_.Create(hwnd_);

    const bool shaded = frame.strip == DialogFrame::Strip::Shaded;
    TLabel3D::Style caption;
    caption.greyed = true;
    caption.font = GetFont(L"Verdana", 7, false, true);
    Panel2.Create(hwnd_, L"TPanel", L"Panel2", 0, 0, clientWidth, kStripHeight, TMyPanel::Frame::None, kTop);
    TLabel3D::Style strip;
    if (shaded) {
        strip = caption;
        strip.gradient = true;
        strip.from = kShadedStripTop;
        strip.to = kTop;
    } else {
        strip.picture = [](HDC, const RECT&) {};  // plain white: the picture is the handle
    }
    Time.Create(Panel2.Handle(), shaded ? title : L"Time", 0, 0, clientWidth, kStripHeight, strip, kIdTime);
    ::SetWindowLongW(Time.Handle(), GWL_STYLE, ::GetWindowLongW(Time.Handle(), GWL_STYLE) | WS_CLIPCHILDREN);
    Time.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) { drag_.OnMouse(hwnd_, Time.Handle(), msg, pt, keys); };

    if (!shaded) {
        lblTitle.Create(Time.Handle(), title, 6, 1, clientWidth - 30, kStripHeight - 2, caption, kIdTitle);
        // The title is part of the handle: its presses drag too.
        lblTitle.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) {
            ::MapWindowPoints(lblTitle.Handle(), Time.Handle(), &pt, 1);
            drag_.OnMouse(hwnd_, Time.Handle(), msg, pt, keys);
        };
    }

    TLabel3D::Style glyph;
    glyph.handCursor = true;
    if (shaded) {
        glyph.from = RGB(255, 248, 220);
        glyph.border = true;
        glyph.picture = [](HDC, const RECT&) {};  // the hint is its text; nothing to write in it
    } else {
        glyph.picture = DrawCloseGlyph;
    }
    const int glyphSize = shaded ? 9 : 8;
    bHide.Create(Time.Handle(), L"Свернуть", clientWidth - 12, 3, glyphSize, glyphSize, glyph, kIdHide);
    bHide.OnClick = [this] { bHideClick(); };
    tips_.Add(bHide.Handle());
}

COLORREF TDialogForm::BackgroundAt(int y) const { return GradientColorAt(kTop, kBottom, y, clientHeight_); }

void TDialogForm::SetOpacity(int alpha) { ui::SetOpacity(hwnd_, alpha); }

bool TDialogForm::ShowModal() {
    if (inModal_) return false;
    inModal_ = true;
    result_ = 0;
    HWND previous = ::GetForegroundWindow();
    ThreadWindows others{hwnd_, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&others));
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    if (HWND first = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE)) ::SetFocus(first);
    MSG m;
    while (result_ == 0) {
        const BOOL got = ::GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) ::PostQuitMessage(static_cast<int>(m.wParam));
            result_ = 2;
            break;
        }
        if (!::IsDialogMessageW(hwnd_, &m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    // Enabled again before this one hides, so the activation goes back to them.
    for (auto it = others.disabled.rbegin(); it != others.disabled.rend(); ++it)
        if (::IsWindow(*it)) ::EnableWindow(*it, TRUE);
    ::ShowWindow(hwnd_, SW_HIDE);
    if (previous && previous != hwnd_ && ::IsWindow(previous) && ::IsWindowVisible(previous))
        ::SetForegroundWindow(previous);
    inModal_ = false;
    return result_ == 1;
}

void TDialogForm::CloseModal(bool saved) {
    if (inModal_ && result_ == 0) result_ = saved ? 1 : 2;
    // Wakes the modal loop when the request came from a sent message.
    ::PostMessageW(hwnd_, WM_NULL, 0, 0);
}

LRESULT TDialogForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        FillGradient(reinterpret_cast<HDC>(wParam), rc, kTop, kBottom, true);
        return 1;
    }
    case WM_WINDOWPOSCHANGING:
        SnapMoveToWorkArea(hwnd_, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) drag_.Cancel();  // a hidden window drags nothing on
        break;
    case WM_DPICHANGED:
        scaler_.Change(hwnd_, DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        bHideClick();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {  // Esc, through the dialog keys
            bHideClick();
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // Read-only and disabled edits keep a plain window colour, not the form's.
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb::ui
