// The panel's start as a desktop throws it at the program: many copies at once, paths
// forwarded while a start-up message box waits, stored places off the screen.
#include "harness.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "settings_file.h"

using namespace qbt;

namespace {

std::vector<std::wstring> Hints(HWND panel) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(ShownTabPage(panel))) out.push_back(b.hint);
    return out;
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Programs started suspended and let go together, so they race through their start as
// copies that the shell starts for many chosen files do.
std::vector<Process> StartTogether(const std::vector<std::wstring>& commandLines, const std::wstring& folder) {
    std::vector<PROCESS_INFORMATION> started;
    for (const auto& line : commandLines) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        std::wstring cmd = line;
        if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder.c_str(),
                              &si, &pi)) {
            ADD_FAILURE() << "cannot start process, error " << ::GetLastError();
            continue;
        }
        started.push_back(pi);
    }
    std::vector<Process> processes;
    for (const auto& pi : started) processes.push_back(Process::Attach(pi.dwProcessId));
    for (const auto& pi : started) ::ResumeThread(pi.hThread);
    for (const auto& pi : started) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    return processes;
}

}  // namespace

// The explorer's "Добавить в Quillbank" on many chosen files starts one copy per file.
TEST(SingleInstance, CopiesStartedTogetherLeaveOnePanelHoldingEveryPath) {
    TempDir dir;
    CopyTree(DistDir(), dir.Path());
    constexpr int kCopies = 10;
    std::vector<std::wstring> lines;
    std::set<std::wstring> expected;
    for (int i = 0; i < kCopies; ++i) {
        const std::wstring name = L"chosen" + std::to_wstring(i);
        expected.insert(name);
        lines.push_back(Quote(dir / L"qbpanel.exe") + L" " + Quote(L"C:\\Chosen\\" + name + L".txt"));
    }
    std::vector<Process> copies = StartTogether(lines, dir.Path());
    ASSERT_EQ(copies.size(), size_t(kCopies));
    const auto running = [&] {
        std::vector<Process*> r;
        for (auto& p : copies)
            if (p.Running()) r.push_back(&p);
        return r;
    };
    const bool oneLeft = WaitFor([&] { return running().size() <= 1; }, 60000);
    for (Process* p : running())
        if (HWND box = FindMessageBox(p->Pid())) ADD_FAILURE() << "a copy says: " << Narrow(MessageBoxText(box));
    ASSERT_TRUE(oneLeft) << running().size() << " copies still run";
    ASSERT_EQ(running().size(), 1u) << "no panel runs";
    Process& panel = *running()[0];
    const HWND window = WaitForProcessWindow(panel.Pid(), L"TfrmMain", L"Quillbank 2 beta");
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFor([&] { return Hints(window).size() >= kCopies; })) << Hints(window).size() << " buttons";
    const std::vector<std::wstring> hints = Hints(window);
    EXPECT_EQ(std::set<std::wstring>(hints.begin(), hints.end()), expected);
    EXPECT_EQ(hints.size(), size_t(kCopies)) << "each path once";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 0xFFFFFFFF;
    ASSERT_TRUE(panel.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    const std::string saved = ReadBytes(dir / L"qbsettings.dat");
    for (int i = 0; i < kCopies; ++i)
        EXPECT_NE(saved.find("C:\\Chosen\\chosen" + std::to_string(i) + ".txt\r\n"), std::string::npos) << i;
}

// A second copy that starts while the first one's damaged-file box waits for the user:
// its path is taken at once and lands on a complete panel once the box is closed.
TEST(StartUpHold, PathForwardedWhileAStartUpBoxIsOpenLandsOnTheFirstTab) {
    // The top is no number: reading stops before any tab.
    const std::string damaged = "Quillbank Settings File\r\n\x04" "Application Settings\r\nx\r\n";
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", damaged); });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    ASSERT_FALSE(::IsWindowVisible(panel.Window())) << "the start-up waits for the box";

    Process second = Process::Start(Quote(panel.Folder() / L"qbpanel.exe") + L" " + Quote(L"C:\\Tools\\held.exe"),
                                    panel.Folder().Path());
    DWORD code = 0xFFFFFFFF;
    ASSERT_TRUE(second.WaitExit(20000, &code)) << "the second copy's path was not taken while the box is open";
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(panel.Proc().Running()) << "the panel ended on the forwarded path";
    EXPECT_TRUE(::IsWindow(box)) << "the box still waits";
    EXPECT_FALSE(::IsWindowVisible(panel.Window()));

    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    ASSERT_TRUE(WaitFor([&] { return Hints(panel.Window()).size() == 1; }));
    EXPECT_EQ(Hints(panel.Window()), std::vector<std::wstring>{L"held"});
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"New");
    EXPECT_EQ(TabPages(panel.Window()).size(), 1u);

    EXPECT_EQ(panel.Close(), 0u);
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_NE(saved.find("\x02\r\nNew\r\nC:\\Tools\\held.exe\r\n0\r\nheld\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat.bak"), damaged) << "the damaged file is kept";
}

namespace {

// A settings file with one empty tab, the panel stored at (left, top); hook, hotkey and
// tray icon off.
std::string StoredAt(int left, int top, int iconsPerRow) {
    qb::SettingsData d;
    d.Left = left;
    d.Top = top;
    d.Opt.IconsPerRow = iconsPerRow;
    d.Opt.UseMouseHook = d.Opt.UseHotKey = d.Opt.ShowTrayIcon = false;
    d.Tabs.push_back({L"Tab", {}});
    return qb::SerializeSettings(d);
}

RECT WorkArea() {
    RECT wa{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    return wa;
}

// The two numbers the file stores for the panel's place: top, then left.
std::pair<std::string, std::string> StoredPlace(const std::string& file) {
    const size_t a = file.find("\r\n", file.find("Application Settings")) + 2;
    const size_t b = file.find("\r\n", a) + 2;
    return {file.substr(a, b - 2 - a), file.substr(b, file.find("\r\n", b) - b)};
}

}  // namespace

TEST(OnScreen, StoredPlaceAcrossTheEdgeOrOffEveryMonitorComesInside) {
    const RECT wa = WorkArea();
    ASSERT_GT(wa.right - wa.left, 600);
    struct Case {
        int left, top, perRow;
        int expectedLeft, expectedTop;  // from the work area's right and bottom edges when negative
    };
    const int width16 = 16 * 36 + 8;
    const Case cases[] = {
        {static_cast<int>(wa.right) - 200, 100, 16, -width16, 100},  // raised to 16 icons per row, then restarted
        {-40, 300, 7, 0, 300},                                         // across the left edge
        {200, static_cast<int>(wa.bottom) - 60, 7, 200, -213},         // across the bottom
        {5000, 3000, 7, -260, -213},                                   // on a monitor that is gone
        {-3000, -2000, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", StoredAt(c.left, c.top, c.perRow)); });
        ASSERT_TRUE(panel.Window());
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
        const RECT r = WindowRect(panel.Window());
        const int expectedLeft = c.expectedLeft < 0 ? wa.right + c.expectedLeft : wa.left + c.expectedLeft;
        const int expectedTop = c.expectedTop < 0 ? wa.bottom + c.expectedTop : wa.top + c.expectedTop;
        EXPECT_EQ(r.left, expectedLeft);
        EXPECT_EQ(r.top, expectedTop);
        EXPECT_TRUE(r.left >= wa.left && r.top >= wa.top && r.right <= wa.right && r.bottom <= wa.bottom);
        EXPECT_EQ(panel.Close(), 0u);
        EXPECT_EQ(StoredPlace(ReadBytes(panel.Folder() / L"qbsettings.dat")),
                  std::make_pair(std::to_string(expectedTop), std::to_string(expectedLeft)))
            << "the stored place follows";
    }
}

// The work area changes (a monitor removed, a taskbar moved): the panel follows it.
TEST(OnScreen, WorkAreaChangeBringsThePanelBack) {
    const RECT wa = WorkArea();
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", StoredAt(300, 200, 7)); });
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    // Dragged across the edge: it may stand there until the screen changes.
    ::SetWindowPos(panel.Window(), nullptr, wa.right - 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(panel.Window()).left == wa.right - 100; }));
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(panel.Window(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_NORMAL, 10000,
                                      &result));
    EXPECT_EQ(WindowRect(panel.Window()).left, wa.right - 260);
    EXPECT_EQ(WindowRect(panel.Window()).top, 200);

    ::SetWindowPos(panel.Window(), nullptr, 300, wa.top - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(panel.Window()).top == wa.top - 50; }));
    // Another setting changes nothing.
    ASSERT_TRUE(::SendMessageTimeoutW(panel.Window(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0, SMTO_NORMAL, 10000,
                                      &result));
    EXPECT_EQ(WindowRect(panel.Window()).top, wa.top - 50);
    ASSERT_TRUE(::SendMessageTimeoutW(panel.Window(), WM_DISPLAYCHANGE, 24, MAKELPARAM(1024, 768), SMTO_NORMAL,
                                      10000, &result));
    EXPECT_EQ(WindowRect(panel.Window()).top, wa.top);
    EXPECT_EQ(WindowRect(panel.Window()).left, 300);

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(StoredPlace(ReadBytes(panel.Folder() / L"qbsettings.dat")),
              std::make_pair(std::to_string(wa.top), std::string("300")));
}
