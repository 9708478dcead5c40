// The settings window. Created once at start, hidden until used.
#pragma once
#include "Window.h"

namespace qb {

class TfrmMain;

class TfrmSettings : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmSettings";
    void Create(HWND owner, TfrmMain& main);
    // Shows the window (the hot spot "Настройки").
    void ShowSettings();

private:
    TfrmMain* main_ = nullptr;
};

}  // namespace qb
