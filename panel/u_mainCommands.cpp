// The commands on tabs and buttons: the button and tab menus, the inline editor in the
// tab bar, dropped files.
#include "u_main.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

#include "Commands.h"
#include "FileDialogs.h"
#include "Power.h"
#include "forwarded_path.h"
#include "quillbank.h"
#include "text_rules.h"
#include "u_Edit.h"
#include "u_Funcs.h"
#include "u_Settings.h"

namespace qb {

void TfrmMain::BuildButtonMenus() {
    pmuButtonsAdd.AddItem(L"Файл", [this] { OnCommand(kCmdAddFile, nullptr); }, kCmdAddFile);
    pmuButtonsAdd.AddItem(L"Папку", [this] { OnCommand(kCmdAddFolder, nullptr); }, kCmdAddFolder);
    pmuButtonsAdd.AddItem(L"Интернет-ссылку", [this] { OnCommand(kCmdAddLink, nullptr); }, kCmdAddLink);
    pmuButtons.AddSubmenu(L"Добавить", pmuButtonsAdd.Handle());
    pmuButtons.AddSeparator();
    pmuButtons.AddItem(L"Редактировать", [this] { OnCommand(kCmdEditButton, nullptr); }, kCmdEditButton);
    pmuButtons.AddItem(L"Удалить", [this] { OnCommand(kCmdDeleteButton, nullptr); }, kCmdDeleteButton);
    pmuButtons.AddSeparator();
    pmuButtons.AddItem(L"Свойства", [this] { OnCommand(kCmdButtonProperties, nullptr); }, kCmdButtonProperties);
    pmuButtons.AddSeparator();
    pmuButtons.AddItem(L"Свернуть", [this] { OnCommand(kCmdHidePanel, nullptr); }, kCmdHidePanel);
    pmuButtons.OnPopup = [this] { pmuButtonsPopup(); };

    // The fixed entries come before the tabs' radio entries.
    pmuPanels.AddItem(L"Добавить закладку", [this] { OnCommand(kCmdAddTab, nullptr); }, kCmdAddTab);
    pmuPanels.AddItem(L"Удалить закладку", [this] { OnCommand(kCmdDeleteTab, nullptr); }, kCmdDeleteTab);
    pmuPanels.AddSeparator();
    pmuPanels.AddItem(L"Свойства закладки", [this] { OnCommand(kCmdTabProperties, nullptr); }, kCmdTabProperties);
    pmuPanels.AddSeparator();
}

void TfrmMain::BuildPowerMenu() {
    pmuOFF.AddItem(L"Выключить компьютер", [this] { OnCommand(kCmdPowerOff, nullptr); }, kCmdPowerOff);
    pmuOFF.AddItem(L"Перезагрузить компьютер", [this] { OnCommand(kCmdReboot, nullptr); }, kCmdReboot);
    pmuOFF.AddSeparator();
    pmuOFF.AddItem(L"Завершение сеанса пользователя", [this] { OnCommand(kCmdLogOff, nullptr); }, kCmdLogOff);
    pmuOFF.AddSeparator();
    pmuOFF.AddItem(L"Ждущий режим", [this] { OnCommand(kCmdSuspend, nullptr); }, kCmdSuspend);
    pmuOFF.AddItem(L"Спящий режим", [this] { OnCommand(kCmdHibernate, nullptr); }, kCmdHibernate);
}

HWND TfrmMain::ItemEditorWindow() const { return frmEdit_ ? frmEdit_->Handle() : nullptr; }

// These close every program, the panel included, without its exit: keep everything first.
void TfrmMain::EndSession(UINT flags) {
    const std::vector<int> stopped = SaveBeforeSessionEnd();
    // Refused (no shut-down right): the session goes on, and so do the plug-ins.
    if (!ExitWindowsWithPrivilege(flags))
        for (int index : stopped) plugins_->RunPlugin(index);
}

std::vector<int> TfrmMain::SaveBeforeSessionEnd() {
    // As at exit: each plug-in saves what it holds when it is stopped; the list then
    // records them as running, so they start again next time.
    std::vector<int> stopped = plugins_->StopRunning();
    SaveSettings();
    plugins_->SavePluginList();
    return stopped;
}

void TfrmMain::pmuButtonsPopup() {
    SetTempOnTopValue(TRUE);
    const int tag = TagOfButton(menuButton_);
    const bool onButton = tag >= 0;
    pmuButtons.SetEnabled(kCmdEditButton, onButton);
    pmuButtons.SetEnabled(kCmdDeleteButton, onButton);
    pmuButtons.SetEnabled(kCmdButtonProperties, onButton && model_->Item(tag).Kind != kKindLink);
}

void TfrmMain::ShowInlineEditor(const std::wstring& text, int mode, const std::wstring& prompt) {
    RECT r;
    ::GetClientRect(hwnd_, &r);
    ::SetWindowPos(edtPanelRename, HWND_TOP, (r.right - 161) / 2, 1, 161, 12, SWP_SHOWWINDOW);
    ::SetWindowTextW(edtPanelRename, text.c_str());
    ::SendMessageW(edtPanelRename, EM_SETSEL, 0, -1);
    ::SetFocus(edtPanelRename);
    renameMode_ = mode;
    ::SetWindowLongPtrW(edtPanelRename, GWLP_ID, mode);  // the mode is the edit box's tag
    if (!prompt.empty()) tips_.SetText(edtPanelRename, prompt);
}

void TfrmMain::HideInlineEditor() {
    if (edtPanelRename && ::IsWindowVisible(edtPanelRename)) ::ShowWindow(edtPanelRename, SW_HIDE);
}

void TfrmMain::edtPanelRenameKeyPress(wchar_t key) {
    if (key == 27) {
        HideInlineEditor();
        return;
    }
    if (key != 13) return;
    const int n = ::GetWindowTextLengthW(edtPanelRename);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(::GetWindowTextW(edtPanelRename, text.data(), n + 1));
    if (!text.empty()) {
        if (renameMode_ == 1)
            model_->AddItem(model_->ActiveTab(), text, kKindLink, L"", L"", 0, L"", L"", SW_SHOWNORMAL);
        else
            model_->RenameTab(model_->ActiveTab(), text);
    }
    HideInlineEditor();
}

LRESULT CALLBACK TfrmMain::EditProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmMain*>(self);
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | ::DefSubclassProc(w, msg, wParam, lParam);
    if (msg == WM_CHAR && (wParam == 13 || wParam == 27)) {
        form->edtPanelRenameKeyPress(static_cast<wchar_t>(wParam));  // consumed
        return 0;
    }
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return 0;  // no beep
    return ::DefSubclassProc(w, msg, wParam, lParam);
}

void TfrmMain::AddFileFromDialog() {
    static const wchar_t kFilter[] =
        L"Все файлы (*.*)\0*.*\0Программы (*.exe, *.com, *.bat, *.cmd)\0*.exe;*.com;*.bat;*.cmd\0";
    std::wstring name(32768, L'\0');  // long paths fit
    lastOpenFile_.copy(name.data(), std::min(lastOpenFile_.size(), name.size() - 1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&ofn)) return;
    name.resize(wcslen(name.c_str()));
    lastOpenFile_ = name;
    model_->AddItem(model_->ActiveTab(), name, kKindFile, L"", L"", 0, L"", L"", SW_SHOWNORMAL);
}

void TfrmMain::AddFolderFromBrowser() {
    ::CoInitialize(nullptr);
    BROWSEINFOW bi{};
    bi.hwndOwner = hwnd_;
    bi.lpszTitle = L"Выберите директорию";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&bi);
    if (!pidl) return;
    const std::optional<std::wstring> path = ui::PathOfItem(pidl);
    ::CoTaskMemFree(pidl);
    if (path)
        model_->AddItem(model_->ActiveTab(), *path, kKindFolder, L"", L"", 0, L"", L"", SW_SHOWNORMAL);
}

void TfrmMain::OnDropFiles(HDROP drop) {
    const UINT n = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        // Ask for the length: names of any length are read whole.
        const UINT len = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(static_cast<size_t>(len) + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), len + 1));
        if (IsPathText(name)) AddPath(name);
    }
    ::DragFinish(drop);
}

int TfrmMain::TagOfButton(HWND button) const { return model_->TagOfButton(button); }

bool TfrmMain::OnCommand(UINT id, HWND control) {
    // Commands on a button act on the button given, or on the one the menu was opened on.
    HWND button = control ? control : menuButton_;
    switch (id) {
    case kCmdEditButton:
        if (const int tag = TagOfButton(button); tag >= 0 && frmEdit_) frmEdit_->EditItem(tag);
        return true;
    case kCmdDeleteButton:
        if (const int tag = TagOfButton(button); tag >= 0) DeleteButtonUndoably(tag);
        return true;
    case kCmdUndoDelete:
        UndoDeletion();
        return true;
    case kCmdButtonProperties:
        if (const int tag = TagOfButton(button); tag >= 0) ShowFileProperties(model_->Item(tag).Target);
        return true;
    case kCmdAddFile:
        AddFileFromDialog();
        return true;
    case kCmdAddFolder:
        AddFolderFromBrowser();
        return true;
    case kCmdAddLink:
        ShowInlineEditor(L"http://", 1, L"Введите Интренет-ссылку и нажмите Enter");
        return true;
    case kCmdHidePanel:
        HidePanel();
        return true;
    case kCmdAddTab: {
        const int i = model_->AddTab(L"");
        model_->SelectTab(i);
        ShowInlineEditor(L"", 0, L"Введите название для новой закладки");
        return true;
    }
    case kCmdDeleteTab:
        DeleteShownTab();
        return true;
    case kCmdTabProperties:
        ShowInlineEditor(model_->TabName(model_->ActiveTab()), 0,
                         L"Введите новое название закладки и нажмите Enter");
        return true;
    case kCmdSettings:
        if (frmSettings_) frmSettings_->ShowSettings();
        return true;
    case kCmdControlPanel:
        ::ShellExecuteW(hwnd_, nullptr, L"control.exe", nullptr, nullptr, SW_SHOWMAXIMIZED);
        HidePanel();
        return true;
    case kCmdExit:
        Quit(false);
        return true;
    case kCmdPowerOff:
        EndSession(13);
        return true;
    case kCmdReboot:
        EndSession(6);
        return true;
    case kCmdLogOff:
        EndSession(4);
        return true;
    case kCmdSuspend:
        SuspendSystem(false, false, false);
        return true;
    case kCmdHibernate:
        SuspendSystem(true, false, false);
        return true;
    }
    return false;
}

}  // namespace qb
