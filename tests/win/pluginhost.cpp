// A small plug-in host for the Wine tests: loads plugins\qborganizer.dll from its own
// folder as the panel does (application window, host window, StartPlugin, ShowForm,
// StopPlugin) and writes what reaches it to "host.log" beside it. It hands the plug-in
// recording replacements for the devices no test may touch (sound, dial-up, shutdown).
//   pluginhost.exe [index]        start the plug-in with that index and show it
//   pluginhost.exe --name-only    load, read the name, unload, report the windows, end
// Messages to the host window: WM_APP+1 show (starting when stopped), WM_APP+2 stop as
// the host does on its own (StopPlugin(true)), WM_CLOSE end.
#include <windows.h>

#include <string>

#include "OrganizerDevices.h"
#include "PluginApi.h"

namespace {

HWND g_app, g_host;
HMODULE g_plugin;
int g_index = 0;
int g_hangUps = 0;  // status polls left before a hung-up connection is gone

void Log(const std::string& line) {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, n);
    file = file.substr(0, file.find_last_of(L'\\') + 1) + L"host.log";
    HANDLE f = ::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(f);
}

std::string Hex(unsigned long long v) {
    char buf[32];
    wsprintfA(buf, "0x%lx", static_cast<unsigned long>(v));
    return buf;
}

template <class Fn>
Fn Export(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(g_plugin, name)));
}

void Start() {
    g_plugin = ::LoadLibraryW(L"plugins\\qborganizer.dll");
    if (!g_plugin) {
        Log("load failed " + std::to_string(::GetLastError()));
        return;
    }
    if (auto start = Export<TStartPlugin>(QB_PLUGIN_START)) start(g_app, g_host, g_index);
    Log("started");
    if (auto show = Export<TShowForm>(QB_PLUGIN_SHOWFORM)) show();
}

void Stop(bool byHost) {
    if (!g_plugin) return;
    if (auto stop = Export<TStopPlugin>(QB_PLUGIN_STOP)) stop(byHost ? 1 : 0);
    ::FreeLibrary(g_plugin);
    g_plugin = nullptr;
    Log(byHost ? "stopped by host" : "stopped on request");
}

LRESULT CALLBACK AppProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_SCREENSAVE) {
        Log("screensave");
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PLUGINNOTIFY: {
        const int index = static_cast<int>(static_cast<INT_PTR>(wp));
        Log("notify " + std::to_string(index) + " " + std::to_string(lp));
        if (index == g_index && g_plugin) Stop(false);
        return 0;
    }
    case WM_APP + 1:
        if (!g_plugin) {
            Start();
        } else if (auto show = Export<TShowForm>(QB_PLUGIN_SHOWFORM)) {
            show();
        }
        return 0;
    case WM_APP + 2:
        Stop(true);
        return 0;
    case WM_ENDSESSION:
        Log("endsession " + std::to_string(wp) + " " + Hex(static_cast<unsigned long long>(lp)));
        return 0;
    case WM_CLOSE:
        Stop(true);
        ::DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

// ---- the recording devices

BOOL WINAPI FakePlaySound(LPCWSTR sound, HMODULE module, DWORD flags) {
    std::string name;
    if (IS_INTRESOURCE(sound)) {
        name = "#";
        name += std::to_string(reinterpret_cast<ULONG_PTR>(sound));
    } else {
        for (const wchar_t* p = sound; *p; ++p) name += static_cast<char>(*p);
    }
    // Whether the reminder is on the screen when the sound starts ("Текст + мелодия" shows it first).
    HWND reminder = ::FindWindowW(L"TfrmShowText", nullptr);
    const bool shown = reminder && ::IsWindowVisible(reminder);
    Log("PlaySound " + name + " " + Hex(flags) + (module == ::GetModuleHandleW(nullptr) ? " host" : " other") +
        (shown ? " reminder shown" : " reminder hidden"));
    return TRUE;
}

BOOL WINAPI FakeExitWindows(UINT flags) {
    Log("ExitWindows " + std::to_string(flags));
    return TRUE;
}

DWORD WINAPI FakeRasEnum(qb::RasConnA* conns, DWORD* bytes, DWORD* count) {
    Log("RasEnumConnections size " + std::to_string(conns ? conns[0].dwSize : 0) + " room " +
        std::to_string(*bytes / sizeof(qb::RasConnA)));
    if (*bytes < 2 * sizeof(qb::RasConnA)) return 603;  // ERROR_BUFFER_TOO_SMALL
    const ULONG_PTR handles[2] = {0x11, 0x22};
    for (int i = 0; i < 2; ++i) {
        conns[i] = {};
        conns[i].dwSize = sizeof(qb::RasConnA);
        conns[i].hrasconn = reinterpret_cast<HANDLE>(handles[i]);
        lstrcpyA(conns[i].szEntryName, i ? "Second" : "First");
    }
    *count = 2;
    return 0;
}

DWORD WINAPI FakeRasStatus(HANDLE conn, qb::RasConnStatusA* status) {
    if (g_hangUps > 0 && --g_hangUps == 0) {
        Log("RasGone " + Hex(reinterpret_cast<ULONG_PTR>(conn)));
        return ERROR_INVALID_HANDLE;
    }
    status->rasconnstate = 0x2000;  // connected
    return 0;
}

DWORD WINAPI FakeRasHangUp(HANDLE conn) {
    Log("RasHangUp " + Hex(reinterpret_cast<ULONG_PTR>(conn)));
    g_hangUps = 3;  // gone at the third look
    return 0;
}

}  // namespace

extern "C" __declspec(dllexport) const qb::OrganizerDevices* WINAPI QbOrganizerDevices() {
    static qb::OrganizerDevices d;
    d.PlaySoundW = FakePlaySound;
    d.ExitWindowsWithPrivilege = FakeExitWindows;
    d.RasEnumConnectionsA = FakeRasEnum;
    d.RasGetConnectStatusA = FakeRasStatus;
    d.RasHangUpA = FakeRasHangUp;
    return &d;
}

BOOL CALLBACK CountPluginWindow(HWND w, LPARAM lp) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    wchar_t cls[64] = {};
    ::GetClassNameW(w, cls, 64);
    if (pid == ::GetCurrentProcessId() && (lstrcmpW(cls, L"TfrmMain") == 0 || lstrcmpW(cls, L"TfrmAddOrgItem") == 0 ||
                                           lstrcmpW(cls, L"TfrmShowText") == 0))
        ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmd, int) {
    const std::wstring args = cmd;
    if (args == L"--name-only") {
        HMODULE lib = ::LoadLibraryW(L"plugins\\qborganizer.dll");
        const auto name = lib ? reinterpret_cast<TGetPluginName>(
                                    reinterpret_cast<void*>(::GetProcAddress(lib, QB_PLUGIN_GETNAME)))
                              : nullptr;
        std::string line = "name=";
        line += name ? name() : "(none)";
        Log(line);
        int windows = 0;
        ::EnumWindows(CountPluginWindow, reinterpret_cast<LPARAM>(&windows));
        Log("windows=" + std::to_string(windows));
        if (lib) ::FreeLibrary(lib);
        Log("unloaded");
        return 0;
    }
    if (!args.empty()) g_index = _wtoi(args.c_str());

    WNDCLASSW wc{};
    wc.hInstance = instance;
    wc.lpfnWndProc = AppProc;
    wc.lpszClassName = L"QbHostApp";
    ::RegisterClassW(&wc);
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = L"QbHostWindow";
    ::RegisterClassW(&wc);
    // Like the panel's application window: top-level, hidden, owner of the plug-in's windows.
    g_app = ::CreateWindowExW(0, L"QbHostApp", L"pluginhost", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    g_host = ::CreateWindowExW(0, L"QbHostWindow", L"pluginhost", WS_OVERLAPPED, 0, 0, 100, 100, g_app, nullptr,
                               instance, nullptr);
    Start();
    MSG m;
    while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    Log("ended");
    return 0;
}
