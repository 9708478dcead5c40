// Reading shortcut files into button values.
#include <objbase.h>
#include <shlobj.h>

#include "Handles.h"
#include "u_Funcs.h"

namespace qb {

namespace {

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

std::wstring WindowsDir() {
    wchar_t dir[MAX_PATH + 1] = {};
    const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH + 1);
    return (n > 0 && n <= MAX_PATH) ? std::wstring(dir, n) : std::wstring();
}

}  // namespace

TMyFileInfo ReadFileInfo(const std::wstring& name) {
    if (IsShortcutName(name)) return ReadShortcut(name);
    TMyFileInfo info;
    info.Path = name;
    return info;
}

TMyFileInfo ReadShortcut(const std::wstring& name) {
    TMyFileInfo info;
    info.Path = name;
    // A shortcut that cannot be read must not start its program hidden.
    info.ShowCmd = SW_SHOWNORMAL;
    ::CoInitialize(nullptr);  // once per thread; never undone, repeated calls are harmless
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link.p))))
        return info;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return info;
    if (file->Load(name.c_str(), STGM_READ) != S_OK) return info;
    const std::wstring windows = WindowsDir();
    wchar_t buf[MAX_PATH + 1] = {};
    WIN32_FIND_DATAW fd{};
    if (SUCCEEDED(link->GetPath(buf, MAX_PATH + 1, &fd, 0)) && TakesShortcutTarget(fd.dwFileAttributes))
        info.Path = ReplaceSystemRoot(buf, windows);
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(buf, MAX_PATH + 1))) info.Params = buf;
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buf, MAX_PATH + 1))) info.WorkDir = ReplaceSystemRoot(buf, windows);
    buf[0] = L'\0';
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(buf, MAX_PATH + 1, &index))) {
        info.IconFile = ReplaceSystemRoot(buf, windows);
        info.IconIndex = index;
    }
    int show = SW_SHOWNORMAL;
    if (SUCCEEDED(link->GetShowCmd(&show))) info.ShowCmd = show;
    return info;
}

}  // namespace qb

#include <shellapi.h>

namespace qb {

void ShowFileProperties(const std::wstring& path) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = L"properties";
    info.lpFile = path.c_str();
    info.nShow = 0;
    ::ShellExecuteExW(&info);
}

}  // namespace qb
