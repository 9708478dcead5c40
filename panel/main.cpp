// qbpanel.exe: one copy per user. A second start forwards its paths to the running
// panel, asks it to show itself and ends.
#include <windows.h>
#include <shellapi.h>

#include <commctrl.h>

#include "DialogKeys.h"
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
        wchar_t shortPath[MAX_PATH * 2];
        const DWORD n = ::GetShortPathNameW(path.c_str(), shortPath, MAX_PATH * 2);
        if (n > 0 && n < MAX_PATH * 2 && FitsCp1251(shortPath)) return ToCp1251(shortPath);
    }
    return ToCp1251(path);
}

int SecondCopy(const std::vector<std::wstring>& args) {
    // By class and title: the application window carries the same title.
    HWND panel = ::FindWindowW(TfrmMain::kClass, kTitle);
    for (const auto& a : args) {
        std::string text = ForwardText(a);
        COPYDATASTRUCT cds{};
        cds.dwData = 0;
        cds.cbData = static_cast<DWORD>(text.size() + 1);
        cds.lpData = text.data();
        ::SendMessageW(panel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }
    ::PostMessageW(panel, WM_HOTKEY, 1, 0);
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
    wchar_t self[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return;
    ::ShellExecuteW(nullptr, L"open", self, nullptr, nullptr, SW_SHOW);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Libraries are looked up in the system folder, never in the current one.
    ::SetDllDirectoryW(L"");
    const std::vector<std::wstring> args = CommandLineArgs();
    if (HANDLE existing = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceMutex)) {
        ::CloseHandle(existing);
        return SecondCopy(args);
    }
    ui::UniqueHandle instanceMutex(::CreateMutexW(nullptr, FALSE, kInstanceMutex));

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
        // Known before the settings window's creation, which starts the plug-ins: a message
        // box there runs a loop in which the panel may already be asked for it.
        frmMain.SetForms(&frmEdit, &frmSettings);
        frmSettings.Create(app.get(), frmMain);

        MSG m;
        while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
            if (ui::HandleDialogKeys(m)) continue;
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        restart = frmMain.Opt.RestartRequested;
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
