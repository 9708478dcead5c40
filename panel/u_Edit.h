// The item editor: edits one button's icon, tooltip, target, working folder,
// parameters and window mode. Created once at start, hidden until used; each EditItem
// is one modal pass.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "DialogForm.h"
#include "EditBox.h"
#include "FileDialogs.h"
#include "LinkLabel.h"
#include "Pictures.h"
#include "u_EditIds.h"

namespace qb {

class TfrmMain;

class TfrmEdit : public ui::TDialogForm {
public:
    static constexpr const wchar_t* kClass = L"TfrmEdit";
    static constexpr int kClientWidth = 251, kClientHeight = 367;

    // Takes the panel's opacity; the settings window sets it again with SetOpacity.
    void Create(HWND owner, TfrmMain& main);
    // Edits the button whose item has this index in Items; applies the result when the
    // user saves, before it returns.
    void EditItem(int index);

private:
    void CreateControls();
    void FormCreate();
    bool LoadIconFile(const std::wstring& path);
    void SelectIcon(int i);
    void ShowFileInfo(const std::wstring& path);
    void DrawFocus(int i);
    void IconFromPath();
    void ClearStrip();
    void Image1Click(POINT pt);
    void edtIconPathKeyPress();
    void edtPathKeyPress();
    void Label3D4Click();
    void Label3D9Click();
    void Label3D11Click();
    void btnOkClick();
    void Label3D18Click();
    void bHideClick() override;
    void Message(const std::wstring& text);
    // A caption that blends into what lies behind it.
    void Caption(HWND parent, const std::wstring& text, int x, int y, int width, COLORREF from, COLORREF to);
    void Caption(const std::wstring& text, int x, int y, int width);

    TfrmMain* main_ = nullptr;
    bool editing_ = false;  // from the start of EditItem to its clean-up

    // Editor state, kept between edits.
    int EditedIndex = -1;
    bool IsFileItem = false;
    uint8_t EditedKind = 0;
    std::vector<UniqueIcon> IconHandles;
    int IconCount = 0;
    int SelectedIcon = -1;

    ui::TEdit edtIconPath, edtHint, edtPath, edtWorkDir, edtParams;
    ui::TLinkLabel Label3D4, btnChgPath, SpeedButton1, btnOk, Label3D18;
    ui::TScrollBox ScrollBox1;
    ui::TImage Image1, PaintBox1;
    ui::TMyPanel Panel1;
    ui::TLabel3D lblName, lblSize, lblDate;
    ui::TComboBox cbxWinSize;
    std::vector<std::unique_ptr<ui::TLabel3D>> captions_;
    ui::TOpenDialog dlgOpen;
};

}  // namespace qb
