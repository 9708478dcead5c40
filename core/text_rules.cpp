#include "text_rules.h"

namespace qb {

std::wstring ExtractName(std::wstring_view path) {
    const auto slash = path.find_last_of(L"\\/");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring ExtractExt(std::wstring_view path) {
    const auto dot = path.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? path : path.substr(dot + 1));
}

std::wstring NameWithoutExt(std::wstring_view path) {
    const std::wstring name = ExtractName(path);
    const auto ext = ExtractExt(path).size();
    // The extension may be longer than the name (a dot in a folder name, or none at all).
    if (name.size() <= ext + 1) return {};
    return name.substr(0, name.size() - ext - 1);
}

std::wstring FolderOf(std::wstring_view path) {
    const auto slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos) return {};
    const auto folder = path.substr(0, slash);
    // Without its backslash a root would name the current folder of a drive, or nothing.
    if (folder.empty() || folder.back() == L':') return std::wstring(path.substr(0, slash + 1));
    return std::wstring(folder);
}

std::wstring DefaultTooltip(std::wstring_view target, std::uint8_t kind) {
    return kind == kKindFile ? NameWithoutExt(target) : std::wstring(target);
}

ItemDefaults ApplyAddItemDefaults(std::wstring_view target, std::uint8_t kind, std::wstring_view iconFile,
                                  std::int32_t iconIndex, std::wstring_view workDir) {
    ItemDefaults d{std::wstring(iconFile), iconIndex, std::wstring(workDir)};
    // Case-sensitive on purpose: "PROG.EXE" keeps the shell's icon of the file.
    if (iconFile.empty() && ExtractExt(target) == L"exe") {
        d.IconFile = target;
        d.IconIndex = 0;
    }
    if (kind == kKindFile && workDir.empty()) d.WorkDir = FolderOf(target);
    return d;
}

}  // namespace qb
