// The alarm editor: adds an alarm, or changes the one the list window picked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "DialogForm.h"
#include "datetime_text.h"

namespace qb::org {

class TfrmAddOrgItem : public ui::TDialogForm {
public:
    static constexpr const wchar_t* kClass = L"TfrmAddOrgItem";
    enum Id { kBtnOk = 1, kButton1, kButton2, kDtpTime, kDtpDate, kCbxActivate, kEdtProgram, kMemText };

    void Create(HWND owner);
    bool AddMode = false;
    int EditIndex = 0;
    // "Добавить будильник" and "Изменить": show the window (filled when it was hidden).
    void OpenToAdd();
    void OpenToChange(int index);
    // The tick's clock, written whether the window is shown or not.
    void SetClock(const std::wstring& time, const std::wstring& date);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void bHideClick() override { Close(); }
    void FormShow() override;

private:
    void btnOkClick();
    void Button2Click();
    std::vector<std::wstring> MemoLines() const;

    // Change mode follows its alarm by identity: indices shift when alarms are removed.
    uint64_t editId_ = 0;
    // The activation shown when the window opened: stored when no entry of the list is
    // picked, also a value that no entry names.
    int32_t keptActivation_ = 0;

    ui::TLabel3D Label2, lblTime, lblDate, Label3, Label4, Label3D3, Label3D6, Label3D4;
    HWND dtpTime = nullptr, dtpDate = nullptr, cbxActivate = nullptr, edtProgram = nullptr, memText = nullptr;
    HWND btnOk = nullptr, Button1 = nullptr, Button2 = nullptr;
};

}  // namespace qb::org
