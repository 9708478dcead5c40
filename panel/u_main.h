// The main window: the panel itself.
#pragma once
#include <memory>
#include <optional>

#include <windows.h>
#include <shellapi.h>

#include "ButtonDrag.h"
#include "MainIds.h"
#include "CdMenu.h"
#include "FileIo.h"
#include "Controls.h"
#include "Menu.h"
#include "Monitors.h"
#include "PanelContent.h"
#include "Options.h"
#include "PanelKeys.h"
#include "PluginsList.h"
#include "TriggerFile.h"
#include "WindowDrag.h"
#include "deleted_items.h"
#include "dpi.h"
#include "placement.h"

namespace qb {

class TfrmEdit;
class TfrmSettings;

class TfrmMain : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TfrmMain";

    TfrmMain(HWND appWindow, std::vector<std::wstring> args);
    ~TfrmMain() override;
    void Create();  // runs the start-up sequence; the window is shown at its end
    // Start-up is over once the other windows exist and the plug-ins have started: what
    // arrived meanwhile is handled now.
    void FinishStartUp();

    void SetForms(TfrmEdit* edit, TfrmSettings* settings) {
        frmEdit_ = edit;
        frmSettings_ = settings;
    }
    // The item editor's window, which follows the panel's opacity.
    HWND ItemEditorWindow() const;
    // The options in force; the settings window edits a copy and hands it back.
    const Options& CurrentOptions() const { return Opt; }
    void ApplyOptions(const Options& edited);
    ATOM HotKeyAtom = 0;            // the global hotkey's id, added at start
    bool RestartRequested = false;  // a new copy starts once this one has saved
    PanelContent& Panel() { return *panel_; }
    TPluginsList& PluginList() { return *plugins_; }
    void AddPath(const std::wstring& path);
    void ShowPanel();
    void HidePanel();
    // Opt.Trigger takes effect: for the presses from now on, and for what the hook reports.
    void ApplyTrigger();
    // Ends the message loop; with restart, a new copy starts after this one has saved.
    void Quit(bool restart);
    // One message of the program's loop. A plug-in whose code faults on it is given up
    // (the panel's files saved first, the fault reported) and the panel goes on; stop
    // requests of plug-ins are carried out after it, once no plug-in code runs.
    void RunMessage(MSG& m);
    // What the settings file or the plug-in list holds has changed: both are written a
    // moment after the last change of a burst, never on the show or hide path.
    void SettingsChanged();
    void PluginListChanged();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    void NoteMissingWindows();
    // Puts the tray icon up; a tray that refuses it (busy, or not there yet at log-on) is
    // asked again a few times, and a tray that starts later announces itself.
    void ShowTrayIcon();
    void RetryTrayIcon();
    UINT taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    int trayRetries_ = 0;
    void ReportMissingWindows();
    void CreateControls();
    std::shared_ptr<const ui::AccessibleInfo> TabBarAccessible();
    void StartUp();
    void ShutDown();
    void LoadSettings();
    bool SaveSettings();  // false when the file could not be written (reported)
    std::string SettingsBytes() const;
    void SaveSoon();
    void SettingsSaved(WPARAM which);  // a background write has ended
    void ArmSave();
    void LayoutButtonArea();
    void OnDpiChanged(int dpi, const RECT* suggested);
    ui::TLabel3D& SpotLabel(size_t i);  // the header's hot spots, in the order of their table
    int S(int px) const { return Scale(px, dpi_); }  // a 96-DPI size at the panel's DPI
    void KeepOnScreen();
    // Read at start and when the displays or the work areas change: the show and the
    // snap at each move look here instead of asking the system.
    std::vector<MonitorArea> monitors_;
    void Timer1Timer();
    bool OnCopyData(const COPYDATASTRUCT* data);  // false: not a path, refused
    void ReceivePath(const std::wstring& path);
    bool HoldDuringStartUp(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnHotKey(WPARAM id);
    // The mouse trigger (u_mainTrigger.cpp). The answers tell the hook whether the
    // press or release is the panel's own and must not reach the program.
    LRESULT OnMiddlePress(LPARAM hookCode);
    LRESULT OnMiddleRelease();
    void HoldTimer();
    void TogglePanelAt(POINT p);
    void OnTrayNotify(LPARAM what);
    void OnPluginNotify(WPARAM wParam);
    void FormShow();
    void AfterShow();
    void ShowPanelAt(const POINT* at);  // at the current place when null
    void FormHide();
    void TakeForeground();
    void TogglePanel();
    bool IsExcluded(POINT p) const;
    void DragMouse(HWND control, UINT msg, POINT pt, WPARAM keys);
    void FormMouseWheel(int delta);
    void BuildTrayMenu();
    void BuildQBMenu();
    void BuildButtonMenus();
    void BuildPowerMenu();
    void EndSession(UINT flags);
    // Stops the running plug-ins and saves both files; the indexes of those it stopped.
    std::vector<int> SaveBeforeSessionEnd();
    void pmuButtonsPopup();
    void ShowInlineEditor(const std::wstring& text, int mode, const std::wstring& prompt);
    void HideInlineEditor();
    void edtPanelRenameKeyPress(wchar_t key);
    void AddFileFromDialog();
    void AddFolderFromBrowser();
    void OpenControlPanel();
    void DeleteShownTab();
    void DeleteButtonUndoably(int tag);
    void RememberDeletion(Deletion d);
    void ForgetDeletion();
    void UndoDeletion();
    void EndTabBarNote();
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void PopupAtCursor(ui::PopupMenu& menu);
    bool OnCommand(UINT id, HWND control);
    int TagOfButton(HWND button) const;  // -1 when it is no button of the panel
    // A button at the end of the shown tab, with the defaults of a button added without some values.
    void AddButton(const ButtonData& values);
    std::wstring ShownTabName() const;

    HWND app_;
    int dpi_ = kBaseDpi;
    std::vector<std::wstring> args_;
    std::unique_ptr<PanelContent> panel_;
    std::unique_ptr<ButtonDrag> buttonDrag_;  // goes before the model it moves buttons of
    std::unique_ptr<PanelKeys> keys_;
    // The next show comes from a middle click (or the start): no focus drawn until a key.
    bool showByMouse_ = true;
    HWND foregroundAtShow_ = nullptr;  // in front when the panel was last shown
    ui::CommandRegistry commands_;
    ui::Tooltips tips_;
    ui::TMyPanel Panel2, Panel1, pnlActivePanel;
    ui::TLabel3D Label3D1, bHide, Label3D2, Label3D3, Label3D4, Label3D5, Label3D6, Label3D7, Label3D9;
    ui::TMyExtPopupMenu pmuPanels{commands_}, pmuButtons{commands_}, pmuQB{commands_}, pmuCdRom{commands_},
        pmuOFF{commands_};
    ui::PopupMenu pmuButtonsAdd{commands_}, pmuQBAdd{commands_}, pmuQBWindows{commands_};
    CdMenu cd_{pmuCdRom};
    HWND edtPanelRename = nullptr;
    bool tabBarPressed_ = false;
    HWND menuButton_ = nullptr;  // the button (or page) the button menu was opened on
    std::wstring lastOpenFile_;
    ui::PopupMenu pmuTray{commands_};
    ui::PopupMenu pmuPlugins{commands_}, trayPlugins_{commands_};
    std::unique_ptr<TPluginsList> plugins_;
    PressRepeatFilter pressFilter_;
    MiddleButtonTrigger trigger_;
    LRESULT lastPressAnswer_ = 0;  // for the same press reported again
    ui::DragByPart drag_;  // by the header, the tab bar or the form itself
    ui::UniqueIcon appIcon_;
    bool shutDownDone_ = false;
    // Until FinishStartUp the model may lack its tabs and the plug-in list its entries,
    // while a message box of the start-up runs a message loop.
    bool startingUp_ = true;
    std::vector<std::wstring> heldPaths_;
    std::vector<MSG> heldPosts_;
    int missingWindows_ = 0;  // buttons without windows not yet reported
    std::optional<Deletion> deletion_;  // what "Отменить удаление" puts back
    Options Opt;
    DataFile settingsFile_;
    TriggerFile triggerFile_;
    bool loading_ = false;
    bool saveFailureTold_ = false;
    bool settingsDirty_ = false, pluginsDirty_ = false;
    TfrmEdit* frmEdit_ = nullptr;
    TfrmSettings* frmSettings_ = nullptr;
};

}  // namespace qb
