// A stand-in for quillbank.dll whose hook cannot be installed, as when the system refuses
// it: the panel must say so and run on without it. Each export leaves a mark beside the
// library (hook-<name>.txt) so a test sees that the panel called it.
#include <windows.h>

namespace {

HMODULE g_self = nullptr;

void Mark(const wchar_t* name) {
    wchar_t path[MAX_PATH + 32];
    DWORD n = GetModuleFileNameW(g_self, path, MAX_PATH);
    while (n > 0 && path[n - 1] != L'\\') --n;
    path[n] = 0;
    lstrcatW(path, L"hook-");
    lstrcatW(path, name);
    lstrcatW(path, L".txt");
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = instance;
    return TRUE;
}

__declspec(dllexport) BOOLEAN WINAPI SetMouseHook(HWND) {
    Mark(L"SetMouseHook");
    return FALSE;
}

__declspec(dllexport) BOOLEAN WINAPI RemoveMouseHook() { return FALSE; }

__declspec(dllexport) void WINAPI SetOnTopValue(BOOLEAN) {}

__declspec(dllexport) void WINAPI SetTempOnTopValue(BOOLEAN) {}
}
