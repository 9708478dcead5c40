// What a button shows and does: its icon, chosen from its file, target and kind, and
// the shell's opening of its target.
#include "MyList.h"

#include "FileKind.h"

#include <shellapi.h>


namespace qb {

namespace {

// The icon of a file at a given size, taken from the image of that size in the file
// when it has one (so that it is sharp), scaled from the nearest one otherwise.
HICON ExtractIconAtSize(const std::wstring& file, int index, int size) {
    HICON icon = nullptr;
    const UINT n = ::PrivateExtractIconsW(file.c_str(), index, size, size, &icon, nullptr, 1, LR_DEFAULTCOLOR);
    if (n == 0 || n == 0xFFFFFFFF) return nullptr;
    return icon;
}

}  // namespace

ResolvedIcon ResolveIcon(const std::wstring& target, const std::wstring& iconFile, uint8_t kind, int32_t iconIndex,
                         int size) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = nullptr;
    bool shared = false;
    // At the system's own icon size the calls are those the icons were always taken with.
    const bool standard = size == ::GetSystemMetrics(SM_CXICON);
    const bool iconFileExists = !iconFile.empty() && IsFile(iconFile);  // a folder does not count
    // Index -1 (no icon chosen) would make ExtractIcon count the icons instead of
    // returning one: such a button shows its target's own icon.
    if (iconFileExists && iconIndex >= 0) {
        if (standard) {
            icon = ::ExtractIconW(instance, iconFile.c_str(), static_cast<UINT>(iconIndex));
            if (icon == reinterpret_cast<HICON>(1)) icon = nullptr;  // "not an icon file"
        } else {
            icon = ExtractIconAtSize(iconFile, iconIndex, size);
        }
    } else if (kind == 1) {
        if (standard) {
            icon = ::LoadIconW(instance, L"Z_LINKICON");
            shared = true;
        } else {
            icon = static_cast<HICON>(::LoadImageW(instance, L"Z_LINKICON", IMAGE_ICON, size, size, 0));
        }
    } else {
        SHFILEINFOW info{};
        if (standard) {
            if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON)) icon = info.hIcon;
        } else if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICONLOCATION) &&
                   info.szDisplayName[0]) {
            // The shell's icon comes from a file and index too: taken there at the size wanted.
            icon = ExtractIconAtSize(info.szDisplayName, info.iIcon, size);
        }
        // Where the shell names no file (an icon it makes itself): its large one, drawn scaled.
        if (!icon && !standard && ::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON))
            icon = info.hIcon;
    }
    if (!icon && !standard) icon = static_cast<HICON>(::LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, 0));
    if (!icon) {
        icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        shared = true;
    }
    return {icon, shared};
}

void OpenItem(const ButtonData& item, HWND owner) {
    if (item.Kind == 0) {
        // Empty parameters and folder go as empty strings, not null.
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), item.Params.c_str(), item.WorkDir.c_str(), item.ShowMode);
    } else if (item.Kind == 1 || item.Kind == 2) {
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), nullptr, nullptr, item.ShowMode);
    }
}

}  // namespace qb
