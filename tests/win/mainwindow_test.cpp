// The panel at hand: middle clicks, outside clicks, exclusions, hotkey, tray, wheel,
// dragging, menus that suspend hiding, and the clock; with real X input.
#include "harness.h"

#include <gtest/gtest.h>

using namespace qbt;

namespace {

std::string Settings(bool keepOnTop, const std::vector<std::wstring>& excluded = {}, int tabs = 1,
                     int buttonsOnFirst = 8, int left = 433, int top = 236) {
    std::string s;
    auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    line(std::to_string(top));
    line(std::to_string(left));
    for (const char* l : {"255", "TRUE", "TRUE", "145", "0", "7", "TRUE"}) line(l);
    line(keepOnTop ? "TRUE" : "FALSE");
    line("\x04" "Program List");
    for (const auto& e : excluded) line(std::string(e.begin(), e.end()));
    line("\x04" "Items List");
    for (int t = 0; t < tabs; ++t) {
        line("\x02");
        line("Tab" + std::to_string(t + 1));
        for (int b = 0; t == 0 && b < buttonsOnFirst; ++b)
            for (const std::string& f : {"C:\\nowhere\\f" + std::to_string(b) + ".txt", std::string("0"),
                                         std::string(""), std::string(""), std::string("0"), std::string(""),
                                         std::string(""), std::string("1")})
                line(f);
    }
    return s;
}


// A program filling the whole screen behind the panel, so every click lands on a
// window (the bare X root would reach no program at all).
struct Backdrop {
    Backdrop() {
        proc = Process::Start(Quote(TestBinDir() + L"\\clicktarget.exe") + L" --at 0 0 --size 1024 768");
        window = WaitForProcessWindow(proc.Pid(), L"QbClickTarget");
    }
    // Clicks a button at a point and waits until the backdrop has handled its input: a
    // press it got has been through the hook, which the panel answered. (Over the panel,
    // the panel's own settle proves it handled the press.)
    void Click(int x, int y, int button = 2) {
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                          std::to_string(button)),
                  0);
        EXPECT_TRUE(Settled(window)) << "the backdrop did not settle";
    }
    Process proc;
    HWND window = nullptr;
};

BOOL CALLBACK FindVisibleMenu(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<std::pair<DWORD, bool>*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    wchar_t cls[16] = {};
    ::GetClassNameW(w, cls, 16);
    if (pid == q->first && lstrcmpW(cls, L"#32768") == 0 && ::IsWindowVisible(w)) q->second = true;
    return TRUE;
}

bool AnyVisibleMenu(DWORD pid) {
    std::pair<DWORD, bool> q{pid, false};
    ::EnumWindows(FindVisibleMenu, reinterpret_cast<LPARAM>(&q));
    return q.second;
}

class MainWindow : public ::testing::Test {
protected:
    void StartPanel(const std::string& settings) {
        panel = std::make_unique<Panel>(std::vector<std::wstring>{},
                                        [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", settings); });
        ASSERT_TRUE(panel->Window());
        ASSERT_TRUE(backdrop.window);
        ASSERT_TRUE(MovePointerInto(900, 700, [&] { return ReadClickCounts(backdrop.window).moves; }));
    }
    void Hide() {
        ::ShowWindow(panel->Window(), SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !Visible(); }));
    }
    bool Visible() const { return ::IsWindowVisible(panel->Window()) != FALSE; }
    // Waits until the panel has handled everything queued for it.
    void Settle() { EXPECT_TRUE(panel->Settle()) << "the panel did not settle"; }

    Backdrop backdrop;
    std::unique_ptr<Panel> panel;
};

}  // namespace

TEST_F(MainWindow, MiddleClickShowsCentredOnTheCursorAndTheNextHides) {
    StartPanel(Settings(true));  // 8 buttons: a 260 x 158 panel
    struct Case {
        int x, y, left, top;
    };
    for (const Case c : {Case{5, 500, 0, 480}, Case{1020, 760, 764, 610}, Case{500, 10, 370, 0}}) {
        Hide();
        backdrop.Click(c.x, c.y);
        ASSERT_TRUE(WaitFor([&] { return Visible(); })) << "at " << c.x << "," << c.y;
        Settle();
        EXPECT_TRUE(Visible()) << "one press shows the panel and leaves it shown";
        const RECT r = WindowRect(panel->Window());
        EXPECT_EQ(r.left, c.left) << "at " << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.top) << "at " << c.x << "," << c.y;
        EXPECT_EQ(r.right - r.left, 260);
        EXPECT_EQ(r.bottom - r.top, 158);
    }
    // The next middle click hides it, also over the panel itself.
    const RECT r = WindowRect(panel->Window());
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 100) + " " + std::to_string(r.top + 120) + " click 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return !Visible(); }));
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, OutsideClickHidesUnlessKeptOnTop) {
    StartPanel(Settings(false));  // shown at start
    ASSERT_TRUE(Visible());
    const RECT r = WindowRect(panel->Window());
    // Inside (the empty part of the tab page): stays.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 200) + " " + std::to_string(r.bottom - 20) + " click 1"),
              0);
    Settle();
    EXPECT_TRUE(Visible());
    backdrop.Click(100, 100, 1);
    EXPECT_TRUE(WaitFor([&] { return !Visible(); })) << "a left click outside hides it";
    backdrop.Click(500, 400);
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    backdrop.Click(100, 100, 3);
    EXPECT_TRUE(WaitFor([&] { return !Visible(); })) << "a right click outside hides it";
    EXPECT_EQ(panel->Close(), 0u);

    StartPanel(Settings(true));
    backdrop.Click(100, 100, 1);
    Settle();
    EXPECT_TRUE(Visible()) << "kept on top";
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, MiddleClickOverAnExcludedProgramDoesNothing) {
    wchar_t path[MAX_PATH];
    DWORD n = MAX_PATH;
    ASSERT_TRUE(::QueryFullProcessImageNameW(backdrop.proc.Handle(), 0, path, &n));
    const std::wstring exact(path, n);
    std::wstring otherCase = exact;
    for (auto& c : otherCase) c = static_cast<wchar_t>(::towlower(c));
    ASSERT_NE(otherCase, exact);

    StartPanel(Settings(true, {L"C:\\Games\\game.exe", exact}));
    Hide();
    backdrop.Click(500, 400);
    Settle();
    EXPECT_FALSE(Visible()) << "a hidden panel stays hidden";
    ::ShowWindow(panel->Window(), SW_SHOWNA);
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    backdrop.Click(500, 400);
    Settle();
    EXPECT_TRUE(Visible()) << "a visible panel stays visible";
    EXPECT_EQ(panel->Close(), 0u);

    StartPanel(Settings(true, {otherCase}));
    Hide();
    backdrop.Click(500, 400);
    EXPECT_TRUE(WaitFor([&] { return Visible(); })) << "the comparison is case-sensitive";
    EXPECT_EQ(panel->Close(), 0u);
}

// A program deeper than MAX_PATH is named whole, so its entry still matches.
TEST_F(MainWindow, ExcludedProgramWithALongPathStillMatches) {
    TempDir deep;
    std::wstring folder = deep.Path();
    std::string unixFolder = UnixPath(deep.Path());
    while (folder.size() < 300) {
        folder += L"\\" + std::wstring(60, L'd');
        unixFolder += "/" + std::string(60, 'd');
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
    }
    const std::wstring program = folder + L"\\clicktarget.exe";
    ASSERT_TRUE(::CopyFileW((TestBinDir() + L"\\clicktarget.exe").c_str(), (L"\\\\?\\" + program).c_str(), FALSE));
    backdrop.proc.Terminate();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(backdrop.window); }));
    // Wine's CreateProcess takes no path this long; its loader started from Unix does.
    ASSERT_FALSE(unixFolder.empty());
    ASSERT_TRUE(StartUnix("exec /usr/lib/wine/wine64 '" + unixFolder + "/clicktarget.exe' --at 0 0 --size 1024 768"));
    backdrop.window = WaitForProcessWindow(0, L"QbClickTarget");
    ASSERT_TRUE(backdrop.window) << "the program in the deep folder did not start";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(backdrop.window, &pid);
    backdrop.proc = Process::Attach(pid);
    std::wstring reported(32768, L'\0');
    DWORD n = static_cast<DWORD>(reported.size());
    ASSERT_TRUE(::QueryFullProcessImageNameW(backdrop.proc.Handle(), 0, reported.data(), &n));
    reported.resize(n);
    ASSERT_GT(reported.size(), size_t(MAX_PATH));

    StartPanel(Settings(true, {reported}));
    Hide();
    backdrop.Click(500, 400);
    Settle();
    EXPECT_FALSE(Visible()) << "the middle click over the excluded program showed the panel";
    EXPECT_EQ(panel->Close(), 0u);

    // Cut to MAX_PATH, the entry names another program: the click counts.
    StartPanel(Settings(true, {reported.substr(0, MAX_PATH - 1)}));
    Hide();
    backdrop.Click(500, 400);
    EXPECT_TRUE(WaitFor([&] { return Visible(); }));
    EXPECT_EQ(panel->Close(), 0u);
    backdrop.proc.Terminate();  // its folder goes with the test
    backdrop.proc.WaitExit(5000);
}

TEST_F(MainWindow, HotKeyShowsWhereItWasAndHides) {
    StartPanel(Settings(true));
    const RECT before = WindowRect(panel->Window());
    auto pressScrollLock = [] {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = VK_SCROLL;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    };
    pressScrollLock();
    ASSERT_TRUE(WaitFor([&] { return !Visible(); })) << "the hotkey hides a visible panel";
    pressScrollLock();
    ASSERT_TRUE(WaitFor([&] { return Visible(); })) << "and shows a hidden one";
    const RECT after = WindowRect(panel->Window());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // A second copy's request (wParam 1) never hides.
    ::PostMessageW(panel->Window(), WM_HOTKEY, 1, 0);
    Settle();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, TakenHotKeyIsReportedAndThePanelRunsOn) {
    ASSERT_TRUE(::RegisterHotKey(nullptr, 0x7001, 0, VK_SCROLL));
    StartPanel(Settings(true));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel->Proc().Pid())) != nullptr; }));
    EXPECT_EQ(MessageBoxText(box), L"Не могу зарегистрировать горячую клавишу ScrollLock.\r\nИзмените ее!");
    CloseMessageBox(box);
    EXPECT_TRUE(WaitFor([&] { return Visible(); }));
    ::UnregisterHotKey(nullptr, 0x7001);
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, TrayIconTogglesAndItsMenuEnds) {
    StartPanel(Settings(true));
    constexpr UINT WM_TRAYNOTIFY = 0x8502;
    ::PostMessageW(panel->Window(), WM_TRAYNOTIFY, 0, WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return !Visible(); }));
    ::PostMessageW(panel->Window(), WM_TRAYNOTIFY, 0, WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));

    ::DeleteFileW((panel->Folder() / L"qbsettings.dat").c_str());
    ASSERT_EQ(Xdotool("mousemove 600 400"), 0);
    ::PostMessageW(panel->Window(), WM_TRAYNOTIFY, 0, WM_RBUTTONUP);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(panel->Proc().Pid(), L"#32768")) != nullptr &&
                                ::IsWindowVisible(menu); }))
        << "the tray menu opens";
    // "Выход" is the last of its three entries, chosen once all are drawn.
    const std::vector<MenuRow> rows = MenuRows(menu, 3);
    ASSERT_EQ(rows.size(), 3u) << "the tray menu is drawn";
    ChooseMenuRow(panel->Proc().Pid(), menu, rows[2]);
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(panel->Proc().WaitExit(15000, &code)) << "\"Выход\" ends the program";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(FileExists(panel->Folder() / L"qbsettings.dat")) << "after saving";
}

TEST_F(MainWindow, WheelTurnsTabsAndWraps) {
    StartPanel(Settings(true, {}, 3, 1));
    const RECT r = WindowRect(panel->Window());
    const std::string over = "mousemove " + std::to_string(r.left + 130) + " " + std::to_string(r.top + 120);
    auto shown = [&] { return WindowText(ShownTabPage(panel->Window())); };
    ASSERT_EQ(shown(), L"Tab1");
    ASSERT_EQ(Xdotool(over + " click 5"), 0);  // towards the user
    ASSERT_TRUE(WaitFor([&] { return shown() == L"Tab3"; })) << "wraps back to the last tab";
    ASSERT_EQ(Xdotool(over + " click 4"), 0);  // away from the user
    ASSERT_TRUE(WaitFor([&] { return shown() == L"Tab1"; })) << "one notch away from the third shows the first";
    ASSERT_EQ(Xdotool(over + " click 5 click 5"), 0);
    EXPECT_TRUE(WaitFor([&] { return shown() == L"Tab2"; })) << "one notch towards from the third shows the second";
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, DraggedByHeaderAndTabBarAndSnapsToTheEdge) {
    StartPanel(Settings(true));
    RECT r = WindowRect(panel->Window());
    // The title strip between the hot spots and the clock, then the tab bar.
    auto drag = [&](int fromX, int fromY, int dx, int dy) {
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY) +
                          " mousedown 1 mousemove_relative -- " + std::to_string(dx / 2) + " " +
                          std::to_string(dy / 2) + " mousemove_relative -- " + std::to_string(dx - dx / 2) + " " +
                          std::to_string(dy - dy / 2) + " mouseup 1"),
                  0);
    };
    drag(r.left + 140, r.top + 8, 100, 50);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(panel->Window()).left == r.left + 100; }));
    EXPECT_EQ(WindowRect(panel->Window()).top, r.top + 50);
    r = WindowRect(panel->Window());
    drag(r.left + 40, r.top + 70, -(r.left - 6), 30);  // the tab bar; left edge ends 6 px from the screen's
    ASSERT_TRUE(WaitFor([&] { return WindowRect(panel->Window()).top == r.top + 30; }));
    EXPECT_EQ(WindowRect(panel->Window()).left, 0) << "snapped onto the work area's edge";
    EXPECT_EQ(panel->Close(), 0u);
}

// The release of a press on the title strip went to another window (the capture was
// taken away): a later move over the strip, without a button or with one pressed
// elsewhere, must not carry the panel along.
TEST_F(MainWindow, DragEndsWhenTheReleaseWentElsewhere) {
    StartPanel(Settings(true));
    HWND strip = FindChild(panel->Window(), L"TLabel3D", [](const std::wstring& t) { return t == L"Label3D1"; });
    ASSERT_TRUE(strip);
    const RECT before = WindowRect(panel->Window());
    auto send = [&](UINT msg, WPARAM keys, int x, int y) { ::SendMessageW(strip, msg, keys, MAKELPARAM(x, y)); };
    send(WM_LBUTTONDOWN, MK_LBUTTON, 140, 8);
    send(WM_MOUSEMOVE, 0, 180, 28);
    send(WM_MOUSEMOVE, MK_LBUTTON, 200, 40);
    const RECT after = WindowRect(panel->Window());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, OpenMenuSuspendsHidingUntilItCloses) {
    // Dragged mostly off the right edge of the screen (a start would bring it back): the
    // menu opens to the left, outside the panel.
    StartPanel(Settings(false, {}, 1, 8, 433, 300));
    ASSERT_TRUE(Visible());
    ::SetWindowPos(panel->Window(), nullptr, 964, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(panel->Window()).left == 964; }));
    const RECT r = WindowRect(panel->Window());
    // The hot spot "QB Меню" at (15, 19) in the header.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 28) + " " + std::to_string(r.top + 32) + " click 1"), 0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(panel->Proc().Pid(), L"#32768")) != nullptr &&
                                ::IsWindowVisible(menu); }));
    const RECT m = WindowRect(menu);
    ASSERT_LT(m.left, r.left - 20) << "the menu reaches outside the panel";
    // A click on the menu's "Добавить" (its third line) opens a submenu and runs nothing.
    const int x = m.left + 10;
    const int y = m.top + 37;
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
    Settle();
    EXPECT_TRUE(Visible()) << "a click on the open menu does not hide the panel";
    // A click elsewhere closes the menu; it is still open while the press is handled.
    ASSERT_EQ(Xdotool("mousemove 100 700 click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return !AnyVisibleMenu(panel->Proc().Pid()); }));
    Settle();
    EXPECT_TRUE(Visible());
    backdrop.Click(100, 700, 1);
    EXPECT_TRUE(WaitFor([&] { return !Visible(); })) << "after the menu closed, an outside click hides again";
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(MainWindow, ClockShowsTheTimeAndTicks) {
    StartPanel(Settings(true));
    HWND clock = nullptr;
    // The clock is the TLabel3D of the header whose text is a date.
    ASSERT_TRUE(WaitFor([&] {
        clock = FindChild(panel->Window(), L"TLabel3D", [](const std::wstring& t) {
            return t.size() >= 8 && t.find(L'.') != std::wstring::npos && t.find(L':') != std::wstring::npos;
        });
        return clock != nullptr;
    }));
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    wchar_t date[64];
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
    EXPECT_EQ(WindowText(clock).rfind(date, 0), 0u) << "starts with today's date";
    const std::wstring first = WindowText(clock);
    EXPECT_TRUE(WaitFor([&] { return WindowText(clock) != first; }, 3000)) << "changes each second";
    EXPECT_EQ(panel->Close(), 0u);
}
