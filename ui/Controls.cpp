/*
 * Provides hand-drawn controls (a flat icon button, a panel and a label) along with tooltips,
 * gradient fills and window opacity. Each control registers its class, creates its window and then
 * does its work in HandleMessage, which paints from stored fields and reports input through
 * optional callbacks such as OnClick. A button takes its background from its parent through
 * WM_CTLCOLORBTN, which a panel answers with its brush, and a panel passes its children's
 * notifications on to the top-level window. Tooltips pairs the system tip window with a hidden
 * text source that is asked for the text when a tip is about to show.
 */
#include "Controls.h"

#include <commctrl.h>
#include <oleacc.h>
#include <windowsx.h>

#include "WindowText.h"
#include "drag_arrange.h"

namespace qb::ui {

// A message-only window that answers the tips' TTN_GETDISPINFO: the control's own text
// when it was given one, else its window text as it is now.
class Tooltips::TextSource : public Window {
public:
    static constexpr const wchar_t* kClass = L"TTipTextSource";
    void Create() {
        RegisterClassOnce(kClass, 0, nullptr);
        CreateWin(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE);
    }
    // Holds only the controls given a text of their own; a control missing here shows its window
    // text.
    std::map<HWND, std::wstring> Texts;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Makes the tip send the wide form of its notifications, the only one handled below.
        if (msg == WM_NOTIFYFORMAT) return NFR_UNICODE;
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // Tools are added with TTF_IDISHWND, so the notification's id is the control's window
            // handle.
            HWND control = reinterpret_cast<HWND>(info->hdr.idFrom);
            const auto own = Texts.find(control);
            if (own != Texts.end()) {
                shown_ = own->second;
            } else {
                shown_ = WindowText(control);
            }
            // The tip receives a pointer, not a copy, so the text lives in a member that outlasts
            // this call; a local string would be gone before the tip draws it.
            info->lpszText = shown_.data();  // read by the tip before the next question
            info->szText[0] = L'\0';
            info->hinst = nullptr;
            return 0;
        }
        return Default(msg, wParam, lParam);
    }

private:
    std::wstring shown_;
};

// Defined here rather than where the class is declared, because destroying source_ needs the full
// TextSource type.
Tooltips::Tooltips() = default;
Tooltips::~Tooltips() = default;

// Must run before Add, Remove and SetText, which do nothing until both windows exist. TTS_NOPREFIX
// keeps an ampersand in a text visible, and TTS_ALWAYSTIP shows tips even when the owner is
// inactive.
void Tooltips::Create(HWND owner) {
    source_ = std::make_unique<TextSource>();
    source_->Create();
    tip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 Instance(), nullptr));
}

void Tooltips::Add(HWND control) {
    if (!tip_ || !source_) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // Our own windows hand their mouse messages over; others are subclassed by the tip.
    Window* own = Window::FromHandle(control);
    ti.uFlags = TTF_IDISHWND | (own ? 0 : TTF_SUBCLASS);
    // Naming the source as the tool's owner sends the text requests to it and not to the control's
    // parent.
    ti.hwnd = source_->Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    // Stores no text in the tip, so a later change of the window text shows up without another
    // call.
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (own) own->RelayMouseTo(tip_.get());
}

// Undoes Add and also forgets the control's own text, so adding it again goes back to the window
// text.
void Tooltips::Remove(HWND control) {
    if (!tip_ || !source_) return;
    source_->Texts.erase(control);
    if (Window* own = Window::FromHandle(control)) own->RelayMouseTo(nullptr);
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // The tip identifies a tool by owner and id together, so both must match what Add passed.
    ti.hwnd = source_->Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ::SendMessageW(tip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Tooltips::SetText(HWND control, const std::wstring& text) {
    if (!tip_ || !source_) return;
    // A control known by its window text until now becomes a tool of its own text.
    const bool known = source_->Texts.count(control) > 0;
    // Remove erases the entry in Texts, so it has to come before the new text is stored.
    if (!known) Remove(control);
    source_->Texts[control] = text;
    if (!known) Add(control);
    ::SendMessageW(tip_.get(), TTM_UPDATE, 0, 0);
}

// Vertex 0 is the top-left corner with the first colour, vertex 1 the bottom-right with the
// second.
void FillGradient(HDC dc, const RECT& r, COLORREF from, COLORREF to, bool vertical) {
    TRIVERTEX v[2] = {};
    v[0].x = r.left;
    v[0].y = r.top;
    // Vertex colours are 16 bits per channel, so the 8-bit value goes into the high byte: 255
    // becomes 65280.
    v[0].Red = static_cast<COLOR16>(GetRValue(from) << 8);
    v[0].Green = static_cast<COLOR16>(GetGValue(from) << 8);
    v[0].Blue = static_cast<COLOR16>(GetBValue(from) << 8);
    v[1].x = r.right;
    v[1].y = r.bottom;
    v[1].Red = static_cast<COLOR16>(GetRValue(to) << 8);
    v[1].Green = static_cast<COLOR16>(GetGValue(to) << 8);
    v[1].Blue = static_cast<COLOR16>(GetBValue(to) << 8);
    GRADIENT_RECT g{0, 1};
    ::GradientFill(dc, v, 2, &g, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Gives the colour at one position of such a gradient. An empty length yields the first colour,
// which also avoids dividing by zero, and positions outside the range are clamped to its ends.
COLORREF GradientColorAt(COLORREF from, COLORREF to, int at, int length) {
    if (length <= 0) return from;
    at = at < 0 ? 0 : (at > length ? length : at);
    // Multiplies before dividing so that integer division keeps the fraction: from 0 to 200 at 25
    // of 100 gives 5000 / 100 = 50, while 25 / 100 alone would be 0.
    auto mix = [at, length](int a, int b) { return a + (b - a) * at / length; };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}

// Takes alpha from 0 (invisible) to 255 (opaque). At 255 the layered style is removed altogether
// instead of being set to full opacity.
void SetOpacity(HWND window, int alpha) {
    if (!window) return;
    const LONG ex = ::GetWindowLongW(window, GWL_EXSTYLE);
    if (alpha != 255) {
        // The style must be present before the attributes are set, since
        // SetLayeredWindowAttributes fails on a window without it.
        if (!(ex & WS_EX_LAYERED)) ::SetWindowLongW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        // Without the layer the window must paint itself again.
        ::SetWindowLongW(window, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
        ::RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// ---- TMySpeedButton

void TMySpeedButton::Create(HWND parent, int tag, int size, const std::wstring& hint, POINT at) {
    // With CS_DBLCLKS the second press of a quick pair arrives as a double-click message, which
    // HandleMessage treats as another press, so two fast clicks act twice.
    RegisterClassOnce(kClass, CS_DBLCLKS, nullptr);
    // The hint becomes the window text, which serves both as the tooltip and as the name given to
    // screen readers.
    CreateWin(0, kClass, hint, WS_CHILD | WS_VISIBLE, at.x, at.y, size, size, parent, tag);
}

// Keeps the bare handle without copying it, so the icon must stay valid while the button shows it.
void TMySpeedButton::SetIcon(HICON icon) {
    icon_ = icon;
    Invalidate();
}

// Draws from the back to the front: background, hover or pressed edge, icon, focus rectangle. The
// whole client area is filled, which is why WM_ERASEBKGND has nothing to do.
void TMySpeedButton::Paint(HDC dc) {
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    HWND parent = ::GetParent(hwnd_);
    // Flat: the page's colour until the mouse is over it.
    HBRUSH bg = reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(hwnd_)));
    ::FillRect(dc, &rc, bg ? bg : static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (hot_ || pressed_) ::DrawEdge(dc, &rc, pressed_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    if (icon_) {
        ICONINFO ii{};
        // Used if the icon's real size cannot be read.
        int w = 32, h = 32;
        if (::GetIconInfo(icon_, &ii)) {
            BITMAP bm{};
            if (::GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm)) {
                w = bm.bmWidth;
                // An icon without a colour bitmap stacks its two masks in one bitmap of double
                // height, so a mask of 32 by 64 means an icon 32 high.
                h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            // GetIconInfo creates new bitmaps for each call; without these deletions every repaint
            // would leak GDI objects.
            if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
            if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
        }
        // An icon the system had only in a smaller size fills the place of the wanted one.
        if (w < IconSide && h < IconSide) w = h = IconSide;
        // Centres the icon and moves it one pixel right and down while pressed: a 36-pixel button
        // with a 32-pixel icon draws at 2, or at 3 when pressed.
        const int off = pressed_ ? 1 : 0;
        ::DrawIconEx(dc, (rc.right - w) / 2 + off, (rc.bottom - h) / 2 + off, icon_, w, h, 0, nullptr, DI_NORMAL);
    }
    // The keyboard's place, unless the panel was called by the mouse and no key was pressed since.
    if (::GetFocus() == hwnd_ && !hideFocus_) {
        RECT focus = rc;
        ::InflateRect(&focus, -1, -1);  // clear of the icon, inside the hover frame
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::DrawFocusRect(dc, &focus);
    }
}

LRESULT TMySpeedButton::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PaintScope paint(hwnd_);
        Paint(paint.Dc());
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case BM_GETIMAGE:
        // As a push button answers: automation tools can read what the button shows.
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(icon_) : 0;
    case WM_MOUSEMOVE:
        // Leave tracking ends once WM_MOUSELEAVE has been sent, so it is requested anew on each
        // entry and not on every move.
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            ::TrackMouseEvent(&tme);
            Invalidate();
        }
        // A press becomes a drag only after the pointer has moved far enough by the system's drag
        // thresholds, so a slightly shaky click stays a click.
        if (pressed_ && OnDragStart && (wParam & MK_LBUTTON) &&
            IsDragMove(GET_X_LPARAM(lParam) - pressAt_.x, GET_Y_LPARAM(lParam) - pressAt_.y,
                       ::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG))) {
            POINT from = pressAt_;
            ::ClientToScreen(hwnd_, &from);
            // Cleared before the callback so that the button release ending the drag does not also
            // count as a click.
            pressed_ = false;
            Invalidate();
            // If no drag was started, the capture taken at the press is given back, provided this
            // button still holds it.
            if (!OnDragStart(from) && ::GetCapture() == hwnd_) ::ReleaseCapture();
        }
        return 0;
    case WM_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        return 0;
    case WM_UPDATEUISTATE:
        // Kept here too: the focus drawing must not depend on how far the system keeps it.
        if (HIWORD(wParam) & UISF_HIDEFOCUS) {
            // UIS_INITIALIZE matches neither test and leaves the flag as it was.
            if (LOWORD(wParam) == UIS_SET) hideFocus_ = true;
            if (LOWORD(wParam) == UIS_CLEAR) hideFocus_ = false;
            Invalidate();
        }
        return Default(msg, wParam, lParam);
    case WM_QUERYUISTATE:
        // The system's answer is kept except for the focus bit, which is replaced by this button's
        // own flag.
        return (Default(msg, wParam, lParam) & ~UISF_HIDEFOCUS) | (hideFocus_ ? UISF_HIDEFOCUS : 0);
    case WM_GETDLGCODE:
        // DLGC_WANTARROWS brings the arrow keys to this window as key messages instead of letting
        // the dialog code move the focus.
        return DLGC_BUTTON | DLGC_WANTARROWS;
    case WM_GETOBJECT: {
        // A push button named by its hint.
        auto info = std::make_shared<AccessibleInfo>();
        info->Role = ROLE_SYSTEM_PUSHBUTTON;
        info->State = STATE_SYSTEM_FOCUSABLE;
        info->DefaultAction = L"Нажать";
        HWND self = hwnd_;
        // A DoDefault must be set, or accDoDefaultAction refuses the request; the posted message
        // itself is answered below the switch.
        info->DoDefault = [self](long) { ::SendMessageW(self, BM_CLICK, 0, 0); };
        if (const LRESULT r = AnswerGetObject(hwnd_, wParam, lParam, info)) return r;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The capture that follows makes the release arrive here even when the mouse is let go
        // outside the button.
        pressed_ = true;
        pressAt_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::SetCapture(hwnd_);
        Invalidate();
        return 0;
    case WM_LBUTTONUP: {
        const bool was = pressed_;
        // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once; the old value is
        // kept in was for the click test.
        pressed_ = false;
        ::ReleaseCapture();
        Invalidate();
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Releasing outside the button cancels the click.
        if (was && ::PtInRect(&rc, pt) && OnClick) OnClick();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture, so no release will come and the press is abandoned.
        if (pressed_) {
            pressed_ = false;
            Invalidate();
        }
        return 0;
    case WM_RBUTTONUP: {
        // The page shows the button menu for the button under the cursor.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hwnd_, &pt);
        ::SendMessageW(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case BM_CLICK:
        if (OnClick) OnClick();
        return 0;
    }
    if (msg == AccessibleDefaultMessage()) {
        // Asked by a reader: the same as a click.
        if (OnClick) OnClick();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

// ---- TMyPanel

void TMyPanel::Create(HWND parent, const wchar_t* className, const std::wstring& text, int x, int y, int w, int h,
                      Frame frame, COLORREF color, bool visible) {
    RegisterClassOnce(className, CS_DBLCLKS, nullptr);
    frame_ = frame;
    color_ = color;
    // Made before the window, because creating a visible window can already ask for the
    // background.
    brush_.reset(::CreateSolidBrush(color));
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    CreateWin(0, className, text, style, x, y, w, h, parent);
}

void TMyPanel::SetColor(COLORREF color) {
    color_ = color;
    // Replaces the brush used both for erasing and for answering the children's colour requests,
    // so the two stay the same.
    brush_.reset(::CreateSolidBrush(color));
    Invalidate();
}

LRESULT TMyPanel::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::FillRect(dc, &rc, static_cast<HBRUSH>(brush_.get()));
        if (frame_ == Frame::Single) {
            ::FrameRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        } else if (frame_ == Frame::Bevel) {
            ::DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
            ::InflateRect(&rc, -1, -1);
            ::DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
        }
        return 1;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font);
    case WM_SETFONT:
        // Only the handle is stored, so the font must outlive its use here. Without one, the
        // caption is drawn in the default GUI font.
        Font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) Invalidate();
        return 0;
    case WM_PAINT: {
        PaintScope paint(hwnd_);
        HDC dc = paint.Dc();
        if (ShowCaption) {
            RECT rc;
            ::GetClientRect(hwnd_, &rc);
            ::SetBkMode(dc, TRANSPARENT);
            SelectedObject font(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
            const std::wstring t = Text();
            ::DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The default handler stores the new text first; the repaint then reads it back through
        // Text().
        const LRESULT r = Default(msg, wParam, lParam);
        if (ShowCaption) Invalidate();
        return r;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Children painted with this brush blend into the panel; TMySpeedButton's Paint asks for
        // it this way.
        return reinterpret_cast<LRESULT>(brush_.get());
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_CAPTURECHANGED:
        // The point is in client coordinates for the mouse messages. For WM_CAPTURECHANGED lParam
        // holds a window handle, so a handler must ignore the point.
        if (OnMouse) OnMouse(msg, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        if (msg == WM_CAPTURECHANGED) break;
        if (msg == WM_RBUTTONUP) break;  // the default turns it into WM_CONTEXTMENU
        return 0;
    case WM_LBUTTONDBLCLK:
        if (OnDoubleClick) OnDoubleClick();
        return 0;
    case WM_CONTEXTMENU:
        if (OnContextMenu) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The keyboard's menu key sends -1, -1 in place of a position, and the cursor's
            // position is used then.
            if (pt.x == -1 && pt.y == -1) ::GetCursorPos(&pt);
            // wParam names the window that was clicked, which may be a child whose message came up
            // through default handling.
            OnContextMenu(pt, reinterpret_cast<HWND>(wParam));
            return 0;
        }
        break;
    case WM_GETOBJECT:
        // Without an Accessible info the answer is 0, and the default handler describes the panel.
        if (const LRESULT r = AnswerGetObject(hwnd_, wParam, lParam, Accessible)) return r;
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
        // Children's notifications go to the form.
        return ::SendMessageW(::GetAncestor(hwnd_, GA_ROOT), msg, wParam, lParam);
    }
    if (RunAccessibleDefault(msg, wParam, Accessible.get())) return 0;
    return Default(msg, wParam, lParam);
}

// ---- TLabel3D

void TLabel3D::Create(HWND parent, const std::wstring& text, int x, int y, int w, int h, const Style& style, int id) {
    RegisterClassOnce(kClass, CS_DBLCLKS, nullptr);
    // Set before the window is created, so the first paint finds the wanted look.
    style_ = style;
    CreateWin(0, kClass, text, WS_CHILD | WS_VISIBLE, x, y, w, h, parent, id);
}

LRESULT TLabel3D::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole area itself, so erasing first would only cause flicker.
        return 1;
    case WM_PAINT: {
        PaintScope paint(hwnd_);
        HDC dc = paint.Dc();
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        if (style_.gradient) {
            FillGradient(dc, rc, style_.from, style_.to, style_.vertical);
        } else {
            const UniqueBrush b(::CreateSolidBrush(style_.from));
            ::FillRect(dc, &rc, b.get());
        }
        // The picture covers the background and the border goes on top of it. A label with a
        // picture does not draw its text, though the text still names it to screen readers.
        if (style_.picture) style_.picture(dc, rc);
        if (style_.border) ::FrameRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        const std::wstring t = Text();
        if (!t.empty() && !style_.picture) {
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, style_.link ? RGB(0, 0, 255) : style_.greyed ? RGB(128, 128, 128) : style_.textColor);
            SelectedObject font(dc, style_.font ? style_.font : ::GetStockObject(DEFAULT_GUI_FONT));
            ::DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc,
                        (style_.centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT r = Default(msg, wParam, lParam);
        ::InvalidateRect(hwnd_, nullptr, FALSE);
        return r;
    }
    // As a static control answers, so a form can give all its controls the fonts of a new DPI.
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(style_.font);
    case WM_SETFONT:
        style_.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) Invalidate();
        return 0;
    case WM_SETCURSOR:
        if (style_.handCursor || style_.link) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            // TRUE ends the cursor handling; falling through would let the default set the class
            // cursor again.
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_CAPTURECHANGED:
        if (OnMouse) OnMouse(msg, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        if (msg == WM_CAPTURECHANGED) break;
        // OnMouse has already seen the release by now; OnClick follows only if the point is inside
        // the label.
        if (msg == WM_LBUTTONUP && OnClick) {
            RECT rc;
            ::GetClientRect(hwnd_, &rc);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (::PtInRect(&rc, pt)) OnClick();
        }
        return 0;
    case BM_CLICK:
        if (OnClick) OnClick();
        return 0;
    case WM_CONTEXTMENU:
        if (OnContextMenu) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pt.x == -1 && pt.y == -1) ::GetCursorPos(&pt);
            OnContextMenu(pt);
            return 0;
        }
        break;
    case WM_GETOBJECT: {
        // What acts on a click is a link or a button (the hot spots); the rest is text or picture.
        auto info = std::make_shared<AccessibleInfo>();
        // The order decides the role: a link stays a link whether or not it has OnClick, and only
        // labels with neither are split into picture and plain text.
        if (style_.link) {
            info->Role = ROLE_SYSTEM_LINK;
            info->State = STATE_SYSTEM_LINKED;
        } else if (OnClick) {
            info->Role = ROLE_SYSTEM_PUSHBUTTON;
        } else {
            info->Role = style_.picture ? ROLE_SYSTEM_GRAPHIC : ROLE_SYSTEM_STATICTEXT;
            info->State = STATE_SYSTEM_READONLY;
        }
        // Labels without OnClick offer no default action, so a reader's request for one is
        // refused.
        if (OnClick) {
            info->DefaultAction = style_.link ? L"Перейти" : L"Нажать";
            HWND self = hwnd_;
            info->DoDefault = [self](long) { ::SendMessageW(self, BM_CLICK, 0, 0); };
        }
        if (const LRESULT r = AnswerGetObject(hwnd_, wParam, lParam, info)) return r;
        break;
    }
    }
    // Registered message numbers are known only at run time, so this cannot be a case of the
    // switch.
    if (msg == AccessibleDefaultMessage()) {
        // Asked by a reader: the same as a click.
        if (OnClick) OnClick();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb::ui
