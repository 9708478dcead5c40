// What "Сохранить" of the settings window does, step by step, with the effects handed
// in as functions: the order and the decisions are tested here, the Win32 calls live
// in the window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "mouse_trigger.h"

namespace qb {

// The options that the tab "Системные" edits, as the panel keeps them.
struct SystemOptions {
    bool UseHotKey = true;
    unsigned HotKeyCode = 145;
    unsigned HotKeyModifiers = 0;
    bool UseMouseHook = true;
    bool ShowTrayIcon = true;
    bool KeepOnTop = true;
    int IconsPerRow = 7;
    int PanelOpacity = 255;
    TriggerOptions Trigger;
};

// What the tab shows when Save is clicked.
struct SystemChoices {
    bool AutoLoad = false;
    bool Explorer = false;
    bool UseHotKey = true;
    unsigned HotKeyCode = 145;  // the pending pair captured in the hotkey box
    unsigned HotKeyModifiers = 0;
    bool UseMouseHook = true;
    bool ShowTrayIcon = true;
    bool KeepOnTop = true;
    int IconsPerRow = 7;
    int Opacity = 255;
    TriggerOptions Trigger;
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
    std::function<void(const TriggerOptions& trigger)> ApplyTrigger;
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

// Runs Save on the options in place. A refused hotkey leaves the new hotkey options in
// place, so a second Save without changes skips the hotkey and finishes the rest.
SaveOutcome RunSave(SystemOptions& options, const SystemChoices& choices, const SaveEffects& effects);

std::wstring HotKeyErrorText(unsigned modifiers, unsigned code);
extern const wchar_t kRestartQuestion[];

}  // namespace qb
