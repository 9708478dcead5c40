// Reading shortcut files into button values, and the shell's properties dialog.
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "Owned.h"
#include "u_Funcs.h"

namespace qb {

namespace {

constexpr size_t kLongestText = 32767;

// Owns one COM reference and releases it at scope exit, on early returns too. p is open so that
// creating calls can write into it. It must not be copied, since both copies would release the
// same reference.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// The first call returns the size with the NUL, the second the length without it: 11 and then 10
// for "C:\Windows". A second result not below size means the text did not fit.
std::wstring WindowsDir() {
    const UINT size = ::GetWindowsDirectoryW(nullptr, 0);
    if (size == 0) return {};
    std::wstring dir(size, L'\0');
    const UINT n = ::GetWindowsDirectoryW(dir.data(), size);
    if (n == 0 || n >= size) return {};
    dir.resize(n);
    return dir;
}

}  // namespace

TMyFileInfo ReadFileInfo(const std::wstring& name) {
    if (IsShortcutName(name)) return ReadShortcut(name);
    TMyFileInfo info;
    info.Path = name;
    return info;
}

// Loaded stays false on each early return, so the caller can tell an unreadable file from an empty
// shortcut. After loading, each property is read on its own, and one that fails keeps its default.
ShortcutData ReadShortcutData(const std::wstring& name) {
    ShortcutData d;
    ::CoInitialize(nullptr);  // once per thread; never undone, repeated calls are harmless
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link.p))))
        return d;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return d;
    // Stricter than FAILED: a success code other than S_OK also counts as not loaded.
    if (file->Load(name.c_str(), STGM_READ) != S_OK) return d;
    d.Loaded = true;
    // Arguments run to 1,024 characters and newer systems store longer paths: a buffer
    // of the longest path any Windows takes cuts nothing. Each text ends at its first NUL.
    std::vector<wchar_t> space(kLongestText + 1, L'\0');
    wchar_t* buf = space.data();
    const int size = static_cast<int>(space.size());
    WIN32_FIND_DATAW fd{};
    if (SUCCEEDED(link->GetPath(buf, size, &fd, 0))) {
        d.Path = buf;
        d.Attributes = fd.dwFileAttributes;
    }
    // The buffer is shared by all the getters. Ending it at the start keeps the previous text from
    // being taken for the next property if a getter succeeds without writing.
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(buf, size))) d.Arguments = buf;
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buf, size))) d.WorkingDirectory = buf;
    buf[0] = L'\0';
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(buf, size, &index))) {
        d.IconLocation = buf;
        d.IconIndex = index;
    }
    int show = SW_SHOWNORMAL;
    if (SUCCEEDED(link->GetShowCmd(&show))) d.ShowCmd = show;
    return d;
}

TMyFileInfo ReadShortcut(const std::wstring& name) {
    return ShortcutFileInfo(name, ReadShortcutData(name), WindowsDir());
}

#ifndef _WIN64
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "the record the shell expects on 32-bit Windows");
#endif

void ShowFileProperties(const std::wstring& path, ShellExecuteExFn execute) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // This mask lets the shell take the verb from the item's shortcut menu handlers, where
    // "properties" lives; it is not a verb registered for file types.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = nullptr;
    info.lpVerb = L"properties";
    // Borrowed from path, which stays alive until execute returns.
    info.lpFile = path.c_str();
    info.nShow = 0;
    execute(&info);
}

void ShowFileProperties(const std::wstring& path) { ShowFileProperties(path, ::ShellExecuteExW); }

}  // namespace qb
