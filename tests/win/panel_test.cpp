// qbpanel.exe as a user starts it: first start, second copies, tabs and buttons, and
// the settings file across restarts.
#include "harness.h"
#include "harness_settings.h"

#include <shellapi.h>

#include <gtest/gtest.h>

using namespace qbt;

namespace {

// Why the tray would not take an icon: its window (Wine's desktop process owns it) is
// gone, or that process has ended.
std::string TrayState() {
    HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(::GetDesktopWindow(), &pid);
    const qb::ui::UniqueHandle desktop(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    const bool running = desktop && ::WaitForSingleObject(desktop.get(), 0) == WAIT_TIMEOUT;
    return std::string("the tray window is ") + (tray ? "there" : "missing") + "; the desktop's process " +
           std::to_string(pid) + (running ? " is running" : " has ended");
}

struct TopWindow {
    HWND w;
    bool visible, owned, toolWindow, appWindow;
};

std::vector<TopWindow> TopLevelWindows(DWORD pid) {
    std::vector<TopWindow> found;
    for (HWND w : ProcessWindows(pid)) {
        const LONG ex = ::GetWindowLongW(w, GWL_EXSTYLE);
        found.push_back({w, ::IsWindowVisible(w) != FALSE, ::GetWindow(w, GW_OWNER) != nullptr,
                         (ex & WS_EX_TOOLWINDOW) != 0, (ex & WS_EX_APPWINDOW) != 0});
    }
    return found;
}

std::vector<std::wstring> Hints(const std::vector<ButtonView>& buttons) {
    std::vector<std::wstring> out;
    for (const auto& b : buttons) out.push_back(b.hint);
    return out;
}

// Starts a second copy from the panel's folder and waits for it to end.
DWORD RunSecondCopy(Panel& panel, const std::vector<std::wstring>& args) {
    std::wstring cmd = Quote(panel.Folder() / L"qbpanel.exe");
    for (const auto& a : args) cmd += L" " + Quote(a);
    Process second = Process::Start(cmd, panel.Folder().Path());
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(second.WaitExit(15000, &code)) << "the second copy did not end";
    return code;
}

}  // namespace

TEST(PanelStart, FirstStartWithoutSettings) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    const RECT r = WindowRect(panel.Window());
    EXPECT_EQ(r.left, 433);
    EXPECT_EQ(r.top, 236);
    EXPECT_EQ(r.right - r.left, 260);  // 7 x 36 + 8
    EXPECT_EQ(r.bottom - r.top, 213);

    const auto pages = TabPages(panel.Window());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(WindowText(pages[0]), L"New");
    EXPECT_TRUE(Buttons(pages[0]).empty());
    // The tray takes the icon when the panel has handed it over, not always by the first show.
    EXPECT_TRUE(WaitFor([&] { return TrayIconExists(panel.Window(), 0); })) << TrayState();

    // No taskbar button: every visible top-level window is owned or a tool window.
    for (const auto& t : TopLevelWindows(panel.Proc().Pid())) {
        if (!t.visible) continue;
        const std::wstring title = WindowText(t.w);
        EXPECT_TRUE(t.owned || t.toolWindow) << "window \"" << std::string(title.begin(), title.end())
                                             << "\" would get a taskbar button";
        EXPECT_FALSE(t.appWindow);
    }
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_FALSE(TrayIconExists(panel.Window(), 0)) << "the tray icon is removed at exit";
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_NE(saved.find("\r\n\x02\r\nNew\r\n"), std::string::npos);
}

// A tray that starts again (the shell restarted) has lost every icon and says so with the
// broadcast "TaskbarCreated": the panel puts its icon up again.
TEST(PanelStart, TrayIconComesBackWhenTheTrayStartsAgain) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return TrayIconExists(panel.Window(), 0); })) << TrayState();
    NOTIFYICONDATAW d{};
    d.cbSize = NOTIFYICONDATAW_V1_SIZE;
    d.hWnd = panel.Window();
    d.uID = 0;
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &d));
    ASSERT_FALSE(TrayIconExists(panel.Window(), 0));
    ::PostMessageW(panel.Window(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitFor([&] { return TrayIconExists(panel.Window(), 0); })) << TrayState();
    EXPECT_EQ(panel.Close(), 0u);
}

// One middle press toggles the panel once, however often the hook reports it (a slow
// program may be handed the same press twice, and each time the hook asks the panel):
// the first click shows it, the next one elsewhere hides it. The press has reached the
// program under the pointer once the click returns, so every report of it is queued for
// the panel by then; a message sent after them comes back only once they are handled.
TEST(PanelStart, MiddleClickTogglesOnce) {
    ClickTarget backdrop{0, 0, 1024, 768};
    ASSERT_TRUE(backdrop.Window());
    Panel panel;
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    ::ShowWindow(panel.Window(), SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); }));
    const struct {
        int x, y;
        bool shown;
    } clicks[] = {{700, 500, true}, {150, 150, false}, {300, 600, true}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(backdrop.MiddleClick(c.x, c.y));
        ASSERT_TRUE(WaitFor([&] { return (::IsWindowVisible(panel.Window()) != FALSE) == c.shown; }));
        ASSERT_TRUE(panel.Settle());
        EXPECT_EQ(::IsWindowVisible(panel.Window()) != FALSE, c.shown) << "toggled again by the same press";
    }
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(PanelStart, DoesNotStartWithoutTheHookLibrary) {
    TempDir dir;
    CopyTree(DistDir(), dir.Path());
    ASSERT_TRUE(::DeleteFileW((dir / L"quillbank.dll").c_str()));
    Process p = Process::Start(Quote(dir / L"qbpanel.exe"), dir.Path());
    DWORD code = 0;
    ASSERT_TRUE(p.WaitExit(15000, &code)) << "the panel ran without quillbank.dll";
    EXPECT_NE(code, 0u);
    EXPECT_EQ(FindProcessWindow(p.Pid(), L"TfrmMain"), nullptr);
}

TEST(SecondCopy, ForwardsItsPathsInOrderAndShowsThePanel) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    ::ShowWindow(panel.Window(), SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); }));

    const std::wstring folder = panel.Folder().Path();
    EXPECT_EQ(RunSecondCopy(panel, {L"C:\\Tools\\first.exe", folder}), 0u);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); })) << "the panel was not shown";
    auto buttons = Buttons(ShownTabPage(panel.Window()));
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].hint, L"first");
    EXPECT_EQ(buttons[1].hint, folder) << "a folder button shows its full path";
    EXPECT_EQ(buttons[0].tag, 0);
    EXPECT_EQ(buttons[1].tag, 1);

    // Without arguments it only shows; a visible panel is never hidden by it.
    EXPECT_EQ(RunSecondCopy(panel, {}), 0u);
    ASSERT_TRUE(panel.Settle());
    EXPECT_TRUE(::IsWindowVisible(panel.Window()));
    EXPECT_EQ(Buttons(ShownTabPage(panel.Window())).size(), 2u);

    // A forwarded path longer than 260 characters becomes a button, whole.
    const std::wstring longName(300, L'a');
    EXPECT_EQ(RunSecondCopy(panel, {L"C:\\deep\\" + longName + L".txt"}), 0u);
    ASSERT_TRUE(WaitFor([&] { return Buttons(ShownTabPage(panel.Window())).size() == 3; }));
    EXPECT_EQ(Buttons(ShownTabPage(panel.Window()))[2].hint, longName);
    EXPECT_EQ(panel.Close(), 0u);
}

// A path the panel refuses (no Windows name holds "|" or "*") is answered so: the second
// copy lists it in its box, in the box's own words, and the paths around it still become
// buttons in their order.
TEST(SecondCopy, ListsThePathsThePanelRefusedInItsBox) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    const std::vector<std::wstring> args = {L"C:\\Tools\\first.exe", L"C:\\Tools\\a|b.exe", L"C:\\Tools\\middle.exe",
                                            L"C:\\Tools\\*.exe", L"C:\\Tools\\last.exe"};
    std::wstring cmd = Quote(panel.Folder() / L"qbpanel.exe");
    for (const auto& a : args) cmd += L" " + Quote(a);
    Process second = Process::Start(cmd, panel.Folder().Path());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(second.Pid())) != nullptr; }))
        << "the second copy showed no box";
    EXPECT_EQ(MessageBoxText(box), L"Запущенная копия Quillbank 2 beta не ответила, не добавлено:\r\n"
                                   L"C:\\Tools\\a|b.exe\r\nC:\\Tools\\*.exe");
    CloseMessageBox(box);
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(second.WaitExit(15000, &code)) << "the second copy did not end";
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(panel.Settle());
    EXPECT_EQ(Hints(Buttons(ShownTabPage(panel.Window()))),
              (std::vector<std::wstring>{L"first", L"middle", L"last"}));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(TabsAndButtons, CellsAndWindowHeightFollowTheFullestTab) {
    struct Case {
        int buttons;
        int height;
    };
    for (const Case c : {Case{1, 213}, Case{2, 122}, Case{8, 158}, Case{15, 194}}) {
        std::vector<std::wstring> args;
        for (int i = 1; i <= c.buttons; ++i) args.push_back(L"C:\\nowhere\\file" + std::to_wstring(i) + L".txt");
        Panel panel(args);
        ASSERT_TRUE(panel.Window());
        const RECT r = WindowRect(panel.Window());
        EXPECT_EQ(r.bottom - r.top, c.height) << c.buttons << " buttons";
        const auto buttons = Buttons(ShownTabPage(panel.Window()));
        ASSERT_EQ(static_cast<int>(buttons.size()), c.buttons);
        for (int i = 0; i < c.buttons; ++i) {
            EXPECT_EQ(buttons[i].tag, i);
            EXPECT_EQ(buttons[i].hint, L"file" + std::to_wstring(i + 1));
            EXPECT_EQ(buttons[i].rect.left, (i % 7) * 36 + 1) << "button " << i + 1;
            EXPECT_EQ(buttons[i].rect.top, (i / 7) * 36 + 1) << "button " << i + 1;
            EXPECT_EQ(buttons[i].rect.right - buttons[i].rect.left, 36);
        }
        EXPECT_EQ(panel.Close(), 0u);
    }
}

namespace {

// Written by hand in the file's own format; loading and saving it must give it back
// byte for byte.
std::string HandWrittenSettings() {
    std::string s;
    auto line = [&s](const std::string& text) { s += text + "\r\n"; };
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    line("100");   // top
    line("-20");   // left: dragged partly off the screen
    line("200");   // opacity
    line("FALSE"); // hook
    line("FALSE"); // hotkey
    line("112");   // F1
    line("3");     // Alt+Ctrl
    line("9");     // icons per row
    line("FALSE"); // tray icon
    line("FALSE"); // keep on top
    line("\x04" "Program List");
    line("C:\\Games\\game.exe");
    line("C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\app.exe");  // C:\Программы\app.exe
    line("\x04" "Items List");
    line("\x02");
    line("\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB");  // Программы
    for (const char* b : {"C:\\Apps\\tool.exe", "0", "Tool", "C:\\Apps\\tool.ico", "2", "C:\\Work", "/q /x", "3"})
        line(b);
    for (const char* b : {"C:\\Data", "2", "Data folder", "", "-1", "", "", "1"}) line(b);
    line("\x02");
    line("");  // a tab without a name
    for (const char* b : {"http://example.org/", "1", "Example", "", "0", "", "", "1"}) line(b);
    line("\x02");
    line("Links");
    return s;
}

// The same file as the panel saves it: its stored left edge lay 20 pixels off the
// screen, so the panel came back onto it.
std::string BroughtOnScreen(std::string s) {
    const std::string off = "\r\n-20\r\n";
    return s.replace(s.find(off), off.size(), "\r\n0\r\n");
}

}  // namespace

TEST(SettingsFile, RoundTripKeepsEveryTabButtonAndOption) {
    const std::string original = HandWrittenSettings();
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", original); });
    ASSERT_TRUE(panel.Window());
    const RECT r = WindowRect(panel.Window());
    EXPECT_EQ(r.left, 0) << "brought onto the screen";
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 9 * 36 + 8);

    const auto pages = TabPages(panel.Window());
    ASSERT_EQ(pages.size(), 3u);
    HWND shown = ShownTabPage(panel.Window());
    EXPECT_EQ(WindowText(shown), L"Программы");
    EXPECT_EQ(Hints(Buttons(shown)), (std::vector<std::wstring>{L"Tool", L"Data folder"}));
    EXPECT_FALSE(TrayIconExists(panel.Window(), 0)) << "the tray icon is off in this file";

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), BroughtOnScreen(original));
}

TEST(SettingsFile, DamagedFileKeepsWhatWasReadAndABackup) {
    std::string damaged = HandWrittenSettings();
    // The link button's kind becomes text: reading stops there.
    const std::string kindLine = "http://example.org/\r\n1\r\n";
    damaged.replace(damaged.find(kindLine), kindLine.size(), "http://example.org/\r\nx\r\n");
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", damaged); });
    ASSERT_TRUE(panel.Window());

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.rfind(L"Invalid numeric input", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"qbsettings.dat.bak"), std::wstring::npos) << "the box names the backup";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat.bak"), damaged);
    CloseMessageBox(box);

    // What was read before the damage is in place and survives the exit's save.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    EXPECT_EQ(Hints(Buttons(ShownTabPage(panel.Window()))), (std::vector<std::wstring>{L"Tool", L"Data folder"}));
    EXPECT_EQ(panel.Close(), 0u);
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    const std::string head = BroughtOnScreen(damaged.substr(0, damaged.find("\x02\r\n\r\n")));
    EXPECT_EQ(saved.substr(0, head.size()), head) << "every tab and button read before the damage is kept";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat.bak"), damaged);
}

TEST(SettingsFile, FailedSaveLeavesThePreviousFileWhole) {
    const std::string original = HandWrittenSettings();
    Panel panel({L"C:\\Tools\\added.exe"}, [&](const TempDir& dir) {
        WriteBytes(dir / L"qbsettings.dat", original);
        // The new file is written beside the old one first; make that impossible.
        ::CreateDirectoryW((dir / L"qbsettings.dat.tmp").c_str(), nullptr);
    });
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }))
        << "a failed save is reported";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), original);
    CloseMessageBox(box);
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(panel.Proc().WaitExit(15000, &code)) << "the rest of the shut-down still runs";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), original);
}

TEST(TabsAndButtons, ProgramButtonShowsTheProgramsOwnIcon) {
    TempDir other;
    CopyTree(DistDir(), other.Path());
    // qbpanel.exe carries its own icon: a blue tile. A text file shows the shell's icon.
    Panel panel({other / L"qbpanel.exe"});
    ASSERT_TRUE(panel.Window());
    const auto buttons = Buttons(ShownTabPage(panel.Window()));
    ASSERT_EQ(buttons.size(), 1u);
    ::RedrawWindow(buttons[0].window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(panel.Settle());
    RECT r;
    ::GetWindowRect(buttons[0].window, &r);
    HDC screen = ::GetDC(nullptr);
    // The middle of the icon (drawn centred, 32 x 32 in the 36 x 36 button) is the tile's blue.
    COLORREF c = CLR_INVALID;
    WaitFor([&] {
        c = ::GetPixel(screen, r.left + 17, r.top + 16);
        return c != CLR_INVALID && GetBValue(c) > 120 && GetRValue(c) < 90;
    }, 5000);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(GetBValue(c), 120) << std::hex << c;
    EXPECT_LT(GetRValue(c), 90) << std::hex << c;
    EXPECT_EQ(panel.Close(), 0u);
}
