// The installer's whole cycle on a fresh system: a silent install for the current user,
// the installed panel keeping a button across a restart, an upgrade over the running
// panel, and a silent uninstall that leaves only the user's data. Run by itself in a
// prefix of its own (tools/install-test.sh); QB_SETUP names the installer.
#include "harness.h"
#include "harness_settings.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "Commands.h"
#include "u_SettingsRegistry.h"

using namespace qbt;

namespace {

const wchar_t kProduct[] = L"Quillbank 2 beta";
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillbank 2 beta";
const std::wstring kExplorerEntry = L"Software\\Classes\\*\\Shell\\Quillbank";

std::wstring Env(const wchar_t* name) {
    wchar_t buf[MAX_PATH * 2] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, buf, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buf, n) : std::wstring();
}

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

// Every top-level panel window, shown or not, of any process.
std::vector<HWND> PanelWindows() {
    std::vector<HWND> found;
    HWND w = nullptr;
    while ((w = ::FindWindowExW(nullptr, w, L"TfrmMain", kProduct)) != nullptr) found.push_back(w);
    return found;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid;
}

// Runs a program to its end; its exit code, or -1 when it did not end in time.
long RunToEnd(const std::wstring& commandLine) {
    Process p = Process::Start(commandLine);
    DWORD code = 0;
    return p.WaitExit(120000, &code) ? static_cast<long>(code) : -1;
}

// The installed panel, as the Start-menu shortcut starts it, with its window up.
struct Started {
    Process proc;
    HWND window = nullptr;
};
Started StartPanel(const std::wstring& folder) {
    Started s;
    s.proc = Process::Start(Quote(folder + L"\\qbpanel.exe"), folder);
    s.window = WaitForProcessWindow(s.proc.Pid(), L"TfrmMain", kProduct);
    return s;
}

TEST(Install, SilentInstallUpgradeOverTheRunningPanelAndUninstallKeepingTheData) {
    const std::wstring setup = Env(L"QB_SETUP");
    ASSERT_FALSE(setup.empty()) << "QB_SETUP names the installer";
    ASSERT_TRUE(FileExists(setup));
    const std::wstring folder = KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Quillbank 2 beta";
    const std::wstring shortcut = KnownFolder(CSIDL_PROGRAMS) + L"\\Quillbank 2 beta.lnk";
    ASSERT_FALSE(FileExists(folder)) << "a fresh system";

    // A silent install for this user: files, shortcut, and the entry in "Apps and features".
    // (Wine runs every program elevated, which would mean all users: the switch says which.)
    ASSERT_EQ(RunToEnd(Quote(setup) + L" /S /CURRENTUSER"), 0);
    for (const wchar_t* file : {L"qbpanel.exe", L"quillbank.dll", L"plugins\\qborganizer.dll", L"uninstall.exe"})
        EXPECT_TRUE(FileExists(folder + L"\\" + file)) << file;
    EXPECT_TRUE(FileExists(shortcut));
    std::wstring value;
    ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", value));
    EXPECT_EQ(value, kProduct);
    ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion", value));
    EXPECT_EQ(value, Env(L"QB_VERSION"));
    ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUninstallKey, L"Publisher", value));
    EXPECT_FALSE(value.empty());
    ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayIcon", value));
    EXPECT_EQ(value, folder + L"\\qbpanel.exe,0");
    ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", value));
    EXPECT_EQ(value, L"\"" + folder + L"\\uninstall.exe\"");
    DWORD size = 0, sizeBytes = sizeof(size);
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), L"EstimatedSize", RRF_RT_REG_DWORD, nullptr,
                             &size, &sizeBytes),
              ERROR_SUCCESS);
    EXPECT_GT(size, 0u);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "per user: nothing machine-wide";
    EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, qb::kRunKey, qb::kRunValue, value)) << "start with Windows is opt-in";

    // The installed panel keeps a button across a restart; its data lies beside it.
    Started panel = StartPanel(folder);
    ASSERT_TRUE(panel.window);
    TempDir elsewhere;
    const std::wstring dropped = elsewhere / L"kept.txt";
    WriteBytes(dropped, "x");
    ASSERT_TRUE(DropFiles(panel.window, panel.proc.Pid(), {dropped}));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(folder + L"\\qbsettings.dat").find("kept.txt") != std::string::npos; }));
    ::PostMessageW(panel.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(panel.proc.WaitExit(15000));
    panel = StartPanel(folder);
    ASSERT_TRUE(panel.window);
    ASSERT_TRUE(WaitFor([&] { return Buttons(ShownTabPage(panel.window)).size() == 1; }));

    // The settings window writes the Run value and the explorer entry.
    ::PostMessageW(panel.window, WM_COMMAND, qb::kCmdSettings, 0);
    HWND settings = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (settings = SettingsWindow(panel.proc.Pid())) && ::IsWindowVisible(settings); }));
    SetChecked(Descendant(settings, L"Button", L"Автозагрузка программы"), true);
    SetChecked(Descendant(settings, L"Button", L"Интегрировать в проводник"), true);
    PostClick(Descendant(settings, L"TLabel3D", L"Сохранить"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings) || FindMessageBox(panel.proc.Pid()); }));
    ASSERT_EQ(FindMessageBox(panel.proc.Pid()), nullptr);
    const bool machineRun = ReadRegString(HKEY_LOCAL_MACHINE, qb::kRunKey, qb::kRunValue, value);
    const bool userRun = ReadRegString(HKEY_CURRENT_USER, qb::kRunKey, qb::kRunValue, value);
    ASSERT_TRUE(machineRun || userRun);
    ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kExplorerEntry) || RegKeyExists(HKEY_CURRENT_USER, kExplorerEntry));
    const std::string saved = ReadBytes(folder + L"\\qbsettings.dat");

    // An upgrade over the running panel: it is asked to end, the files are replaced, it
    // is started again, and its data is not touched.
    const DWORD oldPid = panel.proc.Pid();
    ASSERT_EQ(RunToEnd(Quote(setup) + L" /S /CURRENTUSER"), 0);
    EXPECT_TRUE(panel.proc.WaitExit(15000)) << "the old panel ended";
    HWND again = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const auto windows = PanelWindows();
        again = windows.size() == 1 ? windows[0] : nullptr;
        return again && ProcessOf(again) != oldPid && ::IsWindowVisible(again);
    }, 20000)) << "one panel, started again";
    Process restarted = Process::Attach(ProcessOf(again));
    ASSERT_TRUE(restarted.Running());
    EXPECT_EQ(Buttons(ShownTabPage(again)).size(), 1u);
    EXPECT_EQ(ReadBytes(folder + L"\\qbsettings.dat"), saved);
    EXPECT_EQ(PanelWindows().size(), 1u);

    // A silent uninstall ends the panel, removes the program and every registry entry,
    // and keeps the data.
    ASSERT_EQ(RunToEnd(Quote(folder + L"\\uninstall.exe") + L" /S"), 0);
    // The uninstaller goes on from a copy of itself: wait for what it leaves.
    ASSERT_TRUE(WaitFor([&] { return !FileExists(folder + L"\\uninstall.exe"); }, 60000));
    EXPECT_TRUE(restarted.WaitExit(15000)) << "the panel ended";
    for (const wchar_t* file : {L"qbpanel.exe", L"quillbank.dll", L"plugins\\qborganizer.dll", L"plugins"})
        EXPECT_FALSE(FileExists(folder + L"\\" + file)) << file;
    EXPECT_FALSE(FileExists(shortcut));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, qb::kRunKey, qb::kRunValue, value));
    EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, qb::kRunKey, qb::kRunValue, value));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kExplorerEntry));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kExplorerEntry));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L"*\\Shell\\Quillbank"));
    EXPECT_EQ(ReadBytes(folder + L"\\qbsettings.dat"), saved) << "the user's data stays";
}

}  // namespace
