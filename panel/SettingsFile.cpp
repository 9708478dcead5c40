// Loading and saving "qbsettings.dat" for the main window.
#include "Dialogs.h"
#include "FileIo.h"
#include "MyCtrls.h"
#include "Handles.h"
#include "settings_file.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr wchar_t kSettingsName[] = L"qbsettings.dat";

}  // namespace

void TfrmMain::LoadSettings() {
    const std::wstring path = ExeDir() + kSettingsName;
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    std::string bytes;
    std::wstring error;
    if (!ReadAll(path, bytes, error)) {
        // The panel starts empty; the exit's save must not take the user's file with it.
        ui::ShowError(hwnd_, error + KeepBackup(path));
        return;
    }
    const LoadResult r = ParseSettings(bytes);
    const SettingsData& d = r.Data;
    ::SetWindowPos(hwnd_, nullptr, d.Left, d.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Below 50 (only a damaged file holds that) the panel would be all but invisible.
    Opt.PanelOpacity = d.PanelOpacity < 50 ? 50 : d.PanelOpacity;
    Opt.UseMouseHook = d.UseMouseHook;
    Opt.UseHotKey = d.UseHotKey;
    Opt.HotKeyCode = d.HotKeyCode;
    Opt.HotKeyModifiers = d.HotKeyModifiers;
    // A damaged count would make an unusable window; the settings window offers 7 to 16.
    Opt.IconsPerRow = (d.IconsPerRow >= 1 && d.IconsPerRow <= 64) ? d.IconsPerRow : 7;
    Opt.ShowTrayIcon = d.ShowTrayIcon;
    Opt.KeepOnTop = d.KeepOnTop;
    Opt.ExcludedPrograms = d.ExcludedPrograms;
    for (const TabData& tab : d.Tabs) {
        const int t = model_->AddTab(tab.Name);
        for (const ButtonData& b : tab.Buttons)
            model_->AddItem(t, b.Target, b.Kind, b.Hint, b.IconFile, b.IconIndex, b.WorkDir, b.Params, b.ShowMode);
    }
    // Keep the damaged file before the exit's save replaces it with what was read.
    if (r.Failed) ui::ShowError(hwnd_, r.Error + KeepBackup(path));
}

bool TfrmMain::SaveSettings() {
    SettingsData d;
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    d.Top = r.top;
    d.Left = r.left;
    d.PanelOpacity = static_cast<uint8_t>(Opt.PanelOpacity);
    d.UseMouseHook = Opt.UseMouseHook;
    d.UseHotKey = Opt.UseHotKey;
    d.HotKeyCode = static_cast<uint8_t>(Opt.HotKeyCode);
    d.HotKeyModifiers = static_cast<uint8_t>(Opt.HotKeyModifiers);
    d.IconsPerRow = Opt.IconsPerRow;
    d.ShowTrayIcon = Opt.ShowTrayIcon;
    d.KeepOnTop = Opt.KeepOnTop;
    d.ExcludedPrograms = Opt.ExcludedPrograms;
    for (const auto& tab : model_->Panels.Tabs) {
        TabData t;
        t.Name = tab->Name;
        for (const TMyItem* item : tab->Buttons)
            t.Buttons.push_back({item->Target, item->Kind, item->Hint, item->IconFile, item->IconIndex, item->WorkDir,
                                 item->Params, item->ShowMode});
        d.Tabs.push_back(std::move(t));
    }
    std::wstring error;
    if (!WriteReplacing(ExeDir() + kSettingsName, SerializeSettings(d), error)) {
        ui::ShowError(hwnd_, error);
        return false;
    }
    return true;
}

}  // namespace qb
