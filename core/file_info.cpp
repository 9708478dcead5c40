/*
 * Builds a new button's values from a shortcut's reported data. ShortcutFileInfo starts from the
 * shortcut's own name, takes the target only if TakesShortcutTarget agrees, and passes path,
 * folder and icon file through ReplaceSystemRoot; the arguments are copied as they are.
 */
#include "file_info.h"

namespace qb {

namespace {
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
}  // namespace

bool IsShortcutName(std::wstring_view name) {
    const auto dot = name.find_last_of(L'.');
    // A name without a dot is compared whole, so a file called just "lnk" counts as a shortcut.
    const std::wstring_view ext = dot == std::wstring_view::npos ? name : name.substr(dot + 1);
    std::wstring lower;
    for (wchar_t c : ext) lower.push_back(AsciiLower(c));
    return lower == L"lnk" || lower == L"pif";
}

std::wstring ReplaceSystemRoot(std::wstring_view text, std::wstring_view windowsDir) {
    static constexpr std::wstring_view kVar = L"%systemroot%";
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        // The length test comes first so that text[i + k] stays in bounds. Inserted text is not
        // scanned again.
        bool match = i + kVar.size() <= text.size();
        for (size_t k = 0; match && k < kVar.size(); ++k) match = AsciiLower(text[i + k]) == kVar[k];
        if (match) {
            out += windowsDir;
            i += kVar.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

bool TakesShortcutTarget(std::uint32_t attributes) {
    // The whole word is compared, not single bits: 0x21 (archive and read-only) is refused.
    return attributes == 0x10 || attributes == 0x20 || attributes == 0x80;
}

TMyFileInfo ShortcutFileInfo(std::wstring_view name, const ShortcutData& link, std::wstring_view windowsDir) {
    TMyFileInfo info;
    info.Path = name;
    info.ShowCmd = 1;
    if (!link.Loaded) return info;
    // Other attribute words (read-only, or no file at all): the button keeps the
    // shortcut itself, which the shell follows when it is opened.
    if (TakesShortcutTarget(link.Attributes)) info.Path = ReplaceSystemRoot(link.Path, windowsDir);
    info.Params = link.Arguments;
    info.WorkDir = ReplaceSystemRoot(link.WorkingDirectory, windowsDir);
    info.IconFile = ReplaceSystemRoot(link.IconLocation, windowsDir);
    info.IconIndex = link.IconIndex;
    info.ShowCmd = link.ShowCmd;
    return info;
}

}  // namespace qb
