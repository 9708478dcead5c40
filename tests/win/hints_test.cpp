// Hints as a user meets them: the real pointer rests on a control and the tooltip that
// shows carries the control's hint, on the panel, its dialogs and the alarm plug-in.
#include "harness.h"
#include "harness_edit.h"
#include "harness_settings.h"

#include <gtest/gtest.h>

using namespace qbt;

namespace {

const char kPluginList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n";

// The texts of the process's shown tooltips, as the tooltips themselves answer them.
std::vector<std::wstring> ShownTips(DWORD pid) {
    std::vector<std::wstring> texts;
    for (HWND w : ProcessWindows(pid, L"tooltips_class32"))
        if (::IsWindowVisible(w)) texts.push_back(EditText(w));
    return texts;
}

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Moves the pointer from a point without a hint onto the middle of the control and
// waits for its tooltip; answers the shown texts when it did not come.
::testing::AssertionResult RestOn(DWORD pid, HWND control, POINT aside, const std::wstring& hint) {
    RECT r{};
    ::GetWindowRect(control, &r);
    if (Xdotool("mousemove " + At(aside.x, aside.y) + " mousemove " +
                At((r.left + r.right) / 2, (r.top + r.bottom) / 2)) != 0)
        return ::testing::AssertionFailure() << "xdotool failed";
    const auto shows = [&] {
        for (const auto& t : ShownTips(pid))
            if (t == hint) return true;
        return false;
    };
    if (WaitFor(shows)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "no tooltip with the hint; shown:";
    for (const auto& t : ShownTips(pid)) failure << " [" << std::string(t.begin(), t.end()) << "]";
    return failure;
}

POINT Corner(HWND window, int dx, int dy) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return POINT{r.left + dx, r.top + dy};
}

HWND Spot(HWND root, const std::wstring& hint) { return Descendant(root, L"TLabel3D", hint); }

}  // namespace

TEST(Hints, PanelSpotsAndButtonsShowTheirHints) {
    using edit::SavedButton;
    const SavedButton notes{TestBinDir() + L"\\launchrec.exe", 0, L"Мой блокнот", L"", 0, TestBinDir(), L"", 1};
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", edit::SettingsWithButtons({notes})); });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    const POINT aside = Corner(panel.Window(), 120, 8);  // the header's picture, which has no hint

    for (const wchar_t* hint : {L"QB Меню", L"Меню OFF", L"CD-ROM", L"Настройки", L"Plugins", L"Помощь", L"Свернуть"}) {
        HWND spot = Spot(panel.Window(), hint);
        ASSERT_TRUE(spot) << "no spot";
        EXPECT_TRUE(RestOn(pid, spot, aside, hint));
    }
    const auto buttons = edit::ShownButtons(panel);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(RestOn(pid, buttons[0].window, aside, L"Мой блокнот"));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(Hints, DialogsAndAlarmWindowsShowTheirHints) {
    using edit::SavedButton;
    const SavedButton notes{TestBinDir() + L"\\launchrec.exe", 0, L"Заметки", L"", 0, TestBinDir(), L"", 1};
    Panel panel({}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", edit::SettingsWithButtons({notes}));
        WriteBytes(d / L"qbplugins.dat", std::string(kPluginList) + "0\r\n");
    });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();

    // The item editor, modal: its close glyph.
    const auto buttons = edit::ShownButtons(panel);
    ASSERT_EQ(buttons.size(), 1u);
    HWND editor = edit::OpenEditor(panel, buttons[0].window);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(RestOn(pid, Spot(editor, L"Свернуть"), Corner(editor, 60, 40), L"Свернуть"));
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    // The settings window's close glyph.
    HWND settings = OpenSettings(panel);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(RestOn(pid, Spot(settings, L"Свернуть"), Corner(settings, 60, 40), L"Свернуть"));
    // The hotkey box's hint is its own, not the hotkey it shows.
    ASSERT_EQ(SelectSettingsTab(settings, 0), L"Системные");
    const auto edits = Descendants(SettingsPage(settings, L"Системные"), L"Edit");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_TRUE(RestOn(pid, edits[0], Corner(settings, 60, 40), L"Нажмите нужную комбинацию клавиш"));
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));

    // The alarm plug-in's list and editor.
    ChooseFromPluginMenu(panel, 0, 1);
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        list = FindProcessWindow(pid, L"TfrmMain", L"Будильник 1.0");
        return list && ::IsWindowVisible(list);
    }));
    const POINT inList = Corner(list, 200, 100);
    EXPECT_TRUE(RestOn(pid, Spot(list, L"Свернуть"), inList, L"Свернуть"));
    EXPECT_TRUE(RestOn(pid, Spot(list, L"Выход"), inList, L"Выход"));
    HWND alarmEditor = FindProcessWindow(pid, L"TfrmAddOrgItem");
    ASSERT_TRUE(alarmEditor);
    ::PostMessageW(list, WM_COMMAND, 104, 0);  // "Добавить будильник"
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(alarmEditor); }));
    EXPECT_TRUE(RestOn(pid, Spot(alarmEditor, L"Свернуть"), Corner(alarmEditor, 120, 30), L"Свернуть"));
    EXPECT_EQ(panel.Close(), 0u);
}
