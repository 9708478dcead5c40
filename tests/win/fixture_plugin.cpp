// Plug-ins for the host's tests. One source, built several times: each build leaves out
// what its name says. Every call is appended to "<library path>.log" in order.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {
HMODULE g_module;
HWND g_host;
int g_index = -1;

void Log(const char* text) {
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
    return FIXTURE_NAME;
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
}

#ifndef NO_SHOWFORM
EXPORT void WINAPI ShowForm() {
    Log("ShowForm");
#ifdef ASKS_TO_STOP
    // As a plug-in does when its window is closed.
    PostMessageW(g_host, 0x8504, static_cast<WPARAM>(g_index), 0);
#endif
}
#endif

#ifndef NO_STOPPLUGIN
EXPORT void WINAPI StopPlugin(BOOLEAN byHost) {
    Log(byHost ? "StopPlugin 1" : "StopPlugin 0");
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
