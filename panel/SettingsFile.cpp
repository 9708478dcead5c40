// Loading and saving "qbsettings.dat" for the main window.
#include "Dialogs.h"
#include "DataFolder.h"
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
    settingsFile_ = DataFile(DataDir() + kSettingsName);
    std::string bytes;
    switch (settingsFile_.Load(bytes)) {
    case DataFile::ReadResult::Missing:
        return;
    case DataFile::ReadResult::Unreadable:
        // The panel starts empty; its saves must not take the user's file with them.
        ui::ShowError(hwnd_, settingsFile_.Problem());
        return;
    case DataFile::ReadResult::Read:
        break;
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
    Opt.Trigger = d.Trigger;
    panel_->Load(d.Tabs);
    // Keep the damaged file before the exit's save replaces it with what was read.
    if (r.Failed) ui::ShowError(hwnd_, r.Error + settingsFile_.KeepDamaged());
}

std::string TfrmMain::SettingsBytes() const {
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
    d.Trigger = Opt.Trigger;
    d.Tabs = panel_->Model().Save();
    return SerializeSettings(d);
}

bool TfrmMain::SaveSettings() {
    ::KillTimer(hwnd_, kSaveTimer);
    std::wstring error;
    if (!settingsFile_.Save(SettingsBytes(), error)) {
        ui::ShowError(hwnd_, error);
        return false;
    }
    return true;
}

void TfrmMain::SettingsChanged() {
    if (loading_) return;
    settingsDirty_ = true;
    ArmSave();
}

void TfrmMain::PluginListChanged() {
    pluginsDirty_ = true;
    ArmSave();
}

void TfrmMain::ArmSave() {
    if (shutDownDone_ || !hwnd_) return;
    // Re-armed by every change: one write once a burst of changes is over.
    ::SetTimer(hwnd_, kSaveTimer, kSaveDelayMs, nullptr);
}

void TfrmMain::SaveSoon() {
    ::KillTimer(hwnd_, kSaveTimer);
    std::wstring error;
    bool ok = true;
    if (settingsDirty_) {
        // Made here, written on a thread of its own: the disk never holds up a click.
        const std::string bytes = SettingsBytes();
        if (settingsFile_.Holds(bytes) || settingsFile_.SaveInBackground(bytes, hwnd_, kSettingsSaved, 0))
            settingsDirty_ = false;
        else
            ArmSave();  // the write before is still under way
    }
    if (pluginsDirty_) {
        const bool saved = plugins_->SavePluginListIfChanged(error);
        pluginsDirty_ = !saved;
        ok = ok && saved;
    }
    // A failure is told once; the next change tries again, and the exit reports it anew.
    if (!ok && !saveFailureTold_) {
        saveFailureTold_ = true;
        ui::ShowError(hwnd_, error);
    }
}

void TfrmMain::SettingsSaved() {
    std::wstring error;
    if (settingsFile_.FinishBackgroundSave(error)) {
        saveFailureTold_ = false;
        return;
    }
    settingsDirty_ = true;  // tried again with the next change, and at exit
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    ui::ShowError(hwnd_, error);
}

}  // namespace qb
