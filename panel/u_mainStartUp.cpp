// The main window's start and end: the start-up sequence (options, tabs and buttons,
// hook, hotkey, tray icon, paths of the command line), what arrives before it is over,
// paths received from a second copy, and the shut-down that saves and releases.
#include "u_main.h"
#include "MessageBoxes.h"
#include "MainIds.h"
#include "PluginApi.h"
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <utility>

#include "Commands.h"
#include "Dialogs.h"
#include "MyCtrls.h"
#include "cp1251.h"
#include "forwarded_path.h"
#include "hotkey_text.h"
#include "layout.h"
#include "quillbank.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_Edit.h"
#include "PluginGuard.h"
#include "Power.h"
#include "WindowDpi.h"
#include "WindowDrag.h"
#include "u_Funcs.h"
#include "u_Settings.h"


namespace qb {

void TfrmMain::StartUp() {
    // What is read, and the default tab, are on disk already or need not be.
    loading_ = true;
    LoadSettings();
    if (panel_->Model().TabCount() == 0) panel_->Change(PanelChange::Edit, [](PanelModel& m) { m.AddTab(L"New"); });
    loading_ = false;
    // The first paint waits for no icon file: the icons follow once the panel is up.
    panel_->SelectTab(0);
    SetOnTopValue(Opt.KeepOnTop);
    ApplyTrigger();
    ui::SetOpacity(hwnd_, Opt.PanelOpacity);
    if (Opt.UseMouseHook && !SetMouseHook(hwnd_)) ShowError(hwnd_, std::wstring(texts::kHookError));
    HotKeyAtom = ::GlobalAddAtomW(kHotKeyAtomName);
    if (Opt.UseHotKey && !::RegisterHotKey(hwnd_, HotKeyAtom, Opt.HotKeyModifiers, Opt.HotKeyCode)) {
        ShowError(hwnd_, texts::StartHotKeyError(HotKeyToText(static_cast<uint8_t>(Opt.HotKeyModifiers),
                                                                  static_cast<uint8_t>(Opt.HotKeyCode))));
    }
    ::DragAcceptFiles(hwnd_, TRUE);
    if (Opt.ShowTrayIcon) ShowTrayIcon();
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, PanelWidth(Opt.IconsPerRow, dpi_), r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& a : args_) AddPath(a);
    monitors_ = ui::ReadMonitors();
    KeepOnScreen();
    cd_.BuildCdMenu();
    // Asked once: the answer holds for the whole run.
    menus::MenuState power;
    power.SuspendAllowed = IsSuspendAllowed();
    power.HibernateAllowed = IsHibernateAllowed();
    ui::ApplyRules(pmuOFF, menus::kPowerMenu, power);
    SetText(kTitle);
    Panel1.SetColor(RGB(255, 255, 255));
}

void TfrmMain::ShowTrayIcon() {
    ::KillTimer(hwnd_, kTimerTray);
    trayRetries_ = 0;
    if (!AddTrayIcon(hwnd_, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY)) ::SetTimer(hwnd_, kTimerTray, 2000, nullptr);
}

void TfrmMain::RetryTrayIcon() {
    constexpr int kTries = 15;
    if (!Opt.ShowTrayIcon || AddTrayIcon(hwnd_, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY) || ++trayRetries_ >= kTries)
        ::KillTimer(hwnd_, kTimerTray);
}

void TfrmMain::ShutDown() {
    if (shutDownDone_) return;
    shutDownDone_ = true;
    ::KillTimer(hwnd_, kTimerTray);
    ::KillTimer(hwnd_, kTimer1);
    ::KillTimer(hwnd_, kSaveTimer);
    RemoveTrayIcon(hwnd_, 0);
    SaveSettings();
    // A failed write is reported; the plug-ins are still stopped.
    plugins_->SavePluginList();
    plugins_->RemoveAllPlugins();
    panel_->View().RemoveAll();
    Opt.ExcludedPrograms.clear();
    if (Opt.UseMouseHook) RemoveMouseHook();
    if (Opt.UseHotKey) ::UnregisterHotKey(hwnd_, HotKeyAtom);
    ::GlobalDeleteAtom(HotKeyAtom);
}

void TfrmMain::AddPath(const std::wstring& received) {
    const TMyFileInfo info = ReadFileInfo(received);
    const DWORD attributes = ::GetFileAttributesW(info.Path.c_str());
    if (attributes == FILE_ATTRIBUTE_DIRECTORY) {
        AddButton({info.Path, kKindFolder, L"", info.IconFile, info.IconIndex, info.WorkDir, info.Params, info.ShowCmd});
    } else {
        AddButton({info.Path, kKindFile, NameWithoutExt(received), info.IconFile, info.IconIndex, info.WorkDir,
                   info.Params, info.ShowCmd});
    }
}

void TfrmMain::Quit(bool restart) {
    RestartRequested = restart;
    ::PostQuitMessage(0);
}

bool TfrmMain::OnCopyData(const COPYDATASTRUCT* data) {
    if (!data || !data->lpData || data->cbData == 0) return false;
    // Any program can send this: only a path as a second copy sends it becomes a button.
    const std::optional<std::wstring> path =
        ForwardedPath(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!path) return false;  // the sender learns it was not taken
    ReceivePath(*path);
    return true;
}

void TfrmMain::ReceivePath(const std::wstring& path) {
    if (startingUp_)
        heldPaths_.push_back(path);
    else
        AddPath(path);
}

bool TfrmMain::HoldDuringStartUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DROPFILES:
    case WM_PLUGINNOTIFY:
        heldPosts_.push_back(MSG{hwnd_, msg, wParam, lParam, 0, {}});
        return true;
    case WM_HOTKEY:
    case WM_SHOWPANEL:
    case WM_MIDDLERELEASE:
    case WM_HIDEPANEL:
    case WM_TRAYNOTIFY:
        return true;  // the panel shows itself when its start is over
    case WM_ENDSESSION:
        return true;  // nothing has changed yet: the files stay as they were read
    }
    return false;
}

void TfrmMain::FinishStartUp() {
    if (!startingUp_) return;
    startingUp_ = false;
    // A timer's tick comes only when nothing else waits: the panel is up first.
    ::SetTimer(hwnd_, kTimerBuild, USER_TIMER_MINIMUM, nullptr);
    for (const auto& path : std::exchange(heldPaths_, {})) AddPath(path);
    for (const MSG& m : std::exchange(heldPosts_, {})) ::PostMessageW(hwnd_, m.message, m.wParam, m.lParam);
}

}  // namespace qb
