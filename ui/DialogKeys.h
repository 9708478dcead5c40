// Dialog keys (Tab and Shift+Tab between controls, Enter, Esc, arrows within groups) for
// the program's modeless windows. The one message loop hands each key to the top-level
// window it is meant for when that window is marked WS_EX_CONTROLPARENT: the program's
// own windows and those a plug-in makes on the loop's thread alike.
#pragma once
#include <windows.h>

namespace qb::ui {

// True when the key was handled as a dialog key; the loop then neither translates nor
// dispatches it.
bool HandleDialogKeys(MSG& m);

// Gives the focus back to the control that had it when the window was last active, as
// dialog boxes do; the first control in keyboard order the first time and after Reset.
class FocusKeeper {
public:
    void OnActivate(HWND form, WPARAM wParam);
    void Reset() { last_ = nullptr; }

private:
    HWND last_ = nullptr;
};

// A multi-line edit keeps Enter for its line breaks but leaves Tab and Esc to its form.
void LeaveTabAndEscToForm(HWND multiLineEdit);

}  // namespace qb::ui
