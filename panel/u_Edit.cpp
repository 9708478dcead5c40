#include "u_Edit.h"

#include "u_main.h"

namespace qb {

void TfrmEdit::Create(HWND owner, TfrmMain& main) {
    main_ = &main;
    RegisterClassOnce(kClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CreateWin(WS_EX_TOPMOST, kClass, L"Quillbank 2 beta", WS_POPUP, 0, 0, 400, 300, owner);
}

void TfrmEdit::EditItem(int) {}

}  // namespace qb
