// quillbank.dll: loaded into every process that receives mouse input while the
// hook is installed. No runtime, no allocation, no exceptions; the path of a
// mouse move is a few compares and CallNextHookEx.
#include "quillbank.h"

#include "hook_proc.h"

namespace {

// Per-process state; the shared state lives in the mapped block.
HANDLE g_mapping;
TSharedHookData* g_block;
HINSTANCE g_module;
BYTE g_savedOnTop;

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM info) {
    return qb::hook::HandleMouseEvent(g_block, code, message, info);
}

}  // namespace

extern "C" BOOLEAN WINAPI SetMouseHook(HWND window) {
    if (!g_block) return FALSE;
    g_block->PanelWindow = static_cast<DWORD>(HandleToLong(window));
    HHOOK hook = SetWindowsHookExA(WH_MOUSE, MouseHookProc, g_module, 0);
    g_block->HookHandle = static_cast<DWORD>(HandleToLong(hook));
    return hook != nullptr;
}

extern "C" BOOLEAN WINAPI RemoveMouseHook() {
    if (!g_block) return FALSE;
    return UnhookWindowsHookEx(qb::hook::HookHandle(g_block)) != FALSE;
}

extern "C" void WINAPI SetOnTopValue(BOOLEAN flag) {
    if (g_block) g_block->OnTop = flag ? 1 : 0;
}

// One save slot, no nesting: a second raise saves the raised value.
extern "C" void WINAPI SetTempOnTopValue(BOOLEAN flag) {
    if (!g_block) return;
    if (flag) {
        g_savedOnTop = g_block->OnTop;
        g_block->OnTop = 1;
    } else {
        g_block->OnTop = g_savedOnTop;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_module = instance;
        DisableThreadLibraryCalls(instance);
        g_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TSharedHookData),
                                       QB_HOOK_MAPPING_NAME);
        // The whole mapping, whatever size its creator gave it: a 12-byte block made by an
        // older copy still maps, and its later fields read as 0 (nothing asked for).
        if (g_mapping) g_block = static_cast<TSharedHookData*>(MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        break;
    case DLL_PROCESS_DETACH:
        if (g_block) UnmapViewOfFile(g_block);
        if (g_mapping) CloseHandle(g_mapping);
        g_block = nullptr;
        g_mapping = nullptr;
        break;
    }
    return TRUE;
}
