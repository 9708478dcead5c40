// The commands on tabs and buttons: the button and tab menus, the inline editor in the
// tab bar, dropped files.
#include "u_main.h"
#include "WindowText.h"

#include <commctrl.h>

#include <algorithm>

#include "Commands.h"
#include "FileDialogs.h"
#include "Power.h"
#include "forwarded_path.h"
#include "quillbank.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_Edit.h"
#include "u_Funcs.h"
#include "u_Settings.h"

namespace qb {

void TfrmMain::BuildButtonMenus() {
    const auto run = [this](UINT id) { OnCommand(id, nullptr); };
    ui::BuildFromTable(pmuButtons, menus::kButtonMenu, run, [this](const menus::Menu&) { return &pmuButtonsAdd; });
    pmuButtons.OnPopup = [this] { pmuButtonsPopup(); };
    // The fixed entries come before the tabs' radio entries.
    ui::BuildFromTable(pmuPanels, menus::kTabMenu, run);
}

void TfrmMain::BuildPowerMenu() { ui::BuildFromTable(pmuOFF, menus::kPowerMenu, [this](UINT id) { OnCommand(id, nullptr); }); }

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
    menus::MenuState state;
    state.OnButton = tag >= 0;
    state.LinkButton = state.OnButton && panel_->Model().Item(tag).Data.Kind == kKindLink;
    // "Отменить перемещение" is there only while a move can be undone.
    if (buttonDrag_ && buttonDrag_->CanUndo())
        ui::InsertOptional(pmuButtons, menus::kButtonMenu, kCmdUndoMove, [this] { OnCommand(kCmdUndoMove, nullptr); });
    else if (pmuButtons.HasItem(kCmdUndoMove))
        pmuButtons.RemoveItem(kCmdUndoMove);
    ui::ApplyRules(pmuButtons, menus::kButtonMenu, state);
}

void TfrmMain::ShowInlineEditor(const std::wstring& text, int mode, const std::wstring& prompt) {
    RECT r;
    ::GetClientRect(hwnd_, &r);
    ::SetWindowPos(edtPanelRename, HWND_TOP, (r.right - S(161)) / 2, S(1), S(161), S(12), SWP_SHOWWINDOW);
    ::SetWindowTextW(edtPanelRename, text.c_str());
    ::SendMessageW(edtPanelRename, EM_SETSEL, 0, -1);
    ::SetFocus(edtPanelRename);
    ::SetWindowLongPtrW(edtPanelRename, GWLP_ID, mode);  // the mode is the edit box's tag, kept nowhere else
    if (!prompt.empty()) tips_.SetText(edtPanelRename, prompt);
}

void TfrmMain::HideInlineEditor() {
    if (edtPanelRename && ::IsWindowVisible(edtPanelRename)) ::ShowWindow(edtPanelRename, SW_HIDE);
}

void TfrmMain::edtPanelRenameKeyPress(wchar_t key) {
    if (key == ui::kCharEscape) {
        HideInlineEditor();
        return;
    }
    if (key != ui::kCharEnter) return;
    const std::wstring text = WindowText(edtPanelRename);
    if (!text.empty()) {
        if (::GetWindowLongPtrW(edtPanelRename, GWLP_ID) == 1)
            AddButton({text, kKindLink, L"", L"", 0, L"", L"", SW_SHOWNORMAL});
        else
            panel_->Change(PanelChange::Edit, [&](PanelModel& m) { m.RenameTab(m.ActiveTab(), text); });
    }
    HideInlineEditor();
}

LRESULT CALLBACK TfrmMain::EditProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmMain*>(self);
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | ::DefSubclassProc(w, msg, wParam, lParam);
    if (msg == WM_CHAR && (wParam == ui::kCharEnter || wParam == ui::kCharEscape)) {
        form->edtPanelRenameKeyPress(static_cast<wchar_t>(wParam));  // consumed
        return 0;
    }
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return 0;  // no beep
    return ::DefSubclassProc(w, msg, wParam, lParam);
}

void TfrmMain::AddFileFromDialog() {
    ui::TOpenDialog dialog;
    dialog.Filter = std::wstring(texts::kAddFileFilter);
    dialog.FileName = lastOpenFile_;
    if (!dialog.Execute(hwnd_)) return;
    lastOpenFile_ = dialog.FileName;
    AddButton({dialog.FileName, kKindFile, L"", L"", 0, L"", L"", SW_SHOWNORMAL});
}

void TfrmMain::AddFolderFromBrowser() {
    const std::optional<std::wstring> path = ui::BrowseForFolder(hwnd_, std::wstring(texts::kChooseFolder));
    if (path)
        AddButton({*path, kKindFolder, L"", L"", 0, L"", L"", SW_SHOWNORMAL});
}

// By its full path in the system folder: a bare name would also be looked for in the
// current folder, where anyone may have put a program of that name.
void TfrmMain::OpenControlPanel() {
    wchar_t system[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    const std::wstring control = std::wstring(system, n) + L"\\control.exe";
    ::ShellExecuteW(hwnd_, nullptr, control.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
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

void TfrmMain::AddButton(const ButtonData& values) {
    panel_->Change(PanelChange::Edit, [&](PanelModel& m) { m.AddItem(m.ActiveTab(), values); });
}

std::wstring TfrmMain::ShownTabName() const {
    const PanelModel& m = panel_->Model();
    return m.ValidTab(m.ActiveTab()) ? m.Tab(m.ActiveTab()).Name : std::wstring();
}

int TfrmMain::TagOfButton(HWND button) const { return panel_->View().TagOfButton(button); }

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
    case kCmdUndoMove:
        if (buttonDrag_) buttonDrag_->UndoMove();
        return true;
    case kCmdButtonProperties:
        if (const int tag = TagOfButton(button); tag >= 0) ShowFileProperties(panel_->Model().Item(tag).Data.Target);
        return true;
    case kCmdAddFile:
        AddFileFromDialog();
        return true;
    case kCmdAddFolder:
        AddFolderFromBrowser();
        return true;
    case kCmdAddLink:
        ShowInlineEditor(std::wstring(texts::kNewLinkText), 1, std::wstring(texts::kLinkPrompt));
        return true;
    case kCmdHidePanel:
        HidePanel();
        return true;
    case kCmdAddTab: {
        panel_->Change(PanelChange::Edit, [](PanelModel& m) { m.SelectTab(m.AddTab(L"")); });
        ShowInlineEditor(L"", 0, std::wstring(texts::kNewTabPrompt));
        return true;
    }
    case kCmdDeleteTab:
        DeleteShownTab();
        return true;
    case kCmdTabProperties:
        ShowInlineEditor(ShownTabName(), 0,
                         std::wstring(texts::kRenameTabPrompt));
        return true;
    case kCmdSettings:
        if (frmSettings_) frmSettings_->ShowSettings();
        return true;
    case kCmdControlPanel:
        OpenControlPanel();
        HidePanel();
        return true;
    case kCmdExit:
        Quit(false);
        return true;
    case kCmdTogglePanel:
        TogglePanel();
        return true;
    case kCmdPowerOff:
        EndSession(kForcedPowerOff);
        return true;
    case kCmdReboot:
        EndSession(kForcedRestart);
        return true;
    case kCmdLogOff:
        EndSession(kForcedLogOff);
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
