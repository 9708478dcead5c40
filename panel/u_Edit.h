// The item editor: edits one button's icon, tooltip, target, folder, parameters and
// window mode. Created once at start, hidden until used.
#pragma once
#include "Window.h"

namespace qb {

class TfrmMain;

class TfrmEdit : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmEdit";
    void Create(HWND owner, TfrmMain& main);
    // Edits the button whose item has this index in Items.
    void EditItem(int index);

private:
    TfrmMain* main_ = nullptr;
};

}  // namespace qb
