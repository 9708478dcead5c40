// The alarm editor: adds an alarm, or changes the one the list window picked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Controls.h"
#include "DpiScaler.h"
#include "DialogKeys.h"
#include "Window.h"
#include "datetime_text.h"

namespace qb::org {

class TfrmAddOrgItem : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmAddOrgItem";
    enum Id { kBtnOk = 1, kButton1, kButton2, kDtpTime, kDtpDate, kCbxActivate, kEdtProgram, kMemText };

    void Create(HWND owner);
    bool AddMode = false;
    int EditIndex = 0;
    // "Добавить будильник" and "Изменить": show the window (filled when it was hidden).
    void OpenToAdd();
    void OpenToChange(int index);
    void Close() { Show(false); }
    // The tick's clock, written whether the window is shown or not.
    void SetClock(const std::wstring& time, const std::wstring& date);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Open();
    void FormShow();
    void btnOkClick();
    void Button2Click();
    std::vector<std::wstring> MemoLines() const;

    // Change mode follows its alarm by identity: indices shift when alarms are removed.
    uint64_t editId_ = 0;
    // The activation shown when the window opened: stored when no entry of the list is
    // picked, also a value that no entry names.
    int32_t keptActivation_ = 0;
    bool placed_ = false;

    ui::TMyPanel Panel1;
    ui::TLabel3D Time, Label1, Image1, Label2, lblTime, lblDate, Label3, Label4, Label3D3, Label3D6, Label3D4;
    HWND dtpTime = nullptr, dtpDate = nullptr, cbxActivate = nullptr, edtProgram = nullptr, memText = nullptr;
    HWND btnOk = nullptr, Button1 = nullptr, Button2 = nullptr;
    ui::Tooltips tips_;
    ui::DpiScaler scaler_;
    ui::FocusKeeper focus_;
};

}  // namespace qb::org
