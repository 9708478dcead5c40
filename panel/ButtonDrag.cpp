#include "ButtonDrag.h"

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
    if (Dragging() || inMenu_ || !list_.Data().ValidItem(index)) return false;
    HWND button = list_.ButtonWindow(index);
    if (!button) return false;
    if (!hwnd_) {
        RegisterClassOnce(kClass, 0, nullptr, ::LoadCursorW(nullptr, IDC_ARROW));
        CreateWin(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED, kClass, L"", WS_POPUP, 0, 0,
                  kButtonSize, kButtonSize, panel_);
        if (!hwnd_) return false;
        ::SetLayeredWindowAttributes(hwnd_, 0, 200, LWA_ALPHA);
    }
    RECT r;
    ::GetWindowRect(button, &r);
    grab_ = POINT{pressScreen.x - r.left, pressScreen.y - r.top};
    icon_ = reinterpret_cast<HICON>(::SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    index_ = index;
    fromTab_ = list_.Data().TabOfItem(index);
    fromSlot_ = list_.Data().SlotOfItem(index);
    gapTab_ = fromTab_;
    gap_ = fromSlot_;
    ::ShowWindow(button, SW_HIDE);
    POINT now;
    ::GetCursorPos(&now);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, now.x - grab_.x, now.y - grab_.y, kButtonSize, kButtonSize,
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
    const int tab = list_.ActiveTab();
    HWND page = list_.PageWindow(tab);
    if (!page || !::IsWindowVisible(page)) return -1;
    POINT p = screen;
    ::ScreenToClient(page, &p);
    RECT client;
    ::GetClientRect(page, &client);
    const int cell = CellAtPoint(p.x, p.y, list_.IconsPerRow(), client.right, client.bottom);
    if (cell < 0) return -1;
    const int count = static_cast<int>(list_.Data().Tab(tab).Items.size());
    return LandingSlot(cell, count, tab == list_.Data().TabOfItem(index_));
}

bool ButtonDrag::OverTabBar(POINT screen) const {
    RECT r;
    return tabBar_ && ::GetWindowRect(tabBar_, &r) && ::PtInRect(&r, screen);
}

void ButtonDrag::ShowGapAt(POINT screen) {
    const int tab = list_.ActiveTab();
    int gap = SlotAt(screen);
    // Off the page its own tab keeps its place free: a drop there changes nothing.
    if (gap < 0 && tab == fromTab_) gap = fromSlot_;
    if (tab != gapTab_) {
        list_.EndGap(gapTab_, -1);
        gapTab_ = tab;
        gap_ = -2;
    }
    if (gap == gap_) return;
    gap_ = gap;
    list_.ShowGap(tab, index_, gap);
}

void ButtonDrag::Move(int toTab, int toSlot) {
    const int index = index_;
    const std::optional<ItemPlace> before = PlaceOf(list_.Data(), index);
    Finish();
    if (!before || (toTab == fromTab_ && toSlot == fromSlot_)) return;
    moving_ = true;
    list_.MoveItem(index, toTab, toSlot);
    moving_ = false;
    undo_ = MoveUndo{*before};
}

void ButtonDrag::Drop(POINT screen) {
    const int slot = SlotAt(screen);
    const int tab = list_.ActiveTab();
    if (slot >= 0) {
        Move(tab, slot);
    } else if (OverTabBar(screen) && tab != fromTab_) {
        // Onto the tab bar with another tab chosen: the last place of that tab.
        Move(tab, static_cast<int>(list_.Data().Tab(tab).Items.size()));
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
    const int tab = list_.TabOfMenuItem(id);
    if (!Dragging()) return;
    if (tab < 0 || tab == fromTab_) {
        Cancel();
        return;
    }
    Move(tab, static_cast<int>(list_.Data().Tab(tab).Items.size()));
}

void ButtonDrag::Finish() {
    if (!Dragging()) return;
    const int index = index_;
    index_ = -1;
    ::KillTimer(hwnd_, kEscapeTimer);
    ::ShowWindow(hwnd_, SW_HIDE);
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    list_.EndGap(gapTab_, -1);
    list_.EndGap(fromTab_, index);
    gapTab_ = -1;
}

void ButtonDrag::Cancel() { Finish(); }

void ButtonDrag::UndoMove() {
    if (!undo_ || Dragging()) return;
    const std::optional<MoveUndo::Step> step = undo_->Resolve(list_.Data());
    undo_.reset();
    if (!step) return;
    moving_ = true;
    list_.MoveItem(step->Index, step->Tab, step->Slot);
    // The tab it went back to is shown, with the button in its old cell.
    if (step->Tab != list_.ActiveTab()) list_.SelectTab(step->Tab);
    moving_ = false;
}

LRESULT ButtonDrag::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd_, &ps);
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
        if (icon_) ::DrawIconEx(dc, (rc.right - 32) / 2, (rc.bottom - 32) / 2, icon_, 32, 32, 0, nullptr, DI_NORMAL);
        ::EndPaint(hwnd_, &ps);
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
