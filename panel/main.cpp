// qbpanel.exe: one copy per user. A second start forwards its paths to the running
// panel, asks it to show itself and ends.
#include <windows.h>
#include <shellapi.h>

#include <commctrl.h>

#include "DialogKeys.h"
#include "Dialogs.h"
#include "LibrarySearch.h"
#include "SingleInstance.h"
#include "u_Edit.h"
#include "u_Settings.h"
#include "Handles.h"
#include "MyCtrls.h"
#include "cp1251.h"
#include "u_main.h"

namespace {

using namespace qb;

std::vector<std::wstring> CommandLineArgs() {
    std::vector<std::wstring> args;
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) args.emplace_back(argv[i]);
    if (argv) ::LocalFree(argv);
    return args;
}

// The 8-bit text of a forwarded path. A path that code page 1251 cannot hold goes as
// its short form, which can, so the button still opens the right file.
std::string ForwardText(const std::wstring& path) {
    if (!FitsCp1251(path)) {
        const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
        std::wstring shortPath(size, L'\0');
        const DWORD n = size ? ::GetShortPathNameW(path.c_str(), shortPath.data(), size) : 0;
        if (n > 0 && n < size) {
            shortPath.resize(n);
            if (FitsCp1251(shortPath)) return ToCp1251(shortPath);
        }
    }
    return ToCp1251(path);
}

// Waiting for a panel that is still starting: its window comes early in its start.
constexpr DWORD kWaitForPanelMs = 10000;

int SecondCopy(HWND panel, const std::vector<std::wstring>& args) {
    std::vector<std::wstring> lost = args;
    if (panel) lost = ForwardToPanel(panel, args, ForwardText);
    if (!lost.empty()) {
        std::wstring text = std::wstring(L"Запущенная копия ") + kTitle + L" не ответила, не добавлено:";
        for (const auto& path : lost) text += L"\r\n" + path;
        ui::ShowError(nullptr, text);
    }
    return 0;
}

LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The hidden top-level window that owns every window of the program.
HWND CreateApplicationWindow(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AppProc;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = L"TApplication";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, kTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                             0, nullptr, nullptr, instance, nullptr);
}

void StartNewCopy() {
    const std::wstring self = ExePath();
    if (!self.empty()) ::ShellExecuteW(nullptr, L"open", self.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictLibrarySearch();
    const std::vector<std::wstring> args = CommandLineArgs();
    InstanceClaim claim = ClaimInstance(kWaitForPanelMs);
    if (!claim.Mutex) return SecondCopy(claim.Running, args);
    ui::UniqueHandle instanceMutex = std::move(claim.Mutex);

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);

    ui::UniqueWindow app(CreateApplicationWindow(instance));
    bool restart = false;
    {
        TfrmMain frmMain(app.get(), args);
        frmMain.Create();
        TfrmEdit frmEdit;
        frmEdit.Create(app.get(), frmMain);
        TfrmSettings frmSettings;
        // Known before the plug-ins start: a message box of theirs runs a loop in which the
        // panel may already be asked for the settings window.
        frmMain.SetForms(&frmEdit, &frmSettings);
        frmSettings.Create(app.get(), frmMain);
        // The start-up's last step: the plug-in list read (or the folder scanned) and the
        // plug-ins marked for it started, once the three windows exist.
        frmMain.PluginList().LoadPluginList();
        frmMain.FinishStartUp();

        MSG m;
        while (::GetMessageW(&m, nullptr, 0, 0) > 0)
            if (!ui::HandleDialogKeys(m)) frmMain.RunMessage(m);
        restart = frmMain.RestartRequested;
        // Destroyed in reverse order of creation; the main window's shut-down saves.
        frmSettings.Destroy();
        frmEdit.Destroy();
        frmMain.Destroy();
    }
    if (restart) {
        // The new copy must start as the first one and read what this one saved.
        instanceMutex.reset();
        StartNewCopy();
    }
    return 0;
}
