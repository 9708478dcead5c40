/*
 * Wraps MessageBoxW in topmost boxes; the question is true only for Yes, so a failed box means No.
 */
#include "Dialogs.h"

namespace qb::ui {

void ShowError(HWND owner, const std::wstring& text) {
    ::MessageBoxW(owner, text.c_str(), kAppTitle, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

bool AskYesNo(HWND owner, const std::wstring& text) {
    return ::MessageBoxW(owner, text.c_str(), kAppTitle, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

}  // namespace qb::ui
