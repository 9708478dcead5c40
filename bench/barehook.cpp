// A pass-through WH_MOUSE hook built like quillbank.dll: the baseline the real hook
// procedure is measured against.
#include <windows.h>

namespace {
HINSTANCE g_module;
HHOOK g_hook;
LRESULT CALLBACK BareProc(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(g_hook, code, wParam, lParam); }
}  // namespace

extern "C" __declspec(dllexport) BOOL InstallBareHook(BOOL install) {
    if (install) {
        g_hook = SetWindowsHookExA(WH_MOUSE, BareProc, g_module, 0);
        return g_hook != nullptr;
    }
    return UnhookWindowsHookEx(g_hook);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}
