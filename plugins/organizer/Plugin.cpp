// The alarm-clock plug-in's exports and its life between StartPlugin and StopPlugin.
#include "Plugin.h"

#include <commctrl.h>

#include <memory>
#include <type_traits>

#include "Devices.h"
#include "OrgCommon.h"
#include "PluginApi.h"
#include "u_AddOrgItem.h"
#include "u_Organizer.h"
#include "u_ShowText.h"

namespace qb::org {

namespace {

HINSTANCE g_module = nullptr;

struct State {
    HWND app = nullptr;
    HWND host = nullptr;
    int index = -1;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmAddOrgItem> editor;
    std::unique_ptr<TfrmShowText> reminder;
    bool stopPending = false;
    bool pinned = false;
} g;

// Classes registered under this module; the host may unload it and load it again.
void UnregisterClasses() {
    for (const wchar_t* name : {TfrmMain::kClass, TfrmAddOrgItem::kClass, TfrmShowText::kClass, L"TLabel3D", L"TPanel"})
        ::UnregisterClassW(name, g_module);
}

void FreeWindows() {
    g.editor.reset();
    g.reminder.reset();
    g.main.reset();  // the list and the check boxes go with it
    UnregisterClasses();
}

void PostStopped() { ::PostMessageW(g.host, WM_PLUGINNOTIFY, static_cast<WPARAM>(-1), 0); }

}  // namespace

HWND AppWindow() { return g.app; }
HWND HostWindow() { return g.host; }
int PluginIndex() { return g.index; }
TfrmMain& MainForm() { return *g.main; }
TfrmAddOrgItem& Editor() { return *g.editor; }
TfrmShowText& Reminder() { return *g.reminder; }

void ResumePendingStop() {
    if (g.stopPending && g.main) ::PostMessageW(g.main->Handle(), WM_FINISHSTOP, 0, 0);
}

void FinishPendingStop() {
    if (!g.stopPending || NestedLoop::Active()) return;  // a later loop's end posts again
    g.stopPending = false;
    FreeWindows();
    PostStopped();
}

}  // namespace qb::org

using namespace qb::org;

// Frees what the C++ runtime allocated for itself (libstdc++ provides it, no header declares it).
namespace __gnu_cxx {
void __freeres() noexcept;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Unloaded while the host runs on (each stop does that): the C++ runtime linked
        // into this library gives back the buffers it took at load, else every start
        // and stop would leave them behind in the host.
        __gnu_cxx::__freeres();
    }
    return TRUE;
}

extern "C" {

// "Будильник 1.0" in code page 1251.
__declspec(dllexport) const char* WINAPI GetPluginName() { return "\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0"; }

__declspec(dllexport) void WINAPI StartPlugin(HWND appWindow, HWND hostWindow, INT index) {
    try {
        if (g.main) return;  // an earlier run still finishes an action; outside the contract
        qb::ui::SetInstance(g_module);
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        qb::BindDevices();
        g.app = appWindow;
        // Stored before the file is read: a damaged file must not keep the plug-in from stopping.
        g.host = hostWindow;
        g.index = index;
        g.main = std::make_unique<TfrmMain>();
        g.main->Create(appWindow);
        g.editor = std::make_unique<TfrmAddOrgItem>();
        g.editor->Create(appWindow);
        g.reminder = std::make_unique<TfrmShowText>();
        g.reminder->Create(appWindow);
        g.main->LoadAlarms();
    } catch (...) {
    }
}

__declspec(dllexport) void WINAPI StopPlugin(BOOLEAN byHost) {
    try {
        if (!g.main || g.stopPending) {
            if (!g.stopPending) PostStopped();
            return;
        }
        if (byHost) g.reminder->Close();
        // Whatever stops the plug-in, the alarms of this run are kept.
        g.main->SaveAlarms();
        if (NestedLoop::Active()) {
            // An action still waits in a message loop inside this library: hide everything
            // now and free it when the action returns. The library must outlive that.
            g.stopPending = true;
            g.main->StopTimer();
            g.editor->Close();
            g.reminder->Close();
            g.main->Show(false);
            HMODULE self = nullptr;
            if (!g.pinned &&
                ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&g), &self))
                g.pinned = true;
            return;
        }
        FreeWindows();
        PostStopped();
    } catch (...) {
    }
}

__declspec(dllexport) void WINAPI ShowForm() {
    try {
        if (g.main && !g.stopPending) g.main->ShowForm();
    } catch (...) {
    }
}

}  // extern "C"

// Each export has exactly the type the host calls it through, calling convention
// included: a change on either side stops the build here.
template <class Contract>
constexpr bool Exports(Contract) {
    return true;
}
static_assert(Exports<TGetPluginName>(GetPluginName) && Exports<TStartPlugin>(StartPlugin) &&
                  Exports<TStopPlugin>(StopPlugin) && Exports<TShowForm>(ShowForm),
              "an export differs from the plug-in contract");
static_assert(std::is_same_v<decltype(&GetPluginName), TGetPluginName> &&
              std::is_same_v<decltype(&StartPlugin), TStartPlugin> &&
              std::is_same_v<decltype(&StopPlugin), TStopPlugin> && std::is_same_v<decltype(&ShowForm), TShowForm>);
