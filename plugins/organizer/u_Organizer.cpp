// The alarm-clock plug-in's exports.
#include "PluginApi.h"

namespace {
HWND g_hostWindow;
INT g_pluginIndex = -1;
}  // namespace

extern "C" {

// "Будильник 1.0" in code page 1251.
__declspec(dllexport) const char* WINAPI GetPluginName() {
    return "\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0";
}

__declspec(dllexport) void WINAPI StartPlugin(HWND, HWND hostWindow, INT index) {
    g_hostWindow = hostWindow;
    g_pluginIndex = index;
}

__declspec(dllexport) void WINAPI StopPlugin(BOOLEAN) {
    if (g_hostWindow) ::PostMessageW(g_hostWindow, WM_PLUGINNOTIFY, static_cast<WPARAM>(-1), 0);
    g_hostWindow = nullptr;
    g_pluginIndex = -1;
}

__declspec(dllexport) void WINAPI ShowForm() {}

}  // extern "C"
