// Rules for turning a received file name into a new button's values.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// The values of a button about to be made from a file or shortcut.
struct TMyFileInfo {
    std::wstring Path;
    std::wstring Params;
    std::wstring WorkDir;
    std::wstring IconFile;
    std::int32_t IconIndex = 0;
    std::int32_t ShowCmd = 1;
};

// The text after the last '.' of the whole name, ASCII letters lowered, is "lnk" or "pif".
bool IsShortcutName(std::wstring_view name);

// Every "%SystemRoot%", letters compared without regard to case, replaced by windowsDir.
std::wstring ReplaceSystemRoot(std::wstring_view text, std::wstring_view windowsDir);

// Whether a shortcut's target path is taken over: only for attribute words that are
// exactly directory, archive or normal.
bool TakesShortcutTarget(std::uint32_t attributes);

// What the shell's link object reported for a shortcut file; each text up to its
// first NUL. A field whose call failed stays empty (or 0).
struct ShortcutData {
    bool Loaded = false;  // the link object read the file
    std::wstring Path;
    std::uint32_t Attributes = 0;  // of the target, as the shortcut recorded them
    std::wstring Arguments;
    std::wstring WorkingDirectory;
    std::wstring IconLocation;
    std::int32_t IconIndex = 0;
    std::int32_t ShowCmd = 1;
};

// A shortcut's values as a new button's: the target only for the attribute words
// above, "%SystemRoot%" replaced in the path, folder and icon file. A shortcut that
// could not be read keeps its own name and starts its program normally (show 1).
TMyFileInfo ShortcutFileInfo(std::wstring_view name, const ShortcutData& link, std::wstring_view windowsDir);

}  // namespace qb
