/*
 * Builds and runs a borderless popup form that serves either as a modal dialog or as a modeless
 * window. CreateForm stores the frame settings, creates the hidden window and then takes one of
 * two paths: a gradient window with a title strip on Panel2, or the marked strip laid on a body.
 * Mouse presses on the strip and title are routed to code that moves the whole window. Closing by
 * spot, Esc or WM_CLOSE funnels into bHideClick, which by default calls CloseModal; that sets
 * result_, and the loop in ShowModal ends on it. Controls are added after CreateForm, and
 * StackStrip comes last.
 */
#include "DialogForm.h"

#include <algorithm>

#include "placement.h"

namespace qb::ui {

namespace {

// Passed through EnumThreadWindows by address. The list holds just the windows this pass disabled,
// so one that was already disabled beforehand stays so afterwards.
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
    // TRUE keeps the enumeration going; FALSE would leave the remaining windows enabled during the
    // modal pass.
    return TRUE;
}

// One square mark, filling a click spot laid over the marked strip.
void PaintMark(HDC dc, const RECT& r) {
    const UniqueBrush face(::CreateSolidBrush(kMarkedStripColor));
    ::FillRect(dc, &r, face.get());
    // The outline is 8 x 8; shrinking it by 2 on each side leaves a solid 4 x 4 core.
    RECT m{r.left, r.top, r.left + 8, r.top + 8};
    ::FrameRect(dc, &m, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    ::InflateRect(&m, -2, -2);
    ::FillRect(dc, &m, static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
}

// The marked strip: a light-grey bar with a mark under each spot (at those x positions).
void PaintMarkedStrip(HDC dc, const RECT& r, const std::vector<int>& marks) {
    const UniqueBrush face(::CreateSolidBrush(kMarkedStripColor));
    ::FillRect(dc, &r, face.get());
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    ::FillRect(dc, &bottom, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    for (int x : marks) {
        // For a spot at x = 20 the mark covers 20 to 28 across and 3 to 11 down, the same square
        // the click spot occupies, so strip and spot draw identical pixels.
        RECT m{r.left + x, r.top + 3, r.left + x + 8, r.top + 11};
        PaintMark(dc, m);
    }
}

// Without this style a lower sibling could paint over the one stacked above it. EnumChildWindows
// also descends into nested children, so they get it too.
BOOL CALLBACK AddClipSiblings(HWND child, LPARAM) {
    ::SetWindowLongPtrW(child, GWL_STYLE, ::GetWindowLongPtrW(child, GWL_STYLE) | WS_CLIPSIBLINGS);
    return TRUE;
}

// Overlapping children (spots over the strip, check boxes over a grid) paint and take
// clicks in the order given, top first.
void StackChildren(HWND parent, const std::vector<HWND>& topFirst) {
    ::EnumChildWindows(parent, AddClipSiblings, 0);
    // The first window goes to the top and each later one directly beneath its predecessor, which
    // turns the list order into the z-order.
    HWND after = HWND_TOP;
    for (HWND w : topFirst) {
        ::SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = w;
    }
}

void DrawCloseGlyph(HDC dc, const RECT& r) {
    // Declared before usePen so that it is destroyed after it; a pen must not be deleted while
    // still selected into a DC. LineTo leaves out its end point: in an 8 x 8 rectangle one stroke
    // runs from (1,1) to (6,6) and the other from (6,1) to (1,6).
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
    // Stored before the window is created, because HandleMessage asks Marked() which behaviour
    // applies.
    frame_ = frame;
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    const DWORD exStyle = WS_EX_TOPMOST | (frame.modeless ? WS_EX_CONTROLPARENT : 0);
    RECT r{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&r, WS_POPUP, FALSE, exStyle);
    const int w = r.right - r.left, h = r.bottom - r.top;
    POINT at{(::GetSystemMetrics(SM_CXSCREEN) - w) / 2, (::GetSystemMetrics(SM_CYSCREEN) - h) / 2};
    if (frame.firstPlace) at = *frame.firstPlace;
    CreateWin(exStyle, className, frame.windowText ? frame.windowText : title, WS_POPUP | WS_CLIPCHILDREN, at.x,
              at.y, w, h, owner);
    // The tooltip window has to exist before either path below adds its close spot to it.
    tips_.Create(hwnd_);
    if (Marked()) {
        CreateMarkedStrip(title, clientWidth, clientHeight);
        return;
    }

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
        // At a client width of 300 the title spans 6 to 276, clear of the close glyph that starts
        // at 288.
        lblTitle.Create(Time.Handle(), title, 6, 1, clientWidth - 30, kStripHeight - 2, caption, kIdTitle);
        // The title is part of the handle: its presses drag too.
        lblTitle.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) {
            ::MapWindowPoints(lblTitle.Handle(), Time.Handle(), &pt, 1);
            // The drag expects points in Time's coordinates: a press at (10,5) in the title, which
            // sits at (6,1), arrives as (16,6).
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

void TDialogForm::CreateMarkedStrip(const std::wstring& title, int clientWidth, int clientHeight) {
    // One handler serves the panel, the strip and the title. It ignores the point, since the move
    // concerns the whole window wherever it was pressed.
    const MouseHandler move = [this](UINT msg, POINT, WPARAM) {
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) StartSystemMove(hwnd_);
    };
    constexpr int frameWidth = 1;
    // Without a panel the controls lie on the window and must step over the frame, so a spot at
    // 200 lands at 201. A body panel is itself shifted by the frame width, hence its inset of 0.
    body_ = hwnd_;
    bodyInset_ = frameWidth;
    if (frame_.bodyPanel) {
        bodyPanel_.Create(hwnd_, L"TPanel", frame_.bodyPanel, frameWidth, frameWidth, clientWidth - 2 * frameWidth,
                          clientHeight - 2 * frameWidth, TMyPanel::Frame::Single, RGB(255, 255, 255));
        bodyPanel_.OnMouse = move;
        body_ = bodyPanel_.Handle();
        bodyInset_ = 0;
        // Tab reaches the controls inside it.
        ::SetWindowLongW(body_, GWL_EXSTYLE, ::GetWindowLongW(body_, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    }
    const int b = bodyInset_;
    std::vector<int> marks;
    if (frame_.exitSpotX) marks.push_back(*frame_.exitSpotX);
    marks.push_back(frame_.hideSpotX);
    std::sort(marks.begin(), marks.end());
    TLabel3D::Style strip;
    // The marks are captured by value because the label keeps this function long after the local
    // vector is gone.
    strip.picture = [marks](HDC dc, const RECT& r) { PaintMarkedStrip(dc, r, marks); };
    Time.Create(body_, L"Time", b, b, clientWidth - 2 * frameWidth, 13, strip);
    Time.OnMouse = move;

    TLabel3D::Style spot;
    spot.picture = PaintMark;
    bHide.Create(body_, L"Свернуть", b + frame_.hideSpotX, b + 3, 8, 8, spot);
    bHide.OnClick = [this] { bHideClick(); };
    if (frame_.exitSpotX) {
        bExit.Create(body_, L"Выход", b + *frame_.exitSpotX, b + 3, 8, 8, spot);
        bExit.OnClick = [this] { bExitClick(); };
        tips_.Add(bExit.Handle());
    }
    tips_.Add(bHide.Handle());

    TLabel3D::Style caption;
    caption.from = kMarkedStripColor;
    caption.greyed = true;
    caption.font = frame_.titleFont;
    // Given as edges relative to the body, while Create wants a position and a size.
    const RECT& t = frame_.titleRect;
    lblTitle.Create(body_, title, b + t.left, b + t.top, t.right - t.left, t.bottom - t.top, caption);
    lblTitle.OnMouse = move;
}

// The spots must lie above the strip, or it would take their clicks. Call this only on a Marked
// form after CreateForm: body_ is set on that path alone, and a null parent would make
// EnumChildWindows walk top-level windows.
void TDialogForm::StackStrip(std::initializer_list<HWND> below) {
    std::vector<HWND> order;
    if (bExit) order.push_back(bExit.Handle());
    order.insert(order.end(), {bHide.Handle(), lblTitle.Handle(), Time.Handle()});
    order.insert(order.end(), below);
    StackChildren(body_, order);
}

void TDialogForm::ShowModeless() {
    if (!Visible()) {
        // Runs while the window is still hidden, so the controls are filled before they appear. A
        // window already visible skips this and the placing, and is merely raised.
        FormShow();
        if (!placed_) {
            // Centred on the screen the first time (unless it has a place of its own);
            // later where the user left it.
            RECT r;
            ::GetWindowRect(hwnd_, &r);
            POINT at{(::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                     (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2};
            if (frame_.firstPlace) at = *frame_.firstPlace;
            ::SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            placed_ = true;
        }
        ::ShowWindow(hwnd_, SW_SHOW);
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

// clientHeight_ stays the height passed to CreateForm, so y must be on that same 96-DPI scale.
COLORREF TDialogForm::BackgroundAt(int y) const { return GradientColorAt(kTop, kBottom, y, clientHeight_); }

// The qualifier is needed: inside the class the plain name finds this one-argument member and
// hides the free function.
void TDialogForm::SetOpacity(int alpha) { ui::SetOpacity(hwnd_, alpha); }

bool TDialogForm::ShowModal() {
    // A second call during a running pass returns at once as not saved, leaving the first pass and
    // its result untouched.
    if (inModal_) return false;
    inModal_ = true;
    result_ = 0;
    // Taken before this form is shown, since afterwards the foreground window would be the form
    // itself.
    HWND previous = ::GetForegroundWindow();
    ThreadWindows others{hwnd_, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&others));
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    if (HWND first = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE)) ::SetFocus(first);
    MSG m;
    // CloseModal sets result_ from within a handler dispatched below, and the loop notices once
    // that handler returns.
    while (result_ == 0) {
        const BOOL got = ::GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // GetMessageW has consumed the WM_QUIT, so it is posted again with its exit code for
            // the outer loop to end too. An error (-1) ends just this pass.
            if (got == 0) ::PostQuitMessage(static_cast<int>(m.wParam));
            result_ = 2;
            break;
        }
        // Handles Tab and the other dialog keys. Esc becomes a WM_COMMAND with IDCANCEL, which
        // HandleMessage turns into bHideClick.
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
    // The first answer wins: after CloseModal(true) a later CloseModal(false) changes nothing.
    // Outside a modal pass the result is left alone.
    if (inModal_ && result_ == 0) result_ = saved ? 1 : 2;
    // Wakes the modal loop when the request came from a sent message.
    ::PostMessageW(hwnd_, WM_NULL, 0, 0);
}

// Cases that return have dealt with the message completely; those that break go on to the default
// handling at the end.
LRESULT TDialogForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (Marked()) {
            // A body panel covers all but the outer pixel, which remains as the frame. Without a
            // panel this colour shows wherever no control lies.
            const UniqueBrush frame(::CreateSolidBrush(frame_.frameColor));
            ::FillRect(dc, &rc, frame.get());
        } else {
            FillGradient(dc, rc, kTop, kBottom, true);
        }
        return 1;
    }
    case WM_WINDOWPOSCHANGING:
        if (Marked()) break;
        // The proposed position can be edited in place here, before the system applies it.
        SnapMoveToWorkArea(hwnd_, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (!Marked()) break;
        // Default handling is skipped because it would set the focus to the window itself instead
        // of the control that had it.
        focus_.OnActivate(hwnd_, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!Marked()) break;
        StartSystemMove(hwnd_);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) drag_.Cancel();  // a hidden window drags nothing on
        break;
    case WM_DPICHANGED:
        scaler_.Change(hwnd_, DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // Returning without the default handling keeps the window from being destroyed, so the
        // form can be shown again.
        bHideClick();
        return 0;
    case WM_COMMAND:
        // A zero lParam means no control sent the command; a button with this id would pass its
        // handle.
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
