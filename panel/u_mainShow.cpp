// The main window's showing and placing: shown at the cursor or in place, hidden, kept on
// a monitor's work area, brought to the foreground; the tray icon's clicks, the hotkey,
// the wheel and dragging the window by its header.
#include "u_main.h"
#include "MainIds.h"
#include "PluginApi.h"
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <utility>

#include "Commands.h"
#include "Dialogs.h"
#include "MyCtrls.h"
#include "cp1251.h"
#include "forwarded_path.h"
#include "hotkey_text.h"
#include "layout.h"
#include "quillbank.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_Edit.h"
#include "PluginGuard.h"
#include "Power.h"
#include "WindowDpi.h"
#include "WindowDrag.h"
#include "u_Funcs.h"
#include "u_Settings.h"


namespace qb {

// A stored place across the screen's edge (a wider panel after a restart, a work area
// that shrank) or on a monitor that is gone: the panel comes wholly onto the nearest
// monitor's work area, and the place saved at exit follows.
void TfrmMain::KeepOnScreen() {
    RECT r;
    if (!::GetWindowRect(hwnd_, &r)) return;
    const std::optional<MonitorArea> monitor = ui::MonitorOf(monitors_, r);
    if (!monitor) return;
    const Point at = KeepInside(ui::ToRect(r), monitor->Work);
    if (at.X != r.left || at.Y != r.top)
        ::SetWindowPos(hwnd_, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::ShowPanel() { ShowPanelAt(nullptr); }

// As a bare window shows: placed, on top and shown in one step, then the foreground.
// Painting waits for the paint that follows; the trim waits until the panel is up.
void TfrmMain::ShowPanelAt(const POINT* at) {
    UINT flags = SWP_NOSIZE | SWP_SHOWWINDOW | SWP_DEFERERASE;
    if (!at) flags |= SWP_NOMOVE;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, at ? at->x : 0, at ? at->y : 0, 0, 0, flags);
    if (::GetForegroundWindow() != hwnd_ && !::SetForegroundWindow(hwnd_)) TakeForeground();
    FormShow();  // no WM_SHOWWINDOW comes from SetWindowPos
}

void TfrmMain::HidePanel() { ::ShowWindow(hwnd_, SW_HIDE); }

void TfrmMain::TogglePanel() {
    if (::IsWindowVisible(hwnd_))
        HidePanel();
    else
        ShowPanel();
}

bool TfrmMain::IsExcluded(POINT p) const {
    if (Opt.ExcludedPrograms.empty()) return false;
    HWND under = ::WindowFromPoint(p);
    // The owning process alone first: a middle click must not walk every process.
    DWORD pid = 0;
    std::wstring name;
    if (::IsWindow(under) && ::GetWindowThreadProcessId(under, &pid)) name = GetProcessModuleName(pid, true);
    if (name.empty()) name = GetWindowProgram(under);
    for (const auto& entry : Opt.ExcludedPrograms)
        if (entry == name) return true;
    return false;
}

void TfrmMain::TogglePanelAt(POINT p) {
    if (::IsWindowVisible(hwnd_)) {
        HidePanel();
        return;
    }
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    const std::optional<MonitorArea> monitor = ui::MonitorOf(monitors_, RECT{p.x, p.y, p.x + 1, p.y + 1});
    // No monitor known (never seen): it shows where it stands.
    const Point at = PlaceAtCursor(Point{p.x, p.y}, r.right - r.left, r.bottom - r.top,
                                   monitor ? monitor->Monitor : ui::ToRect(r));
    const POINT place{at.X, at.Y};
    showByMouse_ = true;
    ShowPanelAt(&place);
}

void TfrmMain::OnTrayNotify(LPARAM what) {
    if (what == WM_LBUTTONUP) {
        TogglePanel();
    } else if (what == WM_RBUTTONUP) {
        // What the window system still has to tell of a show or hide just done (a lost
        // focus, above all) is taken in first: inside the menu it would close the menu.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        POINT p;
        ::GetCursorPos(&p);
        ::SetForegroundWindow(hwnd_);
        pmuTray.Popup(hwnd_, p.x, p.y);
        // Without it the menu stays open when the user clicks elsewhere.
        ::PostMessageW(hwnd_, WM_NULL, 0, 0);
    }
}

void TfrmMain::TakeForeground() {
    const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    const DWORD self = ::GetCurrentThreadId();
    if (foreground == self) return;
    ::AttachThreadInput(foreground, self, TRUE);
    ::SetForegroundWindow(hwnd_);
    // The panel's focus is on the first button of the shown tab.
    ::SetFocus(keys_ ? keys_->FirstTarget() : hwnd_);
    ::AttachThreadInput(foreground, self, FALSE);
}

void TfrmMain::FormShow() {
    // Shown by any means: the foreground and the trim follow once the panel is up.
    foregroundAtShow_ = ::GetForegroundWindow();
    ::PostMessageW(hwnd_, WM_AFTERSHOW, 0, 0);
}

void TfrmMain::AfterShow() {
    if (!::IsWindowVisible(hwnd_)) return;
    // A window the user went to since the show keeps the foreground (and the keyboard).
    const HWND front = ::GetForegroundWindow();
    const bool movedOn = front && front != hwnd_ && front != foregroundAtShow_;
    if (!movedOn) TakeForeground();
    if (keys_) keys_->Shown(std::exchange(showByMouse_, false), !movedOn);
    TrimWindowProcess(hwnd_);
}

void TfrmMain::FormHide() {
    HideInlineEditor();  // what was typed is dropped
    TrimWindowProcess(hwnd_);
}

void TfrmMain::DragMouse(HWND control, UINT msg, POINT pt, WPARAM keys) {
    // The right button opens menus here; only the left one drags.
    if (msg == WM_RBUTTONDOWN) return;
    drag_.OnMouse(hwnd_, control, msg, pt, keys);
}

void TfrmMain::FormMouseWheel(int delta) {
    const int n = panel_->Model().TabCount();
    if (n < 2) return;
    panel_->SelectTab(WheelTab(delta, panel_->Model().ActiveTab(), n));
}


void TfrmMain::OnHotKey(WPARAM id) {
    if (!::IsWindowVisible(hwnd_)) {
        ShowPanel();
    } else if (id != kShowRequestId) {
        HidePanel();
    }
}

}  // namespace qb
