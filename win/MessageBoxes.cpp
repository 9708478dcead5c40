/*
 * Routes errors and questions through one call that supplies the caption.
 */
#include "MessageBoxes.h"

namespace qb {

int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags) {
    return ::MessageBoxW(owner, text.c_str(), kProductName, flags);
}

void ShowError(HWND owner, const std::wstring& text) {
    ShowMessageBox(owner, text, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

bool AskYesNo(HWND owner, const std::wstring& text) {
    // A box that could not be shown returns 0, which counts as No.
    return ShowMessageBox(owner, text, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

}  // namespace qb
