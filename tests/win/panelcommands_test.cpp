// The panel's remaining commands driven on the running panel, by real clicks or their
// fixed ids: adding a file or a folder through their dialogs, the properties of a
// button, "Свернуть", "Панель управления", the two ways to the settings window, the tab
// menu's entries for the tabs, the report of a hook that cannot be installed, and a
// plug-in's last notification bringing the panel's windows back.
#include "harness.h"
#include "harness_edit.h"
#include "harness_settings.h"

#include <gtest/gtest.h>

#include "Commands.h"

using namespace qbt;
using qbt::edit::SavedButton;

namespace {

constexpr UINT kPluginNotify = 0x8504;

SavedButton FileButton(const std::wstring& target, const std::wstring& hint) {
    SavedButton b;
    b.Target = target;
    b.Hint = hint;
    return b;
}

std::vector<std::wstring> Hints(HWND page) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(page)) out.push_back(b.hint);
    return out;
}

std::wstring CurrentFolder(DWORD pid) {
    edit::ProcessStart start;
    return edit::ReadProcessStart(pid, start) ? start.CurrentDirectory : L"?";
}

// A command as its menu entry sends it; posted, since some open a modal dialog.
void PostCommand(Panel& panel, UINT id, HWND button = nullptr) {
    ::PostMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(button));
}

std::string Pos(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Opens a menu with a real click (button 1 or 3) at a screen point and reads its entries
// with the pointer moved off it.
HWND OpenMenuAt(Panel& panel, int x, int y, int button, std::vector<MenuRow>& rows) {
    return qbt::OpenMenuAt(panel.Proc().Pid(), POINT{x, y}, button, rows);
}

// The tab menu, opened with a right click on the tab bar.
HWND OpenTabMenu(Panel& panel, std::vector<MenuRow>& rows) {
    RECT r;
    ::GetWindowRect(panel.Window(), &r);
    return OpenMenuAt(panel, r.left + 40, r.top + 71, 3, rows);
}

// What the screen shows of one entry of a shown menu (inside its frame).
std::vector<uint32_t> RowPixels(HWND menu, const std::vector<MenuRow>& rows, size_t k) {
    RECT m;
    ::GetWindowRect(menu, &m);
    const int half = (rows[1].y - rows[0].y) / 2 - 1;
    const RECT strip{m.left + 3, rows[k].y - half, m.right - 3, rows[k].y + half};
    return CaptureScreen(strip);
}

// A file of the system folder replaced by a program of the test build, put back at the end.
class SystemProgramSwap {
public:
    SystemProgramSwap(const std::wstring& name, const std::wstring& standIn) {
        wchar_t sys[MAX_PATH];
        ::GetSystemDirectoryW(sys, MAX_PATH);
        folder_ = sys;
        path_ = folder_ + L"\\" + name;
        saved_ = path_ + L".qbt-saved";
        ok_ = ::MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) &&
              ::CopyFileW(standIn.c_str(), path_.c_str(), FALSE);
    }
    ~SystemProgramSwap() {
        ::DeleteFileW(path_.c_str());
        ::MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((folder_ + L"\\rec-*.txt").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return;
        do ::DeleteFileW((folder_ + L"\\" + fd.cFileName).c_str());
        while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    bool Ok() const { return ok_; }
    std::vector<edit::LaunchRecord> Records() const { return edit::LaunchRecords(folder_); }

private:
    std::wstring folder_, path_, saved_;
    bool ok_ = false;
};

}  // namespace

// "Файл" and "Папку" add through their dialogs; the dialogs leave the panel's current
// folder where it was, which the program's own later relative look-ups rely on.
TEST(PanelCommands, FileAndFolderAddThroughTheirDialogsAndKeepTheCurrentFolder) {
    TempDir files;
    WriteBytes(files / L"Заметки.txt", "x");
    const std::wstring folder = files / L"Папка";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    Panel panel;
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    const std::wstring startFolder = CurrentFolder(pid);
    ASSERT_TRUE(edit::SamePath(startFolder, panel.Folder().Path())) << ToUtf8(startFolder);
    HWND page = ShownTabPage(panel.Window());

    PostCommand(panel, qb::kCmdAddFile);
    HWND dialog = edit::WaitForOpenDialog(pid);
    ASSERT_TRUE(dialog);
    // Two kinds of file to choose from, all files first.
    HWND types = edit::ControlById(dialog, 1136);
    ASSERT_TRUE(types);
    EXPECT_EQ(::SendMessageW(types, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageW(types, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(edit::GetText(types), L"Все файлы (*.*)");
    edit::AcceptOpenDialog(dialog, files / L"Заметки.txt");
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == 1; }));
    EXPECT_EQ(Hints(page), (std::vector<std::wstring>{L"Заметки"}));
    EXPECT_TRUE(edit::SamePath(CurrentFolder(pid), startFolder)) << ToUtf8(CurrentFolder(pid));

    // The dialog offers the last chosen name again; cancelled, it adds nothing.
    PostCommand(panel, qb::kCmdAddFile);
    dialog = edit::WaitForOpenDialog(pid);
    ASSERT_TRUE(dialog);
    HWND nameBox = edit::ControlById(dialog, 1148);
    ASSERT_TRUE(nameBox);
    EXPECT_NE(edit::GetText(nameBox).find(L"Заметки.txt"), std::wstring::npos) << ToUtf8(edit::GetText(nameBox));
    edit::CancelDialog(dialog);
    ASSERT_TRUE(panel.Settle());
    EXPECT_EQ(Buttons(page).size(), 1u);

    PostCommand(panel, qb::kCmdAddFolder);
    HWND browser = edit::WaitForFolderBrowser(pid);
    ASSERT_TRUE(browser);
    EXPECT_TRUE(Descendant(browser, L"Static", L"Выберите директорию")) << "the text above the folder tree";
    edit::AcceptFolderBrowser(browser, folder);
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == 2; }));
    EXPECT_EQ(Hints(page)[1], folder) << "a folder button's hint is its path";
    EXPECT_TRUE(edit::SamePath(CurrentFolder(pid), startFolder)) << ToUtf8(CurrentFolder(pid));

    EXPECT_EQ(panel.Close(), 0u);
    const auto saved = edit::SavedButtons(ReadBytes(panel.Folder() / L"qbsettings.dat"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Target, files / L"Заметки.txt");
    EXPECT_EQ(saved[0].Kind, 0);
    EXPECT_EQ(saved[0].WorkDir, files.Path());
    EXPECT_EQ(saved[0].ShowMode, 1);
    EXPECT_EQ(saved[1].Target, folder);
    EXPECT_EQ(saved[1].Kind, 2);
    EXPECT_EQ(saved[1].ShowMode, 1);
}

// "Свойства" asks the shell for the properties of the button's file; "Свернуть" hides
// the panel. Both chosen from the button menu with real clicks. Wine's shell traces what
// it is asked for; it has no properties sheet for that request and answers with its
// error box instead, which Windows does not.
TEST(PanelCommands, ButtonMenuShowsPropertiesAndHidesThePanel) {
    TempDir files;
    const std::wstring file = files / L"report.txt";
    WriteBytes(file, "some text");
    ShellLaunch launch;
    launch.env = {{"WINEDEBUG", "+exec"}};
    launch.stderrFile = files / L"trace.txt";
    Panel panel(
        {},
        [&](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", edit::SettingsWithButtons({FileButton(file, L"report")}));
        },
        &launch);
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    const auto buttons = Buttons(ShownTabPage(panel.Window()));
    ASSERT_EQ(buttons.size(), 1u);
    RECT b;
    ::GetWindowRect(buttons[0].window, &b);

    // "Добавить", "Редактировать", "Удалить", "Свойства", "Свернуть".
    std::vector<MenuRow> rows;
    HWND menu = OpenMenuAt(panel, b.left + 18, b.top + 18, 3, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 5u);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[3]);
    // The shell's item menu verb (SEE_MASK_INVOKEIDLIST) on the file itself.
    auto asked = [&] {
        const std::string trace = ReadBytes(launch.stderrFile);
        const size_t at = trace.find("verb=L\"properties\"");
        if (at == std::string::npos) return std::string();
        const size_t begin = trace.rfind('\n', at) + 1;
        return trace.substr(begin, trace.find('\n', at) - begin);
    };
    ASSERT_TRUE(WaitFor([&] { return !asked().empty(); })) << "the shell was not asked for the properties";
    EXPECT_NE(asked().find("mask=0x0000000c"), std::string::npos) << asked();
    EXPECT_NE(asked().find("report.txt\""), std::string::npos) << asked();
    if (HWND box = WaitForMessageBox(pid, 5000)) CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pid) == nullptr; }));
    EXPECT_TRUE(::IsWindowVisible(panel.Window())) << "the panel stays";

    menu = OpenMenuAt(panel, b.left + 18, b.top + 18, 3, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 5u);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[4]);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); })) << "\"Свернуть\" hides the panel";
    EXPECT_TRUE(panel.Proc().Running());
    EXPECT_EQ(panel.Close(), 0u);
}

// "Панель управления" starts the system's control.exe maximised and hides the panel; a
// program of that name in the panel's current folder is never the one started.
TEST(PanelCommands, ControlPanelStartsTheSystemProgramMaximised) {
    const std::wstring recorder = TestBinDir() + L"\\launchrec.exe";
    SystemProgramSwap control(L"control.exe", recorder);
    ASSERT_TRUE(control.Ok()) << "cannot put the stand-in into the system folder";
    ShellLaunch launch;
    // The stand-in is a program of its own, not Wine's built-in one.
    launch.env = {{"WINEDLLOVERRIDES", "mscoree,mshtml=;control.exe=n"}};
    Panel panel({}, [&](const TempDir& d) { ASSERT_TRUE(::CopyFileW(recorder.c_str(), (d / L"control.exe").c_str(), FALSE)); },
                &launch);
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(::IsWindowVisible(panel.Window()));

    PostCommand(panel, qb::kCmdControlPanel);
    ASSERT_TRUE(WaitFor([&] { return control.Records().size() == 1; }, 20000)) << "control.exe did not start";
    const auto records = control.Records();
    EXPECT_EQ(records[0].Show, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); })) << "the panel hides";
    EXPECT_TRUE(edit::LaunchRecords(panel.Folder().Path()).empty()) << "the planted control.exe ran";
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(control.Records().size(), 1u);
}

// The header's "Настройки" hides the panel until the settings window closes; the QB
// menu's "Настройки" leaves it shown.
TEST(PanelCommands, SettingsFromTheHeaderHideThePanelUntilClosedFromTheMenuDoNot) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    HWND settings = SettingsWindow(pid);
    ASSERT_TRUE(settings);
    ASSERT_FALSE(::IsWindowVisible(settings));
    auto close = [&] { PostClick(Descendant(settings, L"TLabel3D", L"Закрыть")); };
    RECT r;
    ::GetWindowRect(panel.Window(), &r);

    // The hot spot at (137, 19), 26 pixels square.
    ASSERT_EQ(Xdotool("mousemove " + Pos(r.left + 146, r.top + 32) + " mousemove " + Pos(r.left + 150, r.top + 32) +
                      " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(settings) != FALSE; }));
    EXPECT_FALSE(::IsWindowVisible(panel.Window())) << "the panel is hidden while the settings window is open";
    close();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; })) << "and shown when it closes";

    // "QB Меню" at (15, 19); "Настройки" is its first entry.
    ::GetWindowRect(panel.Window(), &r);
    std::vector<MenuRow> rows;
    HWND menu = OpenMenuAt(panel, r.left + 28, r.top + 32, 1, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 4u) << "\"Настройки\", \"Добавить\", \"Windows\", \"Выход\"";
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[0]);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(settings) != FALSE; }));
    // The command has run in full: the panel has handled all that was queued.
    ASSERT_TRUE(panel.Settle());
    EXPECT_TRUE(::IsWindowVisible(panel.Window())) << "the menu's entry leaves the panel shown";
    close();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));
    EXPECT_TRUE(::IsWindowVisible(panel.Window()));
    EXPECT_EQ(panel.Close(), 0u);
}

// The tab menu's entries for the tabs: one per tab in tab order, choosing one shows its
// tab, a rename changes its caption, and after deleting a middle tab the entries still
// lead to the right tabs.
TEST(PanelCommands, TabMenuEntriesFollowTheTabs) {
    std::string s = edit::SettingsWithButtons({FileButton(L"C:\\nowhere\\one.txt", L"one")});
    auto replace = [&s](const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); };
    replace("\x02\r\nTab\r\n", "\x02\r\nOne\r\n");
    s += "\x02\r\nTwo\r\nC:\\nowhere\\two.txt\r\n0\r\ntwo\r\n\r\n0\r\n\r\n\r\n1\r\n";
    s += "\x02\r\nThree\r\nC:\\nowhere\\three.txt\r\n0\r\nthree\r\n\r\n0\r\n\r\n\r\n1\r\n";
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", s); });
    ASSERT_TRUE(panel.Window());
    auto shown = [&] { return Hints(ShownTabPage(panel.Window())); };
    using Hs = std::vector<std::wstring>;
    ASSERT_EQ(shown(), Hs{L"one"});

    // "Добавить закладку", "Удалить закладку", "Свойства закладки", then the tabs.
    std::vector<MenuRow> rows;
    HWND menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 6u);
    // "Two" and "Three" are both unchecked: their captions differ, so their pictures do.
    EXPECT_NE(RowPixels(menu, rows, 4), RowPixels(menu, rows, 5));
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[5]);
    ASSERT_TRUE(WaitFor([&] { return shown() == Hs{L"three"}; }));

    // "Свойства закладки" renames the shown tab: "Three" becomes "Two".
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[2]);
    HWND edit = FindChild(panel.Window(), L"Edit", [](const std::wstring&) { return true; });
    ASSERT_TRUE(edit);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(edit) != FALSE; }));
    EXPECT_EQ(EditText(edit), L"Three");
    edit::SetText(edit, L"Two");
    ::SendMessageW(edit, WM_CHAR, 13, 0);
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"Two");

    // Back to the first tab: the two unchecked entries now read the same.
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[3]);
    ASSERT_TRUE(WaitFor([&] { return shown() == Hs{L"one"}; }));
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(RowPixels(menu, rows, 4), RowPixels(menu, rows, 5)) << "the renamed entry's caption";
    // The middle tab, then "Удалить закладку".
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[4]);
    ASSERT_TRUE(WaitFor([&] { return shown() == Hs{L"two"}; }));
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[1]);
    ASSERT_TRUE(WaitFor([&] { return TabPages(panel.Window()).size() == 2u; }));
    EXPECT_EQ(shown(), Hs{L"one"});

    // Four fixed entries now ("Отменить удаление" after "Удалить закладку"), then the two
    // tabs left: the last entry leads to the former third tab.
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), 6u);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[5]);
    ASSERT_TRUE(WaitFor([&] { return shown() == Hs{L"three"}; }));
    menu = OpenTabMenu(panel, rows);
    ASSERT_TRUE(menu);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[4]);
    ASSERT_TRUE(WaitFor([&] { return shown() == Hs{L"one"}; }));
    EXPECT_EQ(panel.Close(), 0u);
}

// A hook that cannot be installed is reported once at start; the panel then runs on.
TEST(PanelCommands, HookThatCannotBeInstalledIsReportedAndThePanelRunsOn) {
    const std::wstring standIn = TestBinDir() + L"\\fakes\\nohook\\quillbank.dll";
    std::string s = edit::SettingsWithButtons({});
    // The sixth line: UseMouseHook.
    size_t at = 0;
    for (int i = 0; i < 5; ++i) at = s.find("\r\n", at) + 2;
    ASSERT_EQ(s.substr(at, 7), "FALSE\r\n");
    s.replace(at, 5, "TRUE");
    Panel panel({}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", s);
        ASSERT_TRUE(::CopyFileW(standIn.c_str(), (d / L"quillbank.dll").c_str(), FALSE));
    });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    HWND box = WaitForMessageBox(pid);
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), L"Не могу установить ловушкку на события мыши!");
    EXPECT_TRUE(FileExists(panel.Folder() / L"hook-SetMouseHook.txt"));
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) && !FindMessageBox(pid); }));
    // It runs on: a dropped file still becomes a button.
    ASSERT_TRUE(DropFiles(panel.Window(), pid, {L"C:\\nowhere\\after.txt"}));
    EXPECT_TRUE(WaitFor([&] { return Hints(ShownTabPage(panel.Window())) == std::vector<std::wstring>{L"after"}; }));
    EXPECT_EQ(FindMessageBox(pid), nullptr) << "reported once";
    EXPECT_EQ(panel.Close(), 0u);

    // With the hook switched off nothing is installed and nothing reported.
    ::DeleteFileW((panel.Folder() / L"hook-SetMouseHook.txt").c_str());
    WriteBytes(panel.Folder() / L"qbsettings.dat", edit::SettingsWithButtons({}));
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_TRUE(::IsWindowVisible(panel.Window()));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    EXPECT_FALSE(FileExists(panel.Folder() / L"hook-SetMouseHook.txt"));
    EXPECT_EQ(panel.Close(), 0u);
}

// A plug-in's -1 (it has stopped) restores the application window, the panel and the
// settings window, each only when it is shown.
TEST(PanelCommands, PluginsLastNotificationRestoresTheShownWindows) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    HWND settings = OpenSettings(panel);
    ASSERT_TRUE(settings);
    for (HWND w : {panel.Window(), settings}) ::ShowWindowAsync(w, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return ::IsIconic(panel.Window()) && ::IsIconic(settings); }));
    ::PostMessageW(panel.Window(), kPluginNotify, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsIconic(panel.Window()) && !::IsIconic(settings); }));
    EXPECT_TRUE(::IsWindowVisible(panel.Window()));
    EXPECT_TRUE(::IsWindowVisible(settings));

    // The application window, which owns them all.
    HWND app = ::GetWindow(panel.Window(), GW_OWNER);
    ASSERT_TRUE(app);
    ::ShowWindowAsync(app, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return ::IsIconic(app) != FALSE; }));
    ::PostMessageW(panel.Window(), kPluginNotify, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsIconic(app) && ::IsWindowVisible(panel.Window()) && ::IsWindowVisible(settings); }));

    // A hidden panel stays hidden; the settings window, minimised again, comes back.
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdHidePanel, 0);
    ASSERT_FALSE(::IsWindowVisible(panel.Window()));
    ::ShowWindowAsync(settings, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return ::IsIconic(settings) != FALSE; }));
    ::PostMessageW(panel.Window(), kPluginNotify, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsIconic(settings); }));
    EXPECT_FALSE(::IsWindowVisible(panel.Window()));
    EXPECT_EQ(FindMessageBox(pid), nullptr);
    EXPECT_EQ(panel.Close(), 0u);
}

