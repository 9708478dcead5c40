// The item editor and the settings window: created once at start, hidden until used.
#pragma once
#include "Window.h"

namespace qb {

class TfrmEdit : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmEdit";
    void Create(HWND owner);
};

class TfrmSettings : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmSettings";
    void Create(HWND owner);
};

}  // namespace qb
