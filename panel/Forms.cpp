/*
 * Registers each form's window class and creates its window as a topmost popup of the given owner,
 * hidden because WS_VISIBLE is not set.
 */
#include "Forms.h"

namespace qb {

void TfrmEdit::Create(HWND owner) {
    RegisterClassOnce(kClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CreateWin(WS_EX_TOPMOST, kClass, L"Quillbank 2 beta", WS_POPUP, 0, 0, 400, 300, owner);
}

void TfrmSettings::Create(HWND owner) {
    RegisterClassOnce(kClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CreateWin(WS_EX_TOPMOST, kClass, L"Quillbank 2 beta", WS_POPUP, 0, 0, 400, 300, owner);
}

}  // namespace qb
