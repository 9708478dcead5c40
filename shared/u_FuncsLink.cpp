// Reading shortcut files into button values, and the shell's properties dialog.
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

ShortcutData ReadShortcutData(const std::wstring& name) {
    ShortcutData d;
    ::CoInitialize(nullptr);  // once per thread; never undone, repeated calls are harmless
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link.p))))
        return d;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return d;
    if (file->Load(name.c_str(), STGM_READ) != S_OK) return d;
    d.Loaded = true;
    // Buffers of MAX_PATH + 1; each text ends at its first NUL.
    wchar_t buf[MAX_PATH + 1] = {};
    WIN32_FIND_DATAW fd{};
    if (SUCCEEDED(link->GetPath(buf, MAX_PATH + 1, &fd, 0))) {
        d.Path = buf;
        d.Attributes = fd.dwFileAttributes;
    }
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(buf, MAX_PATH + 1))) d.Arguments = buf;
    buf[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buf, MAX_PATH + 1))) d.WorkingDirectory = buf;
    buf[0] = L'\0';
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(buf, MAX_PATH + 1, &index))) {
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
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = nullptr;
    info.lpVerb = L"properties";
    info.lpFile = path.c_str();
    info.nShow = 0;
    execute(&info);
}

void ShowFileProperties(const std::wstring& path) { ShowFileProperties(path, ::ShellExecuteExW); }

}  // namespace qb
