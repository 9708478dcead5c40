// The reminder window: shows the text of a fired alarm.
#pragma once
#include <string>

#include "DialogForm.h"

namespace qb::org {

class TfrmShowText : public ui::TDialogForm {
public:
    static constexpr const wchar_t* kClass = L"TfrmShowText";
    void Create(HWND owner);
    // Replaces the memo's lines with the alarm's (comma text) and brings the window forward.
    void ShowReminder(const std::wstring& commaText);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void bHideClick() override { Close(); }

private:
    void Button1Click() { Close(); }

    ui::TLabel3D Label3D1;
    HWND memText = nullptr;
    HWND Button1 = nullptr;
};

}  // namespace qb::org
