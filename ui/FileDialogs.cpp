#include "FileDialogs.h"

#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>

#include <vector>

#include "FileKind.h"

namespace qb::ui {

bool TOpenDialog::Execute(HWND owner) {
    std::wstring filter = Filter;
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    FileName.copy(file.data(), std::min(FileName.size(), file.size() - 1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    // The panel's current folder stays where it was: buttons without a folder start there.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (MustExist) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!::GetOpenFileNameW(&ofn)) return false;
    FileName = file.data();
    return true;
}

namespace {

int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM, LPARAM initial) {
    if (msg == BFFM_INITIALIZED && initial) ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, initial);
    return 0;
}

}  // namespace

std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& caption, const std::wstring& initial) {
    // The new dialog style needs OLE on this thread; it stays initialised, like COM for shortcuts.
    ::OleInitialize(nullptr);
    const bool preselect = IsFolder(initial);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.pidlRoot = nullptr;  // the desktop
    bi.lpszTitle = caption.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    bi.lpfn = BrowseCallback;
    bi.lParam = preselect ? reinterpret_cast<LPARAM>(initial.c_str()) : 0;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&bi);
    if (!chosen) return std::nullopt;
    std::optional<std::wstring> path = PathOfItem(chosen);
    ::CoTaskMemFree(chosen);
    return path;
}

std::optional<std::wstring> PathOfItem(const ITEMIDLIST* item) {
    // SHGetPathFromIDListW stops at MAX_PATH; the form that takes a buffer size comes
    // with Vista and is bound at run time.
    using PathExFn = BOOL(WINAPI*)(const ITEMIDLIST*, PWSTR, DWORD, int);
    static const auto pathEx = reinterpret_cast<PathExFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), "SHGetPathFromIDListEx")));
    if (pathEx) {
        std::vector<wchar_t> path(32768, L'\0');
        if (!pathEx(item, path.data(), static_cast<DWORD>(path.size()), 0) || !path[0]) return std::nullopt;
        return std::wstring(path.data());
    }
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(item, path) || !path[0]) return std::nullopt;
    return std::wstring(path);
}

}  // namespace qb::ui
