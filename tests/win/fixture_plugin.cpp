// Plug-ins for the host's tests. One source, built several times: each build leaves out
// what its name says. Every call is appended to "<library path>.log" in order.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {
HMODULE g_module;
HWND g_host;
int g_index = -1;

void Log(const char* text) {
#ifdef QUIET
    // Only what the tests look for: the quiet one is loaded thousands of times.
    if (lstrcmpA(text, "ShowForm") != 0 && lstrcmpA(text, "StartPlugin") != 0) return;
#endif
    char path[MAX_PATH + 8];
    const DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    lstrcatA(path, ".log");
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(f, text, lstrlenA(text), &written, nullptr);
    WriteFile(f, "\r\n", 2, &written, nullptr);
    CloseHandle(f);
}
}  // namespace

#define EXPORT extern "C" __declspec(dllexport)

#ifdef NEEDS_DEP
// Imported at load time: the plug-in loads only where qbfixdep.dll is found.
extern "C" __declspec(dllimport) int __cdecl QbFixtureDep();
#endif

#ifndef NO_GETPLUGINNAME
EXPORT const char* WINAPI GetPluginName() {
    Log("GetPluginName");
#ifdef BAD_NAME_POINTER
    // A name that points nowhere: reading it faults.
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(16));
#else
    return FIXTURE_NAME;
#endif
}
#endif

#ifdef FAULTS_LATER
// Faults after its start, in code the host does not call itself: its window procedure on
// WM_APP + 3, a timer procedure (set on WM_APP + 4) on its first tick.
HWND g_faulty;

void CALLBACK FaultyTimer(HWND, UINT, UINT_PTR, DWORD) {
    Log("timer");
    *static_cast<volatile int*>(nullptr) = 4;
}

LRESULT CALLBACK FaultyProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP + 3) {
        Log("window fault");
        *static_cast<volatile int*>(nullptr) = 3;
    }
    if (msg == WM_APP + 4) {
        SetTimer(nullptr, 0, 10, FaultyTimer);
        Log("timer set");
        return 0;
    }
    if (msg == WM_DESTROY) Log("window destroyed");
    return DefWindowProcW(w, msg, wParam, lParam);
}
#endif

#ifdef HOGS_WINDOWS
// Makes the host's process run out of windows and icons, on request, as it does when the
// system's per-process limits are reached: every window and icon the host program asks
// for fails (ERROR_NOT_ENOUGH_QUOTA) until it is given back. Exhausting the real limits
// is no way under Wine, whose window table is shared by all its programs and hangs when
// full. Its own window takes the requests: WM_APP + 1 takes them (its text then says so),
// WM_APP + 2 gives them back.
HWND g_hog;
bool g_exhausted;

using CreateWindowExWFn = HWND(WINAPI*)(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                                        LPVOID);
using ExtractIconWFn = HICON(WINAPI*)(HINSTANCE, LPCWSTR, UINT);
CreateWindowExWFn g_createWindow;
ExtractIconWFn g_extractIcon;

HWND WINAPI NoWindow(DWORD exStyle, LPCWSTR cls, LPCWSTR name, DWORD style, int x, int y, int w, int h, HWND parent,
                     HMENU menu, HINSTANCE instance, LPVOID param) {
    if (g_exhausted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return nullptr;
    }
    return g_createWindow(exStyle, cls, name, style, x, y, w, h, parent, menu, instance, param);
}

HICON WINAPI NoIcon(HINSTANCE instance, LPCWSTR file, UINT index) {
    if (g_exhausted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return nullptr;
    }
    return g_extractIcon(instance, file, index);
}

// The host program's import slot of a function.
void** ImportSlot(const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

template <class Fn>
bool Redirect(const char* dll, const char* function, Fn to, Fn& original) {
    void** slot = ImportSlot(dll, function);
    if (!slot) return false;
    DWORD old;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old)) return false;
    if (!original) original = reinterpret_cast<Fn>(*slot);
    *slot = reinterpret_cast<void*>(to);
    VirtualProtect(slot, sizeof(void*), old, &old);
    return true;
}

LRESULT CALLBACK HogProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP + 1) {
        const bool windows = Redirect("user32.dll", "CreateWindowExW", &NoWindow, g_createWindow);
        const bool icons = Redirect("shell32.dll", "ExtractIconW", &NoIcon, g_extractIcon);
        g_exhausted = true;
        SetWindowTextA(w, windows && icons ? "taken" : "not found");
        return 0;
    }
    if (msg == WM_APP + 2) {
        g_exhausted = false;
        SetWindowTextA(w, "given back");
        return 0;
    }
    return DefWindowProcW(w, msg, wParam, lParam);
}

void StartHog() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HogProc;
    wc.hInstance = g_module;
    wc.lpszClassName = L"QbWindowHog";
    RegisterClassW(&wc);
    g_hog = CreateWindowExW(0, L"QbWindowHog", L"ready", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, g_module, nullptr);
}

void StopHog() {
    g_exhausted = false;
    if (g_createWindow) Redirect("user32.dll", "CreateWindowExW", g_createWindow, g_createWindow);
    if (g_extractIcon) Redirect("shell32.dll", "ExtractIconW", g_extractIcon, g_extractIcon);
    if (g_hog) DestroyWindow(g_hog);
    g_hog = nullptr;
    UnregisterClassW(L"QbWindowHog", g_module);
}
#endif

EXPORT void WINAPI StartPlugin(HWND app, HWND host, INT index) {
    char text[96];
    wsprintfA(text, "StartPlugin %lu %lu %d", static_cast<unsigned long>(HandleToULong(app)),
              static_cast<unsigned long>(HandleToULong(host)), index);
    Log(text);
#ifdef NEEDS_DEP
    if (QbFixtureDep() == 42) Log("dependency answered");
#endif
#ifdef CRASHES_IN_START
    // A fault that nothing in the plug-in handles, from a frame that has its own cleanup.
    std::string pending(40, 'x');
    *static_cast<volatile int*>(nullptr) = static_cast<int>(pending.size());
#endif
#ifdef THROWS_IN_START
    std::string pending(40, 'x');
    throw std::runtime_error("Recorder cannot start: " + pending.substr(0, 3));
#endif
    g_host = host;
    g_index = index;
#ifdef HOGS_WINDOWS
    StartHog();
#endif
#ifdef FAULTS_LATER
    WNDCLASSW wc{};
    wc.lpfnWndProc = FaultyProc;
    wc.hInstance = g_module;
    wc.lpszClassName = L"QbFaultyPlugin";
    RegisterClassW(&wc);
    g_faulty = CreateWindowExW(0, L"QbFaultyPlugin", L"", WS_POPUP, 0, 0, 1, 1, app, nullptr, g_module, nullptr);
#endif
}

#ifndef NO_SHOWFORM
EXPORT void WINAPI ShowForm() {
    Log("ShowForm");
#ifdef ASKS_AND_GOES_ON
    // Asks to be stopped, then goes on running its own code in a message box's loop.
    static bool asked = false;
    if (!asked) {
        asked = true;
        PostMessageW(g_host, 0x8504, static_cast<WPARAM>(g_index), 0);
        MessageBoxA(nullptr, "Still working", FIXTURE_NAME, MB_OK);
        Log("box closed");
    }
#endif
#ifdef ASKS_TO_STOP
    // As a plug-in does when its window is closed.
    PostMessageW(g_host, 0x8504, static_cast<WPARAM>(g_index), 0);
#endif
}
#endif

#ifndef NO_STOPPLUGIN
EXPORT void WINAPI StopPlugin(BOOLEAN byHost) {
    Log(byHost ? "StopPlugin 1" : "StopPlugin 0");
#ifdef HOGS_WINDOWS
    StopHog();
#endif
#ifdef FAULTS_LATER
    if (g_faulty) DestroyWindow(g_faulty);
    g_faulty = nullptr;
    UnregisterClassW(L"QbFaultyPlugin", g_module);
#endif
#ifdef CRASHES_IN_STOP
    *static_cast<volatile int*>(nullptr) = 1;
#endif
    if (g_host) PostMessageW(g_host, 0x8504, static_cast<WPARAM>(-1), 0);
    g_host = nullptr;
}
#endif

EXPORT void WINAPI ShowPluginInfo() { Log("ShowPluginInfo"); }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        Log("load");
    } else if (reason == DLL_PROCESS_DETACH) {
        Log("unload");
    }
    return TRUE;
}
