// The panel when the system gives it no more windows or icons: a fixture plug-in in the
// panel's process makes every window and icon the panel asks for fail, as the per-process
// limits do, while files are dropped on the panel.
#include "harness.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

#include "Commands.h"

using namespace qbt;

namespace {

std::string ButtonLines(const std::string& target, const std::string& hint) {
    return target + "\r\n0\r\n" + hint + "\r\n\r\n0\r\nC:\\nowhere\r\n\r\n1\r\n";
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

std::string SettingsWith(const std::string& buttons) {
    return "Quillbank Settings File\r\n\x04" "A\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n145\r\n0\r\n7\r\n"
           "FALSE\r\nTRUE\r\n\x04" "P\r\n\x04" "I\r\n\x02\r\nFirst\r\n" + buttons;
}

}  // namespace

TEST(WindowLimits, ButtonsWithoutWindowsAreKeptInPlaceAndSaved) {
    const std::string before = ButtonLines("C:\\nowhere\\one.txt", "One") + ButtonLines("C:\\nowhere\\two.txt", "Two");
    Panel panel({}, [&](const TempDir& d) {
        PutFixturePlugins(d, {{L"hog.dll", L"hog"}});
        WriteBytes(d / L"plugins\\hog.dll.log", "");
        WriteBytes(d / L"qbplugins.dat", "Plugins For Quillbank\r\nhog.dll\r\nWindow hog\r\n1\r\n");
        WriteBytes(d / L"qbsettings.dat", SettingsWith(before));
    });
    ASSERT_TRUE(panel.Window());
    HWND hog = WaitForProcessWindow(panel.Proc().Pid(), L"QbWindowHog");
    ASSERT_TRUE(hog);
    ::PostMessageW(hog, WM_APP + 1, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(hog) == L"taken"; }));

    // Four files dropped while no window can be made; the windows come back right after
    // (the hog's request is handled after the drop: one thread, one queue).
    // The program brings an icon of its own, which cannot be made either.
    const std::wstring exe = panel.Folder() / L"qbpanel.exe";
    const std::vector<std::wstring> dropped = {L"C:\\nowhere\\d1.txt", L"C:\\nowhere\\d2.txt", L"C:\\nowhere\\d3.txt",
                                               exe};
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), dropped));
    ::PostMessageW(hog, WM_APP + 2, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(hog) == L"given back"; }));

    // One message for the four buttons, not one each.
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }, 15000));
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(L"4"), std::wstring::npos) << "names how many: " << std::string(text.begin(), text.end());
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
    // A second report would be posted by the first one's end, so it is there once the panel settles.
    ASSERT_TRUE(panel.Settle());
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr) << "a second message";

    // The page shows the two buttons it had; a later drop and a deletion before the
    // missing ones renumber nothing in their place.
    HWND page = ShownTabPage(panel.Window());
    ASSERT_EQ(Buttons(page).size(), 2u);
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {L"C:\\nowhere\\later.txt"}));
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == 3u; }));
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdDeleteButton, reinterpret_cast<LPARAM>(Buttons(page)[0].window));
    ASSERT_EQ(Buttons(page).size(), 2u);
    EXPECT_EQ(panel.Close(), 0u);

    const std::string saved = SettingsWith(ButtonLines("C:\\nowhere\\two.txt", "Two") +
                                           ButtonLines("C:\\nowhere\\d1.txt", "d1") +
                                           ButtonLines("C:\\nowhere\\d2.txt", "d2") +
                                           ButtonLines("C:\\nowhere\\d3.txt", "d3") +
                                           Narrow(exe) + "\r\n0\r\nqbpanel\r\n" + Narrow(exe) + "\r\n0\r\n" +
                                           Narrow(panel.Folder().Path()) + "\r\n\r\n1\r\n" +
                                           ButtonLines("C:\\nowhere\\later.txt", "later"));
    const std::string file = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_NE(file.find(saved.substr(saved.find("\x02\r\nFirst"))), std::string::npos) << file;

    // The next start has windows enough: every button is there, in its cell.
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    const auto buttons = Buttons(ShownTabPage(panel.Window()));
    ASSERT_EQ(buttons.size(), 6u);
    const wchar_t* hints[] = {L"Two", L"d1", L"d2", L"d3", L"qbpanel", L"later"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i].hint, hints[i]);
        EXPECT_EQ(buttons[i].tag, i);
        EXPECT_EQ(buttons[i].rect.left, i * 36 + 1);
    }
    EXPECT_EQ(panel.Close(), 0u);
}
