// Text rules for buttons: names and extensions taken from a path, and the values a new
// button gets when the caller leaves them out. Plain string work, no file access.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// TMyItem::Kind
constexpr std::uint8_t kKindFile = 0;
constexpr std::uint8_t kKindLink = 1;
constexpr std::uint8_t kKindFolder = 2;

// Text after the last '\' or '/'; the whole text when it holds neither.
std::wstring ExtractName(std::wstring_view path);

// Text after the last '.' anywhere in the path (folder names included); the whole
// text when it holds no '.'.
std::wstring ExtractExt(std::wstring_view path);

// ExtractName without ".ext"; empty when nothing would be left, so a name without a
// dot (whose "extension" is the whole path) gives an empty text.
std::wstring NameWithoutExt(std::wstring_view path);

// Everything before the last '\'. A root keeps its backslash ("C:\prog.exe" gives
// "C:\", "\prog.exe" gives "\"). A path without any '\' gives an empty text: the
// program then starts in the current folder, as the shell does for an empty folder.
std::wstring FolderOf(std::wstring_view path);

// The tooltip of a button added without one.
std::wstring DefaultTooltip(std::wstring_view target, std::uint8_t kind);

struct ItemDefaults {
    std::wstring IconFile;
    std::int32_t IconIndex = 0;
    std::wstring WorkDir;
};

// IconFile, IconIndex and WorkDir as a new button stores them: a program file
// (extension exactly "exe") without an icon file shows its own first icon, and a file
// button without a working folder starts in the target's folder.
ItemDefaults ApplyAddItemDefaults(std::wstring_view target, std::uint8_t kind, std::wstring_view iconFile,
                                  std::int32_t iconIndex, std::wstring_view workDir);

}  // namespace qb
