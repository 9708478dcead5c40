// The panel driven by keyboard: the focus on the shown tab's buttons, arrows, Home and
// End, Enter and Space to open, the menu key, tab changes, type-ahead and Esc.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "key_nav.h"

namespace qb {

class PanelContent;

class PanelKeys {
public:
    struct Host {
        HWND Panel = nullptr;
        HWND Editor = nullptr;  // the inline editor keeps its own keys
        PanelContent* Content = nullptr;  // the tabs and buttons
        std::function<int()> IconsPerRow;
        std::function<void()> Hide;
    };
    explicit PanelKeys(Host host) : host_(std::move(host)) {}

    // Each time the panel is shown: the first button of the shown tab takes the focus
    // (unless the panel is left behind another window). Shown by the mouse, the focus is
    // not drawn until a key is pressed.
    void Shown(bool byMouse, bool takeFocus);
    // WM_ACTIVATE of the panel: the focus goes back to the button that had it.
    void Activated(WPARAM wParam);
    // A key message meant for the panel; true when it was handled here (the loop then
    // neither translates nor dispatches it).
    bool PreTranslate(const MSG& m);
    // Where the focus goes when the panel is shown: the first button of the shown tab.
    HWND FirstTarget() const;

private:
    std::vector<HWND> ShownButtons() const;  // in cell order
    std::vector<std::wstring> ShownHints() const;  // the same buttons' hints
    int FocusedCell(const std::vector<HWND>& buttons) const;
    void FocusCell(const std::vector<HWND>& buttons, int cell);
    void FocusFirst();
    void FocusOnly(HWND target);
    void ShowCues(bool show);
    void OpenMenu();
    void StepTab(int step);
    bool OnKeyDown(WPARAM key);
    void SeedModifiers();
    void NoteModifier(const MSG& m);
    void OnChar(wchar_t c, DWORD time);

    Host host_;
    TypeAhead typeAhead_;
    HWND last_ = nullptr;  // the focused button when the panel was last deactivated
    bool cuesKnown_ = false, cuesShown_ = false;
    // Ctrl, Shift and Alt as the panel's own key messages left them.
    bool ctrl_ = false, shift_ = false, alt_ = false;
};

}  // namespace qb
