// Dialog keys (Tab and Shift+Tab between controls, Esc, arrows within groups) for a
// modeless form: the program's one message loop does not call IsDialogMessage, so a
// thread message hook does it for the forms attached here while they are shown.
#pragma once
#include <windows.h>

namespace qb::ui {

void AttachDialogKeys(HWND form);
void DetachDialogKeys(HWND form);

}  // namespace qb::ui
