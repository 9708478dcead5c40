#include "PanelKeys.h"

#include <string>

#include "PanelContent.h"

namespace qb {

namespace {
bool AsyncDown(int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

BOOL CALLBACK UpdateUiState(HWND child, LPARAM wParam) {
    ::SendMessageW(child, WM_UPDATEUISTATE, static_cast<WPARAM>(wParam), 0);
    return TRUE;
}
}  // namespace

void PanelKeys::SeedModifiers() {
    // The chord that called the panel may have been released while another program had
    // the keyboard: the thread's own key state can be stale, the keyboard's is not.
    ctrl_ = AsyncDown(VK_CONTROL);
    shift_ = AsyncDown(VK_SHIFT);
    alt_ = AsyncDown(VK_MENU);
}

void PanelKeys::NoteModifier(const MSG& m) {
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    switch (m.wParam) {
    case VK_CONTROL: ctrl_ = down; break;
    case VK_SHIFT: shift_ = down; break;
    case VK_MENU: alt_ = down; break;
    }
}

std::vector<HWND> PanelKeys::ShownButtons() const {
    std::vector<HWND> out;
    const PanelModel& model = host_.Content->Model();
    if (!model.ValidTab(model.ActiveTab())) return out;
    for (int index : model.ItemsOfTab(model.ActiveTab()))
        if (HWND b = host_.Content->View().ButtonWindow(index)) out.push_back(b);
    return out;
}

std::vector<std::wstring> PanelKeys::ShownHints() const {
    std::vector<std::wstring> out;
    const PanelModel& model = host_.Content->Model();
    if (!model.ValidTab(model.ActiveTab())) return out;
    for (int index : model.ItemsOfTab(model.ActiveTab()))
        if (host_.Content->View().ButtonWindow(index)) out.push_back(model.Item(index).Data.Hint);
    return out;
}

int PanelKeys::FocusedCell(const std::vector<HWND>& buttons) const {
    HWND focus = ::GetFocus();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == focus) return static_cast<int>(i);
    return -1;
}

void PanelKeys::FocusCell(const std::vector<HWND>& buttons, int cell) {
    if (cell < 0 || cell >= static_cast<int>(buttons.size())) return;
    FocusOnly(buttons[static_cast<size_t>(cell)]);
}

HWND PanelKeys::FirstTarget() const {
    // A tab without buttons keeps the focus on the panel, whose keys still work.
    const std::vector<HWND> buttons = ShownButtons();
    return buttons.empty() ? host_.Panel : buttons.front();
}

void PanelKeys::FocusOnly(HWND target) {
    // Every change of focus is a round trip to the display under some systems, and one
    // arriving while a menu is open closes it: no change that changes nothing.
    if (target && ::GetFocus() != target) ::SetFocus(target);
}

void PanelKeys::FocusFirst() { FocusOnly(FirstTarget()); }

void PanelKeys::ShowCues(bool show) {
    if (cuesKnown_ && show == cuesShown_) return;
    cuesKnown_ = true;
    cuesShown_ = show;
    // The system's own way: every window of the panel learns whether focus is drawn.
    const WPARAM change = MAKEWPARAM(show ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS);
    ::SendMessageW(host_.Panel, WM_UPDATEUISTATE, change, 0);
    ::EnumChildWindows(host_.Panel, UpdateUiState, static_cast<LPARAM>(change));
}

void PanelKeys::Shown(bool byMouse, bool takeFocus) {
    typeAhead_.Reset();
    SeedModifiers();
    cuesKnown_ = false;  // buttons made since the last show learn it too
    ShowCues(!byMouse);
    if (takeFocus) FocusFirst();  // else its activation gives it
}

void PanelKeys::Activated(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        last_ = focus && ::IsChild(host_.Panel, focus) ? focus : nullptr;
        return;
    }
    SeedModifiers();
    const std::vector<HWND> buttons = ShownButtons();
    for (HWND b : buttons) {
        if (b == ::GetFocus()) return;
        if (b == last_) {
            FocusOnly(b);
            return;
        }
    }
    FocusFirst();
}

void PanelKeys::OpenMenu() {
    // The menu of the focused button below it, or of the page when none has the focus.
    const std::vector<HWND> buttons = ShownButtons();
    const int cell = FocusedCell(buttons);
    HWND source = cell >= 0 ? buttons[static_cast<size_t>(cell)] : host_.Content->View().PageWindow(host_.Content->Model().ActiveTab());
    if (!source) return;
    RECT r;
    ::GetWindowRect(source, &r);
    const int x = cell >= 0 ? (r.left + r.right) / 2 : r.left + 4;
    const int y = cell >= 0 ? r.bottom : r.top + 4;
    ::SendMessageW(source, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(source), MAKELPARAM(x, y));
}

void PanelKeys::StepTab(int step) {
    const PanelModel& model = host_.Content->Model();
    if (model.TabCount() < 2) return;
    host_.Content->SelectTab(qb::StepTab(model.ActiveTab(), step, model.TabCount()));
    typeAhead_.Reset();
    FocusFirst();
}

bool PanelKeys::OnKeyDown(WPARAM key) {
    const bool ctrl = ctrl_, shift = shift_, alt = alt_;
    if (alt) return false;
    if (ctrl) {
        switch (key) {
        case VK_TAB: StepTab(shift ? -1 : 1); return true;
        case VK_NEXT: StepTab(1); return true;
        case VK_PRIOR: StepTab(-1); return true;
        }
        return false;
    }
    const std::vector<HWND> buttons = ShownButtons();
    const int cell = FocusedCell(buttons);
    const int count = static_cast<int>(buttons.size());
    const int perRow = host_.IconsPerRow();
    auto move = [&](NavKey k) {
        FocusCell(buttons, NextCell(cell, k, count, perRow));
        typeAhead_.Reset();
        return true;
    };
    switch (key) {
    case VK_LEFT: return move(NavKey::Left);
    case VK_RIGHT: return move(NavKey::Right);
    case VK_UP: return move(NavKey::Up);
    case VK_DOWN: return move(NavKey::Down);
    case VK_HOME: return move(NavKey::Home);
    case VK_END: return move(NavKey::End);
    case VK_RETURN:
    case VK_SPACE:
        if (cell >= 0) ::SendMessageW(buttons[static_cast<size_t>(cell)], BM_CLICK, 0, 0);
        return true;
    case VK_ESCAPE:
        host_.Hide();
        return true;
    case VK_APPS:
        OpenMenu();
        return true;
    case VK_F10:
        if (!shift) return false;
        OpenMenu();
        return true;
    }
    return false;
}

void PanelKeys::OnChar(wchar_t c, DWORD time) {
    const std::vector<HWND> buttons = ShownButtons();
    FocusCell(buttons, typeAhead_.Type(c, time, ShownHints(), FocusedCell(buttons)));
}

bool PanelKeys::PreTranslate(const MSG& m) {
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return false;
    if (!m.hwnd || m.hwnd == host_.Editor || (m.hwnd != host_.Panel && !::IsChild(host_.Panel, m.hwnd)))
        return false;
    if (m.message != WM_CHAR && m.message != WM_SYSCHAR && m.message != WM_DEADCHAR && m.message != WM_SYSDEADCHAR)
        NoteModifier(m);
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        ShowCues(true);  // from the first key on, the focus is drawn
        return OnKeyDown(m.wParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The system would open the window's menu once more on these.
        return m.wParam == VK_APPS || (m.wParam == VK_F10 && shift_);
    case WM_CHAR:
        // Letters and digits search; Enter, Esc, Space and control characters act as keys.
        if (m.wParam > L' ' && !ctrl_ && !alt_) {
            OnChar(static_cast<wchar_t>(m.wParam), m.time);  // when typed, not when handled
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace qb
