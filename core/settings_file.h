// "qbsettings.dat": the panel's state between runs, one value per line, in code page
// 1251 or, when a text needs more, in UTF-8 with a byte-order mark (file_text.h). The codec works on bytes; opening and writing the file and
// applying the result to the windows is the Win32 side's part.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mouse_trigger.h"

namespace qb {

struct ButtonData {
    std::wstring Target;
    std::uint8_t Kind = 0;  // kKindFile, kKindLink or kKindFolder
    std::wstring Hint;      // the tooltip; empty = the default of AddItem
    std::wstring IconFile;
    std::int32_t IconIndex = 0;
    std::wstring WorkDir;
    std::wstring Params;
    std::int32_t ShowMode = 0;
    bool operator==(const ButtonData&) const = default;
};

struct TabData {
    std::wstring Name;
    std::vector<ButtonData> Buttons;  // in cell order
    bool operator==(const TabData&) const = default;
};

// Everything the file holds, with the values in force when there is no file.
struct SettingsData {
    std::int32_t Top = 236;
    std::int32_t Left = 433;
    std::uint8_t PanelOpacity = 255;
    bool UseMouseHook = true;
    bool UseHotKey = true;
    std::uint8_t HotKeyCode = 145;  // Scroll Lock
    std::uint8_t HotKeyModifiers = 0;
    std::int32_t IconsPerRow = 7;
    bool ShowTrayIcon = true;
    bool KeepOnTop = true;
    std::vector<std::wstring> ExcludedPrograms;
    std::vector<TabData> Tabs;
    // After the last tab, in a section of its own, and only when not the default: a
    // file with the default trigger is the file as it always was.
    TriggerOptions Trigger;
    bool operator==(const SettingsData&) const = default;
};

// The single values at the head of the file, in file order.
enum class SettingsField {
    Top,
    Left,
    PanelOpacity,
    UseMouseHook,
    UseHotKey,
    HotKeyCode,
    HotKeyModifiers,
    IconsPerRow,
    ShowTrayIcon,
    KeepOnTop
};

struct LoadResult {
    // What was read; defaults where reading never got. A load that fails keeps what it
    // read before the failure, so a file that fails at the left edge still moved the top.
    SettingsData Data;
    int FieldsRead = 0;  // how many SettingsField values were read, from Top on
    bool Failed = false;
    std::wstring Error;  // the conversion error that stopped reading

    bool WasRead(SettingsField f) const { return static_cast<int>(f) < FieldsRead; }
};

// The whole file, CR LF after every line. Texts are written as FileLine makes them (a
// line end or marker byte inside one would change the file's structure); empty
// excluded programs are left out, as the reader skips empty lines there.
std::string SerializeSettings(const SettingsData& data);

// Any bytes are accepted, in either form; reading stops at the first conversion error.
// Texts come back as FileLine makes them, as the writer writes them. Buttons before the first tab line go to a tab "New" made for them.
LoadResult ParseSettings(std::string_view bytes);

}  // namespace qb
