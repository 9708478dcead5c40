// The main window's options and files: loading and saving "qbsettings.dat" and the
// trigger's "qbtrigger.dat", and taking back what the settings window edited.
#include "Dialogs.h"
#include "DataFolder.h"
#include "FileIo.h"
#include "MyCtrls.h"
#include "Handles.h"
#include "settings_file.h"
#include "u_main.h"

namespace qb {

namespace {

// Which background write has ended (wParam of kSettingsSaved).
constexpr WPARAM kSettingsWrite = 0;
constexpr WPARAM kTriggerWrite = 1;

}  // namespace

void TfrmMain::LoadSettings() {
    settingsFile_ = DataFile(DataDir() + kSettingsFileName);
    std::string bytes;
    const DataFile::ReadResult read = settingsFile_.Load(bytes);
    // The panel starts empty; its saves must not take the user's file with them.
    if (read == DataFile::ReadResult::Unreadable) ui::ShowError(hwnd_, settingsFile_.Problem());
    std::optional<TriggerOptions> oldTrigger;
    if (read == DataFile::ReadResult::Read) {
        const LoadResult r = ParseSettings(bytes);
        const SettingsData& d = r.Data;
        ::SetWindowPos(hwnd_, nullptr, d.Left, d.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Opt = d.Opt;
        // Below 50 (only a damaged file holds that) the panel would be all but invisible.
        if (Opt.PanelOpacity < 50) Opt.PanelOpacity = 50;
        // A damaged count would make an unusable window; the settings window offers 7 to 16.
        if (Opt.IconsPerRow < 1 || Opt.IconsPerRow > 64) Opt.IconsPerRow = 7;
        oldTrigger = r.OldTrigger;
        panel_->Load(d.Tabs);
        // Keep the damaged file before the exit's save replaces it with what was read.
        if (r.Failed) ui::ShowError(hwnd_, r.Error + settingsFile_.KeepDamaged());
    }
    // An earlier version kept the trigger after the tabs: taken over until its own file
    // exists, and written there from the next save on.
    const std::optional<TriggerOptions> trigger = triggerFile_.Load(hwnd_);
    Opt.Trigger = trigger ? *trigger : oldTrigger.value_or(TriggerOptions{});
}

std::string TfrmMain::SettingsBytes() const {
    SettingsData d;
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    d.Top = r.top;
    d.Left = r.left;
    d.Opt = Opt;
    d.Tabs = panel_->Model().Save();
    return SerializeSettings(d);
}

bool TfrmMain::SaveSettings() {
    ::KillTimer(hwnd_, kSaveTimer);
    // The trigger first: a settings file without the old section must not be the only
    // place the trigger was in.
    std::wstring triggerError, error;
    const std::optional<std::string> trigger = triggerFile_.Bytes(Opt.Trigger);
    DataFile& triggerFile = triggerFile_.File();
    const bool triggerSaved = !trigger || triggerFile.Holds(*trigger) || triggerFile.Save(*trigger, triggerError);
    const bool saved = settingsFile_.Save(SettingsBytes(), error);
    if (saved && triggerSaved) return true;
    // One box for both files.
    ui::ShowError(hwnd_, saved ? triggerError : triggerSaved ? error : error + L"\r\n\r\n" + triggerError);
    return false;
}

void TfrmMain::ApplyOptions(const Options& edited) {
    const bool newTrigger = edited.Trigger != Opt.Trigger;
    Opt = edited;
    if (newTrigger) ApplyTrigger();
    SettingsChanged();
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
        // Made here, written on threads of their own: the disk never holds up a click.
        const std::string bytes = SettingsBytes();
        const std::optional<std::string> trigger = triggerFile_.Bytes(Opt.Trigger);
        DataFile& triggerFile = triggerFile_.File();
        const bool triggerStarted = !trigger || triggerFile.Holds(*trigger) ||
                                    triggerFile.SaveInBackground(*trigger, hwnd_, kSettingsSaved, kTriggerWrite);
        if (triggerStarted && (settingsFile_.Holds(bytes) ||
                               settingsFile_.SaveInBackground(bytes, hwnd_, kSettingsSaved, kSettingsWrite)))
            settingsDirty_ = false;
        else
            ArmSave();  // a write before is still under way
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

void TfrmMain::SettingsSaved(WPARAM which) {
    DataFile& file = which == kTriggerWrite ? triggerFile_.File() : settingsFile_;
    std::wstring error;
    if (file.FinishBackgroundSave(error)) {
        saveFailureTold_ = false;
        return;
    }
    settingsDirty_ = true;  // tried again with the next change, and at exit
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    ui::ShowError(hwnd_, error);
}

}  // namespace qb
