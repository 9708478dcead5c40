// The reminder window: shows the text of a fired alarm.
#pragma once
#include <string>

#include "Controls.h"
#include "DpiScaler.h"
#include "DialogKeys.h"
#include "Window.h"

namespace qb::org {

class TfrmShowText : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmShowText";
    void Create(HWND owner);
    // Replaces the memo's lines with the alarm's (comma text) and brings the window forward.
    void ShowReminder(const std::wstring& commaText);
    void Close() { Show(false); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Button1Click() { Close(); }
    void bHideClick() { Close(); }

    ui::TLabel3D Time, lblCaption, Label3D1, bHide;
    HWND memText = nullptr;
    HWND Button1 = nullptr;
    ui::Tooltips tips_;
    ui::DpiScaler scaler_;
    ui::FocusKeeper focus_;
    bool placed_ = false;
};

}  // namespace qb::org
