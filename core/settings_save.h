// What "Сохранить" of the settings window does, step by step, with the effects handed
// in as functions: the order and the decisions are tested here, the Win32 calls live
// in the window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "panel_options.h"

namespace qb {

// What the tab shows when Save is clicked: the two registry entries, and the options as
// the tab would have them (the hotkey: the pending pair captured in the hotkey box).
struct SystemChoices {
    bool AutoLoad = false;
    bool Explorer = false;
    Options Chosen;
};

// The effects. Those that can fail answer false after they have told the user why.
struct SaveEffects {
    std::function<bool(bool on)> WriteAutostart;
    std::function<bool(bool on)> WriteExplorerEntry;
    std::function<void(int opacity)> ApplyOpacity;  // panel and item editor
    std::function<void()> UnregisterHotKey;
    std::function<bool(unsigned modifiers, unsigned code)> RegisterHotKey;
    std::function<void(const std::wstring& text)> ShowError;
    std::function<void()> SetMouseHook;
    std::function<void()> RemoveMouseHook;
    std::function<void()> RemoveTrayIcon;
    std::function<void()> AddTrayIcon;
    std::function<void(bool keepOnTop)> SetOnTopValue;
    std::function<bool(const std::wstring& question)> AskYesNo;
    std::function<void()> Restart;  // ends the message loop; a new copy starts after the save at exit
};

enum class SaveOutcome {
    Done,            // every step ran: the window closes
    RegistryFailed,  // an entry could not be written: the rest is skipped, the window stays open
    HotKeyFailed,    // the new hotkey was refused: the rest is skipped, the window stays open
};

// Runs Save on a copy of the panel's options, which the panel then takes back (the new
// trigger takes effect there). A refused hotkey leaves the new hotkey options in place,
// so a second Save without changes skips the hotkey and finishes the rest.
SaveOutcome RunSave(Options& options, const SystemChoices& choices, const SaveEffects& effects);

std::wstring HotKeyErrorText(unsigned modifiers, unsigned code);
extern const wchar_t kRestartQuestion[];

}  // namespace qb
