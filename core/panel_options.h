// The panel's options as the user sets them and the data files keep them, with the values
// in force when no file says otherwise. The settings window edits a copy and hands it back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mouse_trigger.h"

namespace qb {

struct Options {
    std::uint8_t PanelOpacity = 255;  // 255: opaque, blending off
    bool UseMouseHook = true;
    bool UseHotKey = true;
    std::uint8_t HotKeyCode = 145;  // Scroll Lock
    std::uint8_t HotKeyModifiers = 0;
    std::int32_t IconsPerRow = 7;
    bool ShowTrayIcon = true;
    bool KeepOnTop = true;
    std::vector<std::wstring> ExcludedPrograms;  // full program paths, in the user's order
    // Kept in a file of its own, "qbtrigger.dat" (settings_file.h), not in the settings file.
    TriggerOptions Trigger;
    bool operator==(const Options&) const = default;
};

}  // namespace qb
