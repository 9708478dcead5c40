// Dialog keys on the running panel, pressed as a user presses them (SendInput): Tab,
// Shift+Tab, Enter and Esc in the alarm plug-in's editor and list, which run on the
// panel's message loop.
#include "harness.h"
#include "harness_plugin.h"
#include "harness_settings.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace qbt;

namespace {

// The entry lacks its last line: AlarmPanel appends "0" and a line break before writing it as
// qbplugins.dat. The name is spelled in byte escapes, so the bytes written do not depend on how
// this source file is encoded.
const char kPluginList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n";
constexpr UINT kAdd = 104;

// Builds one five-line record of qborganizer.dat: time, activation, an empty line, text, and "0"
// for an alarm that is not armed. Alarm("01.01.2097", 0, "one") gives "01.01.2097", "0", "",
// "one", "0", each ended by CR LF. An armed record ends in "-1" instead, so it has to be spelled
// out.
std::string Alarm(const std::string& time, int activation, const std::string& text) {
    return time + "\r\n" + std::to_string(activation) + "\r\n\r\n" + text + "\r\n0\r\n";
}

// The panel with the alarm plug-in's list shown, chosen from the plug-in menu.
struct AlarmPanel {
    explicit AlarmPanel(const std::string& alarms)
        : panel({}, [alarms](const TempDir& d) {
              WriteBytes(d / L"qbplugins.dat", std::string(kPluginList) + "0\r\n");
              WriteBytes(d / L"qborganizer.dat", alarms);
          }) {}
    // Opens the list through the menu and waits until it is visible. The panel's main window has
    // the class TfrmMain too, so the title is what tells the two apart. The outcome of the wait is
    // not reported, which is why each caller asserts the handle.
    HWND List() {
        ChooseFromPluginMenu(panel, 0, 1);
        HWND list = nullptr;
        WaitFor([&] {
            list = FindProcessWindow(panel.Proc().Pid(), L"TfrmMain", L"Будильник 1.0");
            return list && ::IsWindowVisible(list);
        });
        return list;
    }
    Panel panel;
};

// A grid without alarms still reports one row of four cells. A single row whose second cell is
// blank therefore counts as 0, and any other content counts as it is.
size_t Rows(HWND list) {
    const auto rows = GridRows(list);
    return rows.size() == 1 && rows[0].size() == 4 && rows[0][1].empty() ? 0 : rows.size();
}

// Returns the first descendant of the class whose style bits are set (flag true) or clear (flag
// false), or null. With "Edit" and ES_MULTILINE, true finds the memo and false the program field;
// a date picker without DTS_UPDOWN is the date.
HWND EditorChild(HWND editor, const wchar_t* cls, bool flag, LONG style) {
    for (HWND w : Descendants(editor, cls))
        if (((::GetWindowLongW(w, GWL_STYLE) & style) != 0) == flag) return w;
    return nullptr;
}

// Polls, because SendInput only queues the keys and the panel's process moves the focus some time
// later.
bool FocusIs(HWND window, HWND expected) {
    return WaitFor([&] { return FocusIn(window) == expected; });
}

}  // namespace

TEST(DialogKeys, AlarmEditorTabsInItsOrderEnterIsOkAndEscCancels) {
    AlarmPanel p("");
    HWND list = p.List();
    ASSERT_TRUE(list);
    // The editor window exists, hidden, before any alarm is edited. Its handle and those of its
    // controls are taken once here and serve both edits below.
    HWND editor = FindProcessWindow(p.panel.Proc().Pid(), L"TfrmAddOrgItem");
    ASSERT_TRUE(editor);
    HWND ok = Descendant(editor, L"Button", L"ОК");
    HWND date = EditorChild(editor, L"SysDateTimePick32", false, DTS_UPDOWN);
    HWND program = EditorChild(editor, L"Edit", false, ES_MULTILINE);
    HWND memo = EditorChild(editor, L"Edit", true, ES_MULTILINE);
    ASSERT_TRUE(ok && date && program && memo);

    ::PostMessageW(list, WM_COMMAND, kAdd, 0);
    // Keys go to whatever has the focus, so none may be pressed before the editor is up and its
    // first control is focused.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    ASSERT_TRUE(FocusIs(editor, ok)) << "the first control in keyboard order has the focus";
    PressKeys({VK_TAB});
    EXPECT_TRUE(FocusIs(editor, date)) << "Tab: the date comes after \"ОК\"";
    PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(FocusIs(editor, ok)) << "Shift+Tab goes back";
    for (int i = 0; i < 5; ++i) PressKeys({VK_TAB});
    ASSERT_TRUE(FocusIs(editor, program)) << "ОК, date, Отменить, time, activation, program";
    // One more control lies between the program field and the memo. That makes the memo the
    // seventh stop after "ОК", the count the Esc part uses, and the eighth Tab comes round to
    // "ОК".
    PressKeys({VK_TAB, VK_TAB});
    ASSERT_TRUE(FocusIs(editor, memo));
    // In the memo Enter breaks the line; Tab leaves it for the first control again.
    PressKeys({VK_RETURN});
    // Exactly one line break also shows that the Tabs on the way here typed nothing into the memo.
    ASSERT_TRUE(WaitFor([&] { return OrgText(memo) == L"\r\n"; })) << "memo: " << OrgText(memo).size();
    EXPECT_TRUE(::IsWindowVisible(editor));
    PressKeys({VK_TAB});
    EXPECT_TRUE(FocusIs(editor, ok)) << "Tab leaves the memo";
    PressKeys({VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB});
    ASSERT_TRUE(FocusIs(editor, program));
    PressKeys({VK_RETURN});  // Enter is "ОК"
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor) && Rows(list) == 1; }));
    EXPECT_EQ(GridRows(list)[0][2], L"Показывать текст");

    // Esc is "Отменить": nothing is stored, also from the memo.
    ::PostMessageW(list, WM_COMMAND, kAdd, 0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    ASSERT_TRUE(FocusIs(editor, ok)) << "a new edit starts at the first control";
    for (int i = 0; i < 7; ++i) PressKeys({VK_TAB});
    ASSERT_TRUE(FocusIs(editor, memo));
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
    // The one row left is the alarm stored by Enter above.
    EXPECT_EQ(Rows(list), 1u);
    EXPECT_EQ(p.panel.Close(), 0u);
}

TEST(DialogKeys, AlarmListArrowsEnterSpaceAndEsc) {
    // Dates this far ahead cannot come due while the test runs, so no reminder takes the focus.
    AlarmPanel p(Alarm("01.01.2097", 0, "one") + Alarm("01.01.2098", 1, "two"));
    HWND list = p.List();
    ASSERT_TRUE(list);
    HWND grid = Grid(list);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(FocusIs(list, grid)) << "the grid has the focus";
    ::SendMessageW(grid, LB_SETCURSEL, 0, 0);
    PressKeys({VK_DOWN});
    // The selection is counted from 0: Down moves it from "one" to "two", and the Space and Enter
    // that follow act on row 1.
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(grid, LB_GETCURSEL, 0, 0) == 1; }));

    // Space arms the current row's alarm.
    PressKeys({VK_SPACE});
    ASSERT_TRUE(WaitFor([&] { return Ticked(AlarmBoxes(list)[1]); }));
    EXPECT_FALSE(Ticked(AlarmBoxes(list)[0]));

    // Enter is "Изменить" on the current row; Esc there cancels the editor.
    HWND editor = FindProcessWindow(p.panel.Proc().Pid(), L"TfrmAddOrgItem");
    ASSERT_TRUE(editor);
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    HWND memo = EditorChild(editor, L"Edit", true, ES_MULTILINE);
    EXPECT_EQ(OrgText(memo), L"two");
    ASSERT_TRUE(FocusIs(editor, Descendant(editor, L"Button", L"ОК")));
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    // Back in the list, Esc hides it ("Свернуть"); the plug-in keeps running.
    ASSERT_TRUE(ClickInside(grid));
    // The editor had the focus until now; Esc must reach the grid, or it would not test the list's
    // own handling.
    ASSERT_TRUE(FocusIs(list, grid));
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(list); }));
    EXPECT_TRUE(::IsWindow(list)) << "hidden, not closed";
    EXPECT_EQ(p.panel.Close(), 0u);
    // Read after the panel has closed. Only the last line of the second record differs from the
    // start, "0" turned to "-1" by Space; the cancelled edit changed nothing.
    EXPECT_EQ(ReadBytes(p.panel.Folder() / L"qborganizer.dat"),
              Alarm("01.01.2097", 0, "one") + "01.01.2098\r\n1\r\n\r\ntwo\r\n-1\r\n");
}

TEST(DialogKeys, ReminderClosesWithEnterAndEsc) {
    // Like Alarm, but already armed ("-1") and due the given number of seconds from now. The clock
    // runs from this call, so the panel's start uses up part of the time.
    const auto armed = [](int seconds, const std::string& text) {
        return RussianDateTime(LocalIn(seconds)) + "\r\n0\r\n\r\n" + text + "\r\n-1\r\n";
    };
    // Far enough ahead that a slow start does not load the first one as already past.
    AlarmPanel p(armed(12, "first") + armed(24, "second"));
    HWND list = p.List();
    ASSERT_TRUE(list);
    const DWORD pid = p.panel.Proc().Pid();
    HWND reminder = nullptr;
    // The reminder window is looked up repeatedly, with a limit well beyond the 12 seconds until
    // the first alarm is due.
    ASSERT_TRUE(WaitFor([&] { return (reminder = FindProcessWindow(pid, L"TfrmShowText")) != nullptr; }, 40000));
    HWND memo = ::FindWindowExW(reminder, nullptr, L"Edit", nullptr);
    HWND close = Descendant(reminder, L"Button", L"Закрыть");
    ASSERT_TRUE(memo && close);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(reminder) && OrgText(memo) == L"first"; }, 40000));
    ASSERT_TRUE(FocusIs(reminder, close)) << "\"Закрыть\" has the focus";
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(reminder); }));

    // The same window and memo serve the second reminder, so the handles found above stay in use
    // and the changed text tells the two apart. The alarms are 12 seconds apart, which leaves time
    // to close the first.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(reminder) && OrgText(memo) == L"second"; }, 30000));
    ASSERT_TRUE(FocusIs(reminder, close));
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(reminder); }));
    EXPECT_EQ(p.panel.Close(), 0u);
}
