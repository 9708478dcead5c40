#include "ButtonDrag.h"

#include "Owned.h"
#include "layout.h"
#include "quillbank.h"

namespace qb {

namespace {
constexpr UINT_PTR kEscapeTimer = 1;  // Esc ends a drag: the keys go to the panel, not here
constexpr UINT kEscapePollMs = 50;
}  // namespace

ButtonDrag::~ButtonDrag() {
    if (Dragging()) Cancel();
}

bool ButtonDrag::Start(int index, POINT pressScreen) {
    if (Dragging() || inMenu_ || !Model().ValidItem(index)) return false;
    HWND button = View().ButtonWindow(index);
    if (!button) return false;
    if (!hwnd_) {
        RegisterClassOnce(kClass, 0, nullptr, ::LoadCursorW(nullptr, IDC_ARROW));
        CreateWin(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED, kClass, L"", WS_POPUP, 0, 0,
                  kButtonSize, kButtonSize, panel_);  // sized at each start, for the panel's DPI then
        if (!hwnd_) return false;
        ::SetLayeredWindowAttributes(hwnd_, 0, 200, LWA_ALPHA);
    }
    RECT r;
    ::GetWindowRect(button, &r);
    grab_ = POINT{pressScreen.x - r.left, pressScreen.y - r.top};
    icon_ = reinterpret_cast<HICON>(::SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    index_ = index;
    fromTab_ = Model().TabOfItem(index);
    fromSlot_ = Model().SlotOfItem(index);
    gapTab_ = fromTab_;
    gap_ = fromSlot_;
    ::ShowWindow(button, SW_HIDE);
    POINT now;
    ::GetCursorPos(&now);
    // The picture is the button as it stands: its side and its icon's at the panel's DPI.
    side_ = ButtonSize(View().Dpi());
    iconSide_ = IconSizeFor(View().Dpi());
    ::SetWindowPos(hwnd_, HWND_TOPMOST, now.x - grab_.x, now.y - grab_.y, side_, side_,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetCapture(hwnd_);
    ::SetTimer(hwnd_, kEscapeTimer, kEscapePollMs, nullptr);
    Follow(now);
    return true;
}

void ButtonDrag::Follow(POINT screen) {
    ::SetWindowPos(hwnd_, HWND_TOPMOST, screen.x - grab_.x, screen.y - grab_.y, 0, 0,
                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ShowGapAt(screen);
}

int ButtonDrag::SlotAt(POINT screen) const {
    const int tab = Model().ActiveTab();
    HWND page = View().PageWindow(tab);
    if (!page || !::IsWindowVisible(page)) return -1;
    POINT p = screen;
    ::ScreenToClient(page, &p);
    RECT client;
    ::GetClientRect(page, &client);
    const int cell = CellAtPoint(p.x, p.y, View().IconsPerRow(), client.right, client.bottom, View().Dpi());
    if (cell < 0) return -1;
    const int count = static_cast<int>(Model().Tab(tab).Items.size());
    return LandingSlot(cell, count, tab == Model().TabOfItem(index_));
}

bool ButtonDrag::OverTabBar(POINT screen) const {
    RECT r;
    return tabBar_ && ::GetWindowRect(tabBar_, &r) && ::PtInRect(&r, screen);
}

void ButtonDrag::ShowGapAt(POINT screen) {
    const int tab = Model().ActiveTab();
    int gap = SlotAt(screen);
    // Off the page its own tab keeps its place free: a drop there changes nothing.
    if (gap < 0 && tab == fromTab_) gap = fromSlot_;
    if (tab != gapTab_) {
        View().EndGap(-1);
        gapTab_ = tab;
        gap_ = -2;
    }
    if (gap == gap_) return;
    gap_ = gap;
    View().ShowGap(tab, index_, gap);
}

void ButtonDrag::Move(int toTab, int toSlot) {
    const int index = index_;
    const std::optional<ItemPlace> before = PlaceOf(Model(), index);
    Finish();
    if (!before || (toTab == fromTab_ && toSlot == fromSlot_)) return;
    list_.Change(PanelChange::Move, [&](PanelModel& m) { m.MoveItem(index, toTab, toSlot); });
    undo_ = MoveUndo{*before};
}

void ButtonDrag::Drop(POINT screen) {
    const int slot = SlotAt(screen);
    const int tab = Model().ActiveTab();
    if (slot >= 0) {
        Move(tab, slot);
    } else if (OverTabBar(screen) && tab != fromTab_) {
        // Onto the tab bar with another tab chosen: the last place of that tab.
        Move(tab, static_cast<int>(Model().Tab(tab).Items.size()));
    } else {
        Cancel();
    }
}

void ButtonDrag::DropOnTabMenu(POINT screen) {
    ::ShowWindow(hwnd_, SW_HIDE);
    inMenu_ = true;
    SetTempOnTopValue(TRUE);
    // The left button is still down: releasing it on a tab's entry drops the button there.
    const UINT id = static_cast<UINT>(::TrackPopupMenu(tabMenu_.Handle(), TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_NONOTIFY,
                                                       screen.x, screen.y, 0, panel_, nullptr));
    SetTempOnTopValue(FALSE);
    inMenu_ = false;
    const int tab = View().TabOfMenuItem(id);
    if (!Dragging()) return;
    if (tab < 0 || tab == fromTab_) {
        Cancel();
        return;
    }
    Move(tab, static_cast<int>(Model().Tab(tab).Items.size()));
}

void ButtonDrag::Finish() {
    if (!Dragging()) return;
    const int index = index_;
    index_ = -1;
    ::KillTimer(hwnd_, kEscapeTimer);
    ::ShowWindow(hwnd_, SW_HIDE);
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    View().EndGap(index);
    gapTab_ = -1;
}

void ButtonDrag::Cancel() { Finish(); }

void ButtonDrag::UndoMove() {
    if (!undo_ || Dragging()) return;
    const std::optional<MoveUndo::Step> step = undo_->Resolve(Model());
    undo_.reset();
    if (!step) return;
    // The tab it went back to is shown, with the button in its old cell.
    list_.Change(PanelChange::Move, [&](PanelModel& m) {
        m.MoveItem(step->Index, step->Tab, step->Slot);
        m.SelectTab(step->Tab);
    });
}

LRESULT ButtonDrag::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        const PaintScope paint(hwnd_);
        const HDC dc = paint.Dc();
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
        if (icon_)
            ::DrawIconEx(dc, (rc.right - iconSide_) / 2, (rc.bottom - iconSide_) / 2, icon_, iconSide_, iconSide_, 0,
                         nullptr, DI_NORMAL);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        if (!Dragging()) break;
        // A panel hidden meanwhile (hotkey, middle click) takes the drag with it.
        if (!::IsWindowVisible(panel_)) {
            Cancel();
            return 0;
        }
        {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(hwnd_, &p);
            Follow(p);
        }
        return 0;
    case WM_LBUTTONUP:
        if (Dragging()) {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(hwnd_, &p);
            Drop(p);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (Dragging()) {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(hwnd_, &p);
            DropOnTabMenu(p);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel chooses the tab as over the panel; the gap follows to the tab shown.
        ::SendMessageW(panel_, WM_MOUSEWHEEL, wParam, lParam);
        if (Dragging()) {
            POINT p;
            ::GetCursorPos(&p);
            ShowGapAt(p);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kEscapeTimer && Dragging() && (::GetAsyncKeyState(VK_ESCAPE) & 0x8000)) Cancel();
        return 0;
    case WM_CAPTURECHANGED:
        // Taken by someone else (a message box, another window): the drag ends where it began.
        if (Dragging() && !inMenu_ && reinterpret_cast<HWND>(lParam) != hwnd_) Cancel();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb
