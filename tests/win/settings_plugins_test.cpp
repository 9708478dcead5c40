// The settings tab "Плагины" on the real panel with recording fixture plug-ins: the lines
// and their colours, the menu under a real right click, double clicks, "Поиск плагинов",
// and plug-ins whose start fails inside their own code.
#include "harness_plugin.h"
#include "harness_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../../panel/SettingsCommands.h"

using namespace qbt;

namespace {

constexpr UINT kShowPanel = 0x8501;   // WM_SHOWPANEL, as the hook library sends it
constexpr UINT kTrayNotify = 0x8502;  // WM_TRAYNOTIFY, as the shell sends it

int CountOf(const std::vector<std::string>& log, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The ink of a line of the list as it is on the screen: pixels in teal and in black.
struct LineInk {
    int teal = 0, black = 0;
};

LineInk InkOf(const std::vector<uint32_t>& pixels) {
    LineInk ink;
    for (uint32_t p : pixels) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r < 50 && g > 100 && g < 160 && b > 100 && b < 160 && std::abs(g - b) < 20) ++ink.teal;
        if (r < 60 && g < 60 && b < 60) ++ink.black;
    }
    return ink;
}

class SettingsPlugins : public ::testing::Test {
protected:
    void TearDown() override {
        if (panel && panel->Proc().Running()) {
            ::PostMessageW(panel->Window(), WM_CLOSE, 0, 0);
            for (int i = 0; i < 10 && !panel->Proc().WaitExit(1000); ++i)
                if (HWND box = FindMessageBox(Pid())) CloseMessageBox(box);
        }
    }

    // The panel with these fixture plug-ins and, when given, this plug-in list file.
    void Start(const std::vector<std::pair<std::wstring, std::wstring>>& plugins, const std::string& list) {
        panel = std::make_unique<Panel>(std::vector<std::wstring>{}, [&](const TempDir& d) {
            PutFixturePlugins(d, plugins);
            if (!list.empty()) WriteBytes(d / L"qbplugins.dat", list);
        });
        ASSERT_TRUE(panel->Window());
    }
    void Open() {
        settings = OpenSettings(*panel);
        ASSERT_TRUE(settings) << "the settings window did not open";
        ASSERT_EQ(SelectSettingsTab(settings, 2), L"Плагины");
        page = SettingsPage(settings, L"Плагины");
        list = ::GetDlgItem(page, qb::kIdPluginList);
        label = ::GetDlgItem(page, qb::kIdPluginPath);
        scan = ::GetDlgItem(page, qb::kIdScanPlugins);
        ASSERT_TRUE(list && label && scan);
        EXPECT_EQ(WindowText(scan), L"Поиск плагинов");
        // Clear of the panel, so real clicks on either land where they are meant.
        RECT p, s;
        ::GetWindowRect(panel->Window(), &p);
        ::GetWindowRect(settings, &s);
        const int x = (p.left + p.right) / 2 < 512 ? 1024 - (s.right - s.left) - 4 : 4;
        ::SetWindowPos(settings, nullptr, x, 768 - (s.bottom - s.top) - 4, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Settle();
    }
    DWORD Pid() { return panel->Proc().Pid(); }
    void Settle() { EXPECT_TRUE(panel->Settle()) << "the panel did not settle"; }
    std::vector<std::string> Log(const std::wstring& name) { return FixtureLog(panel->Folder(), name); }

    std::vector<std::wstring> Lines() {
        std::vector<std::wstring> lines;
        const LRESULT n = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.emplace_back(text);
        }
        return lines;
    }
    int Selected() { return static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)); }
    // A line's rectangle on the screen.
    RECT LineRect(int i) {
        RECT r{};
        ::SendMessageW(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        ::MapWindowPoints(list, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    POINT InLine(int i) {
        const RECT r = LineRect(i);
        return {r.left + 20, (r.top + r.bottom) / 2};
    }
    LineInk Ink(int i) { return InkOf(ScreenArea(LineRect(i))); }
    // Waits until the line is drawn as running (teal) or stopped (black, no teal).
    bool DrawnRunning(int i) {
        return WaitFor([&] { const LineInk k = Ink(i); return k.teal >= 5; }, 5000);
    }
    bool DrawnStopped(int i) {
        return WaitFor([&] { const LineInk k = Ink(i); return k.teal == 0 && k.black >= 5; }, 5000);
    }
    std::string InkText(int i) {
        const LineInk k = Ink(i);
        return "teal " + std::to_string(k.teal) + ", black " + std::to_string(k.black);
    }

    int Mouse(const POINT& p, const std::string& then) {
        return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + then);
    }
    // A real right click at the point, and the menu that opens there, with the pointer
    // moved off it so no entry is drawn highlighted.
    std::vector<MenuRow> RightClickMenu(const POINT& at) {
        EXPECT_EQ(Mouse(at, "click 3"), 0);
        HWND menu = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (menu = MenuReady(Pid())) != nullptr; })) << "no menu";
        if (!menu) return {};
        RECT m;
        ::GetWindowRect(menu, &m);
        EXPECT_EQ(Mouse(POINT{m.left - 30, m.top - 30}, ""), 0);
        std::vector<MenuRow> rows;
        // Drawn once it is shown; the rows hold still from then on.
        WaitFor([&] {
            const auto before = rows;
            rows = MenuRows(menu);
            return rows.size() == 3 && before.size() == 3 && before[0].grayed == rows[0].grayed &&
                   before[1].grayed == rows[1].grayed && before[2].grayed == rows[2].grayed;
        }, 5000);
        return rows;
    }
    void ChooseRow(const MenuRow& row) {
        HWND menu = VisibleMenu(Pid());
        ASSERT_TRUE(menu);
        RECT m;
        ::GetWindowRect(menu, &m);
        ASSERT_EQ(Mouse(POINT{m.left + 30, row.y}, "click 1"), 0);
    }
    void CloseMenu() {
        ASSERT_EQ(Xdotool("key Escape"), 0);
        ASSERT_TRUE(WaitFor([&] { return VisibleMenu(Pid()) == nullptr; }));
    }
    // The message box the panel shows now: its text, and closed.
    std::wstring TakeMessage(DWORD timeoutMs = 10000) {
        HWND box = WaitForMessageBox(Pid(), timeoutMs);
        if (!box) return {};
        const std::wstring text = MessageBoxText(box);
        CloseMessageBox(box);
        WaitFor([&] { return !::IsWindow(box); }, 5000);
        return text;
    }

    std::unique_ptr<Panel> panel;
    HWND settings = nullptr, page = nullptr, list = nullptr, label = nullptr, scan = nullptr;
};

const std::string kTwoRecorders =
    "Plugins For Quillbank\r\na.dll\r\nAlpha\r\n1\r\nb.dll\r\nBeta\r\n0\r\n";

}  // namespace

TEST_F(SettingsPlugins, LinesInListOrderColouredByStateWithTheChosenOnesFile) {
    Start({{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}}, kTwoRecorders);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"a.dll"), "ShowForm"); })) << "marked to start: started";
    Open();
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_TRUE(DrawnRunning(0)) << InkText(0);
    EXPECT_TRUE(DrawnStopped(1)) << InkText(1);
    EXPECT_GT(SaveScreenshot(settings, L"settings-plugins"), 8);
    EXPECT_TRUE(Log(L"b.dll").empty());

    // Chosen with real clicks: the label shows the library's file name.
    for (int i : {1, 0}) {
        ASSERT_EQ(Mouse(InLine(i), "click 1"), 0);
        ASSERT_TRUE(WaitFor([&] { return Selected() == i; }));
        const std::wstring file = i ? L"b.dll" : L"a.dll";
        EXPECT_TRUE(WaitFor([&] { return WindowText(label) == file; })) << Narrow(WindowText(label));
    }
    // Chosen, a running line stays teal and a stopped one black.
    EXPECT_TRUE(DrawnRunning(0)) << InkText(0);
    ::SendMessageW(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(DrawnStopped(1)) << InkText(1);
}

TEST_F(SettingsPlugins, MenuUnderTheRightClickStartsStopsAndDescribesThatLine) {
    Start({{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}},
          "Plugins For Quillbank\r\na.dll\r\nAlpha\r\n0\r\nb.dll\r\nBeta\r\n0\r\n");
    Open();
    ASSERT_EQ(Lines().size(), 2u);
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);

    // A stopped plug-in: "Запустить" and "Описание"; the line under the pointer is chosen.
    auto rows = RightClickMenu(InLine(1));
    ASSERT_EQ(rows.size(), 3u) << "Запустить, Остановить, Описание";
    EXPECT_FALSE(rows[0].grayed);
    EXPECT_TRUE(rows[1].grayed);
    EXPECT_FALSE(rows[2].grayed);
    EXPECT_EQ(Selected(), 1);
    ChooseRow(rows[0]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"b.dll"), "ShowForm"); }));
    EXPECT_EQ(Log(L"b.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 1), "ShowForm"}));
    EXPECT_TRUE(Log(L"a.dll").empty()) << "only the line under the pointer";
    EXPECT_TRUE(DrawnRunning(1)) << InkText(1);

    // Running: "Остановить" and "Описание".
    rows = RightClickMenu(InLine(1));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].grayed);
    EXPECT_FALSE(rows[1].grayed);
    EXPECT_FALSE(rows[2].grayed);
    // The running plug-in describes itself without a second load.
    ChooseRow(rows[2]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"b.dll"), "ShowPluginInfo"); }));
    EXPECT_EQ(CountOf(Log(L"b.dll"), "load"), 1);

    rows = RightClickMenu(InLine(1));
    ASSERT_EQ(rows.size(), 3u);
    ChooseRow(rows[1]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"b.dll"), "unload"); }));
    EXPECT_EQ(Log(L"b.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 1), "ShowForm",
                                                       "ShowPluginInfo", "StopPlugin 1", "unload"}));
    EXPECT_TRUE(DrawnStopped(1)) << InkText(1);

    // "Описание" of a stopped plug-in loads it for the call only.
    rows = RightClickMenu(InLine(0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Selected(), 0);
    ChooseRow(rows[2]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"a.dll"), "unload"); }));
    EXPECT_EQ(Log(L"a.dll"), (std::vector<std::string>{"load", "ShowPluginInfo", "unload"}));

    // Below the last line: nothing to act on, and the entries do nothing.
    const RECT last = LineRect(1);
    rows = RightClickMenu(POINT{last.left + 20, last.bottom + 20});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].grayed);
    EXPECT_TRUE(rows[1].grayed);
    EXPECT_TRUE(rows[2].grayed);
    CloseMenu();
    for (UINT id : {qb::kCmdRunPlugin, qb::kCmdStopPlugin, qb::kCmdDescribePlugin})
        ::PostMessageW(settings, WM_COMMAND, id, 0);
    Settle();
    EXPECT_EQ(Log(L"a.dll").size(), 3u);
    EXPECT_EQ(Log(L"b.dll").size(), 6u);
    EXPECT_EQ(FindMessageBox(Pid()), nullptr);

    // Stopped by the user: started again at the next start; never started: stays stopped.
    EXPECT_EQ(panel->Close(), 0u);
    EXPECT_EQ(ReadBytes(panel->Folder() / L"qbplugins.dat"),
              "Plugins For Quillbank\r\na.dll\r\nAlpha\r\n0\r\nb.dll\r\nBeta\r\n1\r\n");
}

TEST_F(SettingsPlugins, DoubleClickStartsThenStopsTheLineUnderThePointer) {
    Start({{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}},
          "Plugins For Quillbank\r\na.dll\r\nAlpha\r\n0\r\nb.dll\r\nBeta\r\n0\r\n");
    Open();
    ASSERT_EQ(Lines().size(), 2u);
    ASSERT_EQ(Mouse(InLine(1), "click --repeat 2 --delay 60 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"b.dll"), "ShowForm"); }));
    EXPECT_EQ(Log(L"b.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 1), "ShowForm"}));
    EXPECT_TRUE(DrawnRunning(1)) << InkText(1);

    ASSERT_EQ(Mouse(InLine(1), "click --repeat 2 --delay 60 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"b.dll"), "unload"); }));
    EXPECT_EQ(Log(L"b.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 1), "ShowForm",
                                                       "StopPlugin 1", "unload"}));
    EXPECT_TRUE(DrawnStopped(1)) << InkText(1);

    // Below the last line nothing is started.
    const RECT last = LineRect(1);
    ASSERT_EQ(Mouse(POINT{last.left + 20, last.bottom + 20}, "click --repeat 2 --delay 60 1"), 0);
    Settle();
    EXPECT_TRUE(Log(L"a.dll").empty());
    EXPECT_EQ(Log(L"b.dll").size(), 5u);
    EXPECT_TRUE(Log(L"a.dll").empty());
}

TEST_F(SettingsPlugins, ScanStopsTheRunningOneRebuildsListAndBothMenusAndStartsNothing) {
    Start({{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}}, kTwoRecorders);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"a.dll"), "ShowForm"); }));
    Open();
    ASSERT_TRUE(DrawnRunning(0)) << InkText(0);
    ASSERT_TRUE(::CopyFileW((FixturesDir() + L"\\recorder.dll").c_str(), (panel->Folder() / L"plugins\\c.dll").c_str(),
                            FALSE));
    ASSERT_EQ(Mouse(InLine(0), "click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(label) == L"a.dll"; }));

    ASSERT_TRUE(ClickInside(scan));
    ASSERT_TRUE(WaitFor([&] { return Lines().size() == 3u; }));
    Settle();
    EXPECT_EQ(Lines(), (std::vector<std::wstring>(3, L"Recorder"))) << "named by the libraries now";
    const auto a = Log(L"a.dll");
    const std::vector<std::string> stopped{"StopPlugin 1", "unload"};
    EXPECT_TRUE(std::search(a.begin(), a.end(), stopped.begin(), stopped.end()) != a.end()) << "stopped by the scan";
    EXPECT_EQ(CountOf(a, "StartPlugin"), 1) << "nothing is started by the scan";
    EXPECT_EQ(CountOf(Log(L"b.dll"), "StartPlugin"), 0);
    EXPECT_EQ(Log(L"c.dll"), (std::vector<std::string>{"load", "GetPluginName", "unload"}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(DrawnStopped(i)) << i << ": " << InkText(i);
    EXPECT_EQ(WindowText(label), L"");

    // The libraries in the order the scan found them: the index of each in the new list.
    std::vector<std::wstring> order;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((panel->Folder() / L"plugins\\*.dll").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do order.emplace_back(fd.cFileName);
    while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    ASSERT_EQ(order.size(), 3u);

    // The panel's plug-in menu holds the three, and its last entry starts the last one found.
    ::ShowWindow(panel->Window(), SW_HIDE);
    ASSERT_EQ(Xdotool("mousemove 160 160"), 0);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(panel->Window(), kShowPanel, 0, 0, SMTO_NORMAL, 5000, &result);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel->Window()) != FALSE; }));
    RECT r;
    ::GetWindowRect(panel->Window(), &r);
    auto rows = RightClickMenu(POINT{r.left + 187, r.top + 32});  // the hot spot "Plugins" opens it on either button
    ASSERT_EQ(rows.size(), 3u);
    ChooseRow(rows[2]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(order[2]), "ShowForm"); }));
    EXPECT_EQ(Log(order[2]), (std::vector<std::string>{"load", "GetPluginName", "unload", "load",
                                                       StartLine(panel->Window(), 2), "ShowForm", "ShowForm"}));

    // So does the tray menu's "Plugins"; its first entry starts the first one found.
    ASSERT_EQ(Xdotool("mousemove 700 80"), 0);
    ::PostMessageW(panel->Window(), kTrayNotify, 0, WM_RBUTTONUP);
    HWND tray = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tray = MenuReady(Pid())) != nullptr; }));
    RECT t;
    ::GetWindowRect(tray, &t);
    ASSERT_EQ(Mouse(POINT{t.left - 20, t.top - 20}, ""), 0);
    std::vector<MenuRow> trayRows;
    WaitFor([&] { return (trayRows = MenuRows(tray)).size() == 3u; }, 5000);
    ASSERT_EQ(trayRows.size(), 3u) << "Показать/Скрыть, Plugins, Выход";
    ASSERT_EQ(Mouse(POINT{t.left + 30, trayRows[1].y}, "click 1"), 0);
    HWND sub = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND m : VisibleMenus(Pid()))
            if (m != tray) sub = m;
        return sub != nullptr;
    }));
    std::vector<MenuRow> subRows;
    WaitFor([&] { return (subRows = MenuRows(sub)).size() == 3u; }, 5000);
    ASSERT_EQ(subRows.size(), 3u);
    RECT s;
    ::GetWindowRect(sub, &s);
    ASSERT_EQ(Mouse(POINT{s.left + 30, subRows[0].y}, "click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(order[0]), StartLine(panel->Window(), 0)); }))
        << "the first entry starts the plug-in at index 0";
}

TEST_F(SettingsPlugins, LineFollowsStartsFromThePanelMenuAndOwnStopRequests) {
    Start({{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}},
          "Plugins For Quillbank\r\na.dll\r\nAlpha\r\n0\r\nb.dll\r\nBeta\r\n0\r\n");
    Open();
    ASSERT_TRUE(DrawnStopped(0)) << InkText(0);
    ::SendMessageW(list, LB_SETCURSEL, 1, 0);

    // Started from the panel's plug-in menu while the settings window stays open.
    RECT r;
    ::GetWindowRect(panel->Window(), &r);
    ASSERT_TRUE(::IsWindowVisible(panel->Window()));
    auto rows = RightClickMenu(POINT{r.left + 187, r.top + 32});
    ASSERT_EQ(rows.size(), 2u) << "Alpha, Beta";
    ChooseRow(rows[0]);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"a.dll"), "ShowForm"); }));
    ASSERT_TRUE(::IsWindowVisible(settings));
    EXPECT_TRUE(DrawnRunning(0)) << InkText(0);
    EXPECT_TRUE(DrawnStopped(1)) << InkText(1);

    // The plug-in asks to be stopped, as when its window is closed.
    ::PostMessageW(panel->Window(), 0x8504, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"a.dll"), "unload"); }));
    EXPECT_TRUE(Has(Log(L"a.dll"), "StopPlugin 0"));
    EXPECT_TRUE(DrawnStopped(0)) << InkText(0);
}

TEST_F(SettingsPlugins, StartFailingInsideThePluginIsReportedAndThePanelGoesOn) {
    const std::string marks =
        "Plugins For Quillbank\r\ncrash.dll\r\nCrash\r\n1\r\nrec.dll\r\nAlpha\r\n1\r\nthrow.dll\r\nThrow\r\n0\r\n";
    Start({{L"crash.dll", L"crashstart"}, {L"rec.dll", L"recorder"}, {L"throw.dll", L"throwstart"}}, marks);
    // An access violation inside StartPlugin at program start.
    const std::wstring fault = TakeMessage();
    EXPECT_EQ(fault.rfind(L"Access violation at address ", 0), 0u) << Narrow(fault);
    EXPECT_NE(fault.find(L" in module 'crash.dll'. Write of address 0000000000000000."), std::wstring::npos)
        << Narrow(fault);
    // The next plug-in marked to start still starts.
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"rec.dll"), "ShowForm"); }));
    EXPECT_EQ(Log(L"crash.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 0)}))
        << "not shown, and its library stays where its code may still be needed";
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel->Window()) != FALSE; }));

    Open();
    EXPECT_TRUE(DrawnStopped(0)) << "a start that failed does not count as running: " << InkText(0);
    EXPECT_TRUE(DrawnRunning(1)) << InkText(1);

    // A C++ exception out of StartPlugin, from the tab's menu.
    auto rows = RightClickMenu(InLine(2));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].grayed);
    ChooseRow(rows[0]);
    // Shown where the user looks: above the settings window.
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box);
    RECT b;
    ::GetWindowRect(box, &b);
    // With the settings window moved under it, as when both sit in the middle of the screen.
    ::SetWindowPos(settings, nullptr, b.left - 20, b.top - 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitFor([&] {
        return ::GetAncestor(::WindowFromPoint(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2}), GA_ROOT) == box;
    }, 5000)) << "the report is hidden";
    EXPECT_EQ(TakeMessage(), L"Recorder cannot start: xxx");
    EXPECT_EQ(Log(L"throw.dll"), (std::vector<std::string>{"load", StartLine(panel->Window(), 2)}));
    EXPECT_TRUE(DrawnStopped(2)) << InkText(2);
    // The failed one can be tried again; it fails the same way, and only it.
    rows = RightClickMenu(InLine(0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].grayed) << "not running: it can be started";
    EXPECT_TRUE(rows[1].grayed);
    ChooseRow(rows[0]);
    EXPECT_EQ(TakeMessage().rfind(L"Access violation at address ", 0), 0u);
    EXPECT_EQ(CountOf(Log(L"crash.dll"), "StartPlugin"), 2);

    // The panel still answers the middle click and ends as usual, saving its files.
    PostClick(Descendant(settings, L"TLabel3D", L"Закрыть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));
    ::ShowWindow(panel->Window(), SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel->Window()); }));
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(panel->Window(), kShowPanel, 0, 0, SMTO_NORMAL, 5000, &result));
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel->Window()) != FALSE; }));
    ::DeleteFileW((panel->Folder() / L"qbsettings.dat").c_str());
    ::DeleteFileW((panel->Folder() / L"qbplugins.dat").c_str());
    EXPECT_EQ(panel->Close(), 0u);
    EXPECT_TRUE(FileExists(panel->Folder() / L"qbsettings.dat"));
    EXPECT_EQ(ReadBytes(panel->Folder() / L"qbplugins.dat"), marks) << "failed starts leave the marks";
    EXPECT_FALSE(Has(Log(L"crash.dll"), "StopPlugin 1")) << "a plug-in given up is not called again";
    EXPECT_TRUE(Has(Log(L"rec.dll"), "StopPlugin 1"));
}

TEST_F(SettingsPlugins, StopFailingInsideThePluginIsReportedAndItIsNotCalledAgain) {
    Start({{L"stop.dll", L"crashstop"}}, "Plugins For Quillbank\r\nstop.dll\r\nCrash stop\r\n1\r\n");
    ASSERT_TRUE(WaitFor([&] { return Has(Log(L"stop.dll"), "ShowForm"); }));
    Open();
    ASSERT_TRUE(DrawnRunning(0)) << InkText(0);
    auto rows = RightClickMenu(InLine(0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[1].grayed);
    ChooseRow(rows[1]);
    const std::wstring fault = TakeMessage();
    EXPECT_EQ(fault.rfind(L"Access violation at address ", 0), 0u) << Narrow(fault);
    EXPECT_NE(fault.find(L" in module 'stop.dll'."), std::wstring::npos) << Narrow(fault);
    // Given up: drawn as stopped, its library left loaded for whatever it left behind.
    EXPECT_TRUE(DrawnStopped(0)) << InkText(0);
    EXPECT_EQ(Log(L"stop.dll"),
              (std::vector<std::string>{"load", StartLine(panel->Window(), 0), "ShowForm", "StopPlugin 1"}));
    EXPECT_EQ(panel->Close(), 0u);
    EXPECT_EQ(CountOf(Log(L"stop.dll"), "StopPlugin"), 1) << "not stopped a second time at exit";
    EXPECT_EQ(ReadBytes(panel->Folder() / L"qbplugins.dat"),
              "Plugins For Quillbank\r\nstop.dll\r\nCrash stop\r\n1\r\n");
}
