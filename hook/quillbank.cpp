// quillbank.dll: loaded into every process that receives mouse input while the
// hook is installed. No runtime, no allocation, no exceptions; the path of a
// mouse move is a few compares and CallNextHookEx.
#include "quillbank.h"

#include "hook_rules.h"

namespace {

// Per-process state; the shared state lives in the mapped block.
HANDLE g_mapping;
TSharedHookData* g_block;
HINSTANCE g_module;
BYTE g_savedOnTop;

// A hung or stopped panel must not freeze every other program's clicks: give up
// after a short wait. A responsive panel handles the message within it.
constexpr UINT kSendTimeoutMs = 300;

HWND PanelWindow() { return static_cast<HWND>(LongToHandle(static_cast<LONG>(g_block->PanelWindow))); }
HHOOK HookHandle() { return static_cast<HHOOK>(LongToHandle(static_cast<LONG>(g_block->HookHandle))); }

void Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result;
    SendMessageTimeoutA(PanelWindow(), message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, kSendTimeoutMs,
                        &result);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM info) {
    TSharedHookData* block = g_block;
    if (!block) return CallNextHookEx(nullptr, code, message, info);
    switch (qb::hook::Classify(code, static_cast<unsigned>(message), block->OnTop)) {
    case qb::hook::Report::ShowPanel:
        Notify(WM_SHOWPANEL, message, code);
        break;
    case qb::hook::Report::HideIfOutsidePanel: {
        POINT pt;
        RECT rc;
        GetCursorPos(&pt);
        GetWindowRect(PanelWindow(), &rc);
        if (!PtInRect(&rc, pt)) Notify(WM_HIDEPANEL, 0, 0);
        break;
    }
    case qb::hook::Report::None:
        break;
    }
    return CallNextHookEx(HookHandle(), code, message, info);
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
    return UnhookWindowsHookEx(HookHandle()) != FALSE;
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
        if (g_mapping)
            g_block = static_cast<TSharedHookData*>(
                MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(TSharedHookData)));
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
