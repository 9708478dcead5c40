// "qbsettings.dat": the panel's state between runs, one value per line, in code page
// 1251 or, when a text needs more, in UTF-8 with a byte-order mark (file_text.h); and
// "qbtrigger.dat" beside it, the mouse trigger, which readers of the settings file never
// see. The codecs work on bytes; opening and writing the files and applying the result
// to the windows is the Win32 side's part.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mouse_trigger.h"
#include "panel_options.h"

namespace qb {

inline constexpr const wchar_t* kSettingsFileName = L"qbsettings.dat";
inline constexpr const wchar_t* kTriggerFileName = L"qbtrigger.dat";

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

// Everything the file holds, with the values in force when there is no file. Opt.Trigger
// is not written here: it has its own file.
struct SettingsData {
    std::int32_t Top = 236;
    std::int32_t Left = 433;
    Options Opt;
    std::vector<TabData> Tabs;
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
    // The trigger of a section after the last tab, as earlier versions wrote it: taken
    // over when there is no trigger file yet. Data.Opt.Trigger stays the default.
    std::optional<TriggerOptions> OldTrigger;

    bool WasRead(SettingsField f) const { return static_cast<int>(f) < FieldsRead; }
};

// The whole file, CR LF after every line. Texts are written as FileLine makes them (a
// line end or marker byte inside one would change the file's structure); empty
// excluded programs are left out, as the reader skips empty lines there.
std::string SerializeSettings(const SettingsData& data);

// Any bytes are accepted, in either form; reading stops at the first conversion error.
// Texts come back as FileLine makes them, as the writer writes them. Buttons before the first tab line go to a tab "New" made for them.
LoadResult ParseSettings(std::string_view bytes);

// "qbtrigger.dat": the trigger's number (MouseTrigger) and whether the showing click is
// kept from the program ("TRUE"/"FALSE"), one line each, CR LF after each.
std::string SerializeTrigger(const TriggerOptions& trigger);

struct TriggerLoadResult {
    TriggerOptions Trigger;  // defaults for what was not read
    bool Failed = false;
    std::wstring Error;
};

// Read as the settings file's values are; a number this program does not know is the
// plain middle button.
TriggerLoadResult ParseTrigger(std::string_view bytes);

}  // namespace qb
