// Pictures of every window for a person to look at: the panel, its menus, the item
// editor, the settings window's pages and the alarm plug-in's windows, one PNG each;
// and the panel at 100, 150 and 200 %.
// Not part of the test run: tools/look.sh runs this suite with QB_LOOK_DIR naming the
// folder for the pictures.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "harness_dpi.h"
#include "harness_edit.h"
#include "harness_plugin.h"
#include "harness_settings.h"

using namespace qbt;

namespace {

std::string Cp1251(const std::wstring& s) {
    const int n = ::WideCharToMultiByte(1251, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(1251, 0, s.data(), static_cast<int>(s.size()), r.data(), n, nullptr, nullptr);
    return r;
}

struct Button {
    std::wstring target;
    int kind;
    std::wstring hint;
};

// Two tabs of buttons on real files, folders and a link; hook and hotkey off, kept open
// (nothing hides it while menus are taken), at (100, 100); two excluded programs.
std::string LookSettings() {
    std::string s;
    auto line = [&s](const std::wstring& text) { s += Cp1251(text) + "\r\n"; };
    line(L"Quillbank Settings File");
    line(L"\x04" L"Application Settings");
    for (const wchar_t* v : {L"100", L"100", L"255", L"FALSE", L"FALSE", L"145", L"0", L"7", L"FALSE", L"TRUE"}) line(v);
    line(L"\x04" L"Program List");
    line(L"C:\\windows\\notepad.exe");
    line(L"C:\\Program Files\\Some Long Folder Name\\Another Folder\\tool.exe");
    line(L"\x04" L"Items List");
    const std::vector<std::pair<std::wstring, std::vector<Button>>> tabs = {
        {L"Программы",
         {{L"C:\\windows\\notepad.exe", 0, L"Блокнот"},
          {L"C:\\windows\\regedit.exe", 0, L""},
          {L"C:\\windows\\system32\\cmd.exe", 0, L"Командная строка"},
          {L"C:\\windows\\system32\\winecfg.exe", 0, L""},
          {L"C:\\windows", 2, L""},
          {L"C:\\users", 2, L""},
          {L"http://example.org/", 1, L""},
          {L"C:\\windows\\explorer.exe", 0, L""}}},
        {L"Ссылки", {{L"http://example.org/news", 1, L"Новости"}, {L"C:\\windows\\system32", 2, L""}}},
    };
    for (const auto& [name, buttons] : tabs) {
        line(L"\x02");
        line(name);
        for (const Button& b : buttons) {
            for (const std::wstring& v : {b.target, std::to_wstring(b.kind), b.hint, std::wstring(), std::wstring(L"0"),
                                          std::wstring(), std::wstring(), std::wstring(L"1")})
                line(v);
        }
    }
    return s;
}

// "Будильник 1.0", not started at start.
const char kPluginList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n0\r\n";

std::string AlarmLine(const SYSTEMTIME& t, int activation, const std::string& program, const std::wstring& text) {
    return RussianDateTime(t) + "\r\n" + std::to_string(activation) + "\r\n" + program + "\r\n" + Cp1251(text) +
           "\r\n0\r\n";
}

class Look : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t buf[MAX_PATH] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"QB_LOOK_DIR", buf, MAX_PATH);
        folder_ = n > 0 && n < MAX_PATH ? std::wstring(buf, n) : TestBinDir() + L"\\..\\look";
        ::CreateDirectoryW(folder_.c_str(), nullptr);
    }

    // What the screen shows in the window's rectangle.
    void Shot(HWND window, const std::wstring& name) {
        RECT r{};
        ASSERT_TRUE(window && ::GetWindowRect(window, &r)) << Narrow(name);
        // Once the program answers, everything it shows is painted now rather than later.
        Settled(window);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const auto pixels = SaveScreenPng(r, folder_ + L"\\" + name + L".png");
        EXPECT_FALSE(pixels.empty()) << Narrow(name);
        // A picture of one colour is a window that did not paint.
        EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) != (pixels[0] & 0xFFFFFF); }))
            << Narrow(name) << " is blank";
    }

    static std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

    static void PointerAway() { ASSERT_EQ(Xdotool("mousemove 1010 750"), 0); }

    // Clicks at a point of the screen, waits for the menu it opens and takes its picture.
    HWND MenuAt(DWORD pid, int x, int y, int button, const std::wstring& name) {
        EXPECT_EQ(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                          std::to_string(button)),
                  0);
        HWND menu = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (menu = MenuReady(pid)) != nullptr; })) << Narrow(name);
        if (!menu) return nullptr;
        PointerAway();  // an entry under the pointer is drawn highlighted
        Shot(menu, name);
        return menu;
    }

    void CloseMenu(DWORD pid) {
        ASSERT_EQ(Xdotool("mousemove 1010 10 click 1"), 0);
        ASSERT_TRUE(WaitFor([&] { return VisibleMenu(pid) == nullptr; }));
    }

    std::wstring folder_;
};

}  // namespace

TEST_F(Look, EveryWindow) {
    const SYSTEMTIME later = LocalIn(3 * 3600), tomorrow = LocalIn(26 * 3600);
    Panel panel({}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", LookSettings());
        WriteBytes(d / L"qbplugins.dat", kPluginList);
        WriteBytes(d / L"qborganizer.dat",
                   AlarmLine(later, 0, "", L"Позвонить домой") +
                       AlarmLine(tomorrow, 7, "C:\\windows\\notepad.exe", L""));
    });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    HWND main = panel.Window();
    RECT r{};
    ::GetWindowRect(main, &r);
    PointerAway();
    Shot(main, L"panel");

    // The header's hot spots "QB Меню" and "Меню OFF", the tab bar and a button.
    MenuAt(pid, r.left + 28, r.top + 32, 1, L"menu-qb");
    CloseMenu(pid);
    MenuAt(pid, r.left + 67, r.top + 32, 1, L"menu-power");
    CloseMenu(pid);
    MenuAt(pid, r.left + 120, r.top + 71, 3, L"menu-tabs");
    CloseMenu(pid);
    const auto buttons = Buttons(ShownTabPage(main));
    ASSERT_FALSE(buttons.empty());
    RECT b{};
    ::GetWindowRect(buttons[0].window, &b);
    MenuAt(pid, (b.left + b.right) / 2, (b.top + b.bottom) / 2, 3, L"menu-buttons");
    CloseMenu(pid);

    // The item editor on the first button (a program file: name, size and date shown).
    HWND editor = edit::OpenEditor(panel, buttons[0].window);
    ASSERT_TRUE(editor);
    Shot(editor, L"editor");
    edit::PostClick(edit::ControlById(editor, 218));  // "Отмена"
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    // The settings window, page by page in tab order.
    HWND settings = OpenSettings(panel);
    ASSERT_TRUE(settings);
    const wchar_t* pages[] = {L"system", L"programs", L"plugins", L"about"};
    for (int i = 0; i < 4; ++i) {
        SelectSettingsTab(settings, i);
        if (i == 1) {
            // The second entry chosen with a click, so the label under the list shows its full path.
            const auto lists = Descendants(SettingsPage(settings, L"Программы"), L"ListBox");
            ASSERT_FALSE(lists.empty());
            RECT item{}, lr{};
            ::SendMessageW(lists[0], LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
            ::GetWindowRect(lists[0], &lr);
            ASSERT_EQ(Xdotool("mousemove " + std::to_string(lr.left + 2 + item.left + 40) + " " +
                              std::to_string(lr.top + 2 + (item.top + item.bottom) / 2) + " click 1"),
                      0);
            EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(lists[0], LB_GETCURSEL, 0, 0) == 1; }));
            PointerAway();
        }
        Shot(settings, std::wstring(L"settings-") + pages[i]);
    }
    PostClick(Descendant(settings, L"TLabel3D", L"Закрыть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));

    // The plug-in menu, then "Будильник 1.0" from it: the list, the editor, the reminder.
    ::GetWindowRect(main, &r);
    HWND menu = MenuAt(pid, r.left + 187, r.top + 32, 1, L"menu-plugins");
    ASSERT_TRUE(menu);
    RECT m{};
    ::GetWindowRect(menu, &m);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(m.left + 20) + " " + std::to_string((m.top + m.bottom) / 2) +
                      " click 1"),
              0);
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        list = FindProcessWindow(pid, L"TfrmMain", L"Будильник 1.0");
        return list && ::IsWindowVisible(list) && AlarmBoxes(list).size() == 2;
    }));
    PointerAway();
    Shot(list, L"alarm-list");

    HWND alarmEditor = FindProcessWindow(pid, L"TfrmAddOrgItem");
    ::PostMessageW(list, WM_COMMAND, 104, 0);  // "Добавить будильник"
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(alarmEditor); }));
    HWND panel1 = Child(alarmEditor, L"TPanel", L"Panel1");
    HWND memo = nullptr;
    for (HWND e = nullptr; (e = ::FindWindowExW(panel1, e, L"Edit", nullptr));)
        if (::GetWindowLongW(e, GWL_STYLE) & ES_MULTILINE) memo = e;
    ASSERT_TRUE(memo);
    ::SetWindowTextW(memo, L"Совещание в 15:00\r\nВзять отчёт");
    // Far enough ahead that it is still to come when it is armed on a busy machine
    // (one already past is refused with a message box).
    const SYSTEMTIME soon = LocalIn(20);
    for (HWND p = nullptr; (p = ::FindWindowExW(panel1, p, L"SysDateTimePick32", nullptr));)
        ASSERT_TRUE(SetPicker(p, soon));
    // The tick fills the clock labels once a second.
    EXPECT_TRUE(WaitFor([&] {
        for (HWND l : Descendants(panel1, L"TLabel3D"))
            if (WindowText(l).size() == 8 && WindowText(l)[2] == L':') return true;
        return false;
    }));
    Shot(alarmEditor, L"alarm-editor");
    Click(Child(alarmEditor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return AlarmBoxes(list).size() == 3; }));
    // Armed by its check box (posted: a refusal's message box must not hold this driver);
    // it fires within seconds and shows its text.
    PostClick(AlarmBoxes(list).back());
    HWND reminder = FindProcessWindow(pid, L"TfrmShowText");
    ASSERT_TRUE(WaitFor([&] { return reminder && ::IsWindowVisible(reminder); }, 60000));
    Shot(reminder, L"alarm-reminder");
    Click(Child(reminder, L"Button", L"Закрыть"));
    EXPECT_EQ(panel.Close(), 0u);
}

// The panel at 100, 150 and 200 %: the display's DPI set before each start.
TEST_F(Look, PanelAtEachScale) {
    const std::pair<DWORD, const wchar_t*> scales[] = {{96, L"panel-100"}, {144, L"panel-150"}, {192, L"panel-200"}};
    for (const auto& [dpi, name] : scales) {
        DisplayDpi display(dpi);
        ASSERT_TRUE(display.Ok());
        Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", LookSettings()); });
        ASSERT_TRUE(panel.Window());
        // Its buttons and their icons first.
        ASSERT_TRUE(WaitFor([&] { return Buttons(ShownTabPage(panel.Window())).size() == 8; }));
        PointerAway();
        Shot(panel.Window(), name);
        EXPECT_EQ(panel.Close(), 0u);
    }
}
