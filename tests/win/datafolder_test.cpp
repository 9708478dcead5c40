// Where the panel and its alarm plug-in keep their data: beside the program while its
// folder can be written, in the user's application-data folder when it cannot (an
// install for all users run by a standard user).
#include "harness.h"
#include "harness_plugin.h"
#include "harness_settings.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>

#include "qb_version.h"

using namespace qbt;

namespace {

const char kAlarmClock[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n1\r\n";
const char kOneAlarm[] = "06.05.2099 08:30:00\r\n0\r\n\r\nbeside\r\n0\r\n";
const char kCtrlTrigger[] = "1\r\nFALSE\r\n";  // the trigger's own file
const char kTwoAlarms[] = "06.05.2099 08:30:00\r\n0\r\n\r\nuser 1\r\n0\r\n07.05.2099 09:00:00\r\n0\r\n\r\nuser 2\r\n0\r\n";

std::wstring UserDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return std::wstring(path) + L"\\Quillbank 2 beta";
}

// The user's data folder is shared by the whole prefix: each test starts and ends without it.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        user_ = UserDataFolder();
        ASSERT_FALSE(user_.empty());
        RemoveTree(user_);
        ASSERT_FALSE(FileExists(user_));
    }
    void TearDown() override { RemoveTree(user_); }
    std::wstring user_;
};

TEST_F(DataFolder, UnwritableProgramFolderKeepsTheDataInTheUsersFolder) {
    const std::string settings = WorkTabSettings({"one", "two"});
    // What the user's folder has already is newer than what lies beside the program.
    ASSERT_TRUE(::CreateDirectoryW(user_.c_str(), nullptr));
    WriteBytes(user_ + L"\\qborganizer.dat", kTwoAlarms);

    std::unique_ptr<ImmutableFolder> frozen;
    Panel panel({}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", settings);
        WriteBytes(d / L"qbplugins.dat", kAlarmClock);
        WriteBytes(d / L"qborganizer.dat", kOneAlarm);
        WriteBytes(d / L"qbtrigger.dat", kCtrlTrigger);
        frozen = std::make_unique<ImmutableFolder>(d.Path());
    });
    ASSERT_TRUE(frozen && frozen->Ok()) << "chattr +i is needed for this test";
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) || FindMessageBox(pid); }));
    if (FindMessageBox(pid)) FAIL() << "unexpected message box";
    EXPECT_EQ(ShownHints(panel.Window()), (std::vector<std::wstring>{L"one", L"two"}));

    // The files beside the program were copied first; the newer alarm file was kept.
    EXPECT_EQ(ReadBytes(user_ + L"\\qbsettings.dat"), settings);
    EXPECT_EQ(ReadBytes(user_ + L"\\qbplugins.dat"), kAlarmClock);
    EXPECT_EQ(ReadBytes(user_ + L"\\qborganizer.dat"), kTwoAlarms);
    EXPECT_EQ(ReadBytes(user_ + L"\\qbtrigger.dat"), kCtrlTrigger);
    HWND alarms = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (alarms = PanelAlarmWindow(pid)) != nullptr; }));
    EXPECT_EQ(AlarmCount(alarms), 2u) << "the plug-in reads the same folder";

    // A change is saved there, with no complaint.
    TempDir elsewhere;
    const std::wstring dropped = elsewhere / L"dropped.txt";
    WriteBytes(dropped, "x");
    ASSERT_TRUE(DropFiles(panel.Window(), pid, {dropped}));
    ASSERT_TRUE(WaitFor([&] { return ShownHints(panel.Window()).size() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(user_ + L"\\qbsettings.dat").find("dropped.txt") != std::string::npos; }));

    // The about page says where the data is.
    HWND settingsWindow = OpenSettings(panel);
    ASSERT_TRUE(settingsWindow);
    EXPECT_TRUE(Descendant(settingsWindow, L"Static", L"Данные: " + user_ + L"\\"));

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(FindMessageBox(pid), nullptr);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), settings) << "the program's folder is untouched";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), kOneAlarm);

    // A restart shows everything.
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    const DWORD again = panel.Proc().Pid();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) || FindMessageBox(again); }));
    EXPECT_EQ(FindMessageBox(again), nullptr);
    EXPECT_EQ(ShownHints(panel.Window()).size(), 3u);
    ASSERT_TRUE(WaitFor([&] { return (alarms = PanelAlarmWindow(again)) != nullptr; }));
    EXPECT_EQ(AlarmCount(alarms), 2u);
    EXPECT_EQ(panel.Close(), 0u);
    frozen->Release();
}

TEST_F(DataFolder, WritableProgramFolderKeepsTheDataBesideTheProgramAndTheAboutPageSaysSo) {
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", WorkTabSettings({"one"})); });
    ASSERT_TRUE(panel.Window());
    const std::wstring dropped = panel.Folder() / L"dropped.txt";
    WriteBytes(dropped, "x");
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {dropped}));
    ASSERT_TRUE(WaitFor([&] {
        return ReadBytes(panel.Folder() / L"qbsettings.dat").find("dropped.txt") != std::string::npos;
    }));
    HWND settingsWindow = OpenSettings(panel);
    ASSERT_TRUE(settingsWindow);
    EXPECT_TRUE(Descendant(settingsWindow, L"Static", L"Данные: " + panel.Folder().Path() + L"\\"));
    EXPECT_TRUE(Descendant(settingsWindow, L"Static", std::wstring(L"Версия ") + QB_VERSION))
        << "the about page shows the build's version";
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_FALSE(FileExists(user_)) << "nothing is written to the user's folder";
}

}  // namespace
