// "Отменить удаление" in the alarm list: the alarm deleted last comes back in its row,
// armed as it was, from the list's menu or with Ctrl+Z in the list.
#include "harness.h"
#include "harness_settings.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

using namespace qbt;

namespace {

constexpr UINT kDelete = 103;

std::string Alarm(const std::string& time, int activation, const std::string& program, const std::string& text,
                  bool armed) {
    return time + "\r\n" + std::to_string(activation) + "\r\n" + program + "\r\n" + text + "\r\n" +
           (armed ? "-1" : "0") + "\r\n";
}

}  // namespace

TEST(OrganizerUndo, DeletedAlarmComesBackFromTheMenuAndWithCtrlZ) {
    const std::string file = Alarm("01.01.2097", 0, "", "one", false) +
                             Alarm("01.01.2098 10:30:00", 7, "C:\\run.exe", "two,\"second line\"", true) +
                             Alarm("01.01.2099", 3, "", "three", false);
    PluginHost host([&](const TempDir& d) { WriteBytes(d / L"qborganizer.dat", file); });
    HWND main = host.Main();
    ASSERT_TRUE(main);
    const auto before = GridRows(main);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(Ticked(AlarmBoxes(main)[1]));

    // Deleted from the menu's command; Ctrl+Z in the list puts it back, armed.
    ::SendMessageW(Grid(main), LB_SETCURSEL, 1, 0);
    ::PostMessageW(main, WM_COMMAND, kDelete, 0);
    ASSERT_TRUE(WaitFor([&] { return GridRows(main).size() == 2u; }));
    RECT grid;
    ::GetWindowRect(Grid(main), &grid);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(grid.left + 150) + " " + std::to_string(grid.top + 7) + " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == Grid(main) || ::GetForegroundWindow() == main; }));
    ASSERT_TRUE(PressKeys({VK_CONTROL, 'Z'}));
    ASSERT_TRUE(WaitFor([&] { return GridRows(main).size() == 3u; }));
    EXPECT_EQ(GridRows(main)[1][1], before[1][1]);
    EXPECT_EQ(GridRows(main)[1][2], before[1][2]);
    ASSERT_EQ(AlarmBoxes(main).size(), 3u);
    EXPECT_TRUE(Ticked(AlarmBoxes(main)[1])) << "armed as it was";

    // Deleted again; the list's menu now offers "Отменить удаление" as its fourth entry.
    ::SendMessageW(Grid(main), LB_SETCURSEL, 1, 0);
    ::PostMessageW(main, WM_COMMAND, kDelete, 0);
    ASSERT_TRUE(WaitFor([&] { return GridRows(main).size() == 2u; }));
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(grid.left + 150) + " " + std::to_string(grid.top + 100) +
                      " click 3"),
              0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(host.Pid(), L"#32768")) && ::IsWindowVisible(menu); }));
    RECT m;
    ::GetWindowRect(menu, &m);
    const int h = (m.bottom - m.top) / 4;
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(m.left + 20) + " " + std::to_string(m.top + h * 3 + h / 2) +
                      " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return GridRows(main).size() == 3u; }));
    // Every row as it was; the last column counts down with the ticks.
    const auto after = GridRows(main);
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(after[r][c], before[r][c]) << r << "," << c;
    EXPECT_TRUE(Ticked(AlarmBoxes(main)[1]));

    // Closing the list writes every alarm back as it was.
    Click(Child(main, L"TLabel3D", L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    EXPECT_EQ(host.AlarmFile(), file);
}
