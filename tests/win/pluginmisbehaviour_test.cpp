// Plug-ins that misbehave on the real panel: a stop request followed by more of their own
// code, a name that points nowhere, faults where the host does not call them itself,
// library paths in the plug-in list, and menus rebuilt many times over.
#include "harness.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SettingsCommands.h"

using namespace qbt;

namespace {

int CountOf(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Drops a file on the panel and waits until its button is there: every message posted
// to the panel before has been handled then.
void RoundTrip(Panel& panel, const std::wstring& name) {
    HWND page = ShownTabPage(panel.Window());
    const size_t before = Buttons(page).size();
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {L"C:\\nowhere\\" + name}));
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == before + 1; }));
}

}  // namespace

TEST(PluginMisbehaviour, StopRequestWaitsUntilItsCodeHasReturned) {
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"goeson.dll", L"goeson"}});
        WriteBytes(d / L"qbplugins.dat", "Plugins For Quillbank\r\ngoeson.dll\r\nGoes on\r\n0\r\n");
    });
    ASSERT_TRUE(panel.Window());
    ChooseFromPluginMenu(panel, 0, 1);
    // It has posted its request and now waits in its own message box.
    HWND box = WaitForMessageBox(panel.Proc().Pid(), L"Still working");
    ASSERT_TRUE(box);
    // The box's loop has handled the request (a later message to the panel is done).
    RoundTrip(panel, L"during.txt");
    EXPECT_FALSE(Has(FixtureLog(panel.Folder(), L"goeson.dll"), "StopPlugin 0"))
        << "stopped while its code still runs";
    EXPECT_FALSE(Has(FixtureLog(panel.Folder(), L"goeson.dll"), "unload"));
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return Has(FixtureLog(panel.Folder(), L"goeson.dll"), "unload"); }));
    EXPECT_EQ(FixtureLog(panel.Folder(), L"goeson.dll"),
              (std::vector<std::string>{"load", StartLine(panel.Window(), 0), "ShowForm", "box closed",
                                        "StopPlugin 0", "unload"}));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr) << "no error was reported";
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"),
              "Plugins For Quillbank\r\ngoeson.dll\r\nGoes on\r\n0\r\n")
        << "its request holds: not started again";
}

TEST(PluginMisbehaviour, NameThatPointsNowhereIsReportedAndListedEmpty) {
    Panel panel({}, [](const TempDir& d) { PutFixturePlugins(d, {{L"badname.dll", L"badname"}}); });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.rfind(L"Access violation", 0), 0u) << Narrow(text);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
    RoundTrip(panel, L"after.txt");
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), "Plugins For Quillbank\r\nbadname.dll\r\n\r\n0\r\n");
}

TEST(PluginMisbehaviour, FaultInItsWindowOrTimerGivesItUpAndThePanelGoesOn) {
    struct Case {
        UINT request;
        const char* logged;
    };
    for (const Case c : {Case{WM_APP + 3, "window fault"}, Case{WM_APP + 4, "timer"}}) {
        SCOPED_TRACE(c.logged);
        Panel panel({}, [](const TempDir& d) {
            PutFixturePlugins(d, {{L"faulty.dll", L"faulty"}});
            WriteBytes(d / L"qbplugins.dat", "Plugins For Quillbank\r\nfaulty.dll\r\nFaulty\r\n1\r\n");
        });
        ASSERT_TRUE(panel.Window());
        const DWORD pid = panel.Proc().Pid();
        HWND own = WaitForProcessWindow(pid, L"QbFaultyPlugin");
        ASSERT_TRUE(own);
        RoundTrip(panel, L"before.txt");
        ::PostMessageW(own, c.request, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(pid)) != nullptr; }));
        const std::wstring text = MessageBoxText(box);
        EXPECT_EQ(text.rfind(L"Access violation", 0), 0u) << Narrow(text);
        EXPECT_NE(text.find(L"faulty.dll"), std::wstring::npos) << Narrow(text);
        // Saved before the user is told: the new button is on disk already.
        EXPECT_NE(ReadBytes(panel.Folder() / L"qbsettings.dat").find("before.txt"), std::string::npos);
        EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), "Plugins For Quillbank\r\nfaulty.dll\r\nFaulty\r\n1\r\n");
        EXPECT_FALSE(::IsWindow(own)) << "its window is gone";
        CloseMessageBox(box);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
        // The panel goes on; the plug-in's code is never called again.
        RoundTrip(panel, L"after.txt");
        RoundTrip(panel, L"later.txt");
        EXPECT_EQ(FindMessageBox(pid), nullptr);
        EXPECT_EQ(CountOf(FixtureLog(panel.Folder(), L"faulty.dll"), c.logged), 1);
        EXPECT_EQ(panel.Close(), 0u);
        const auto log = FixtureLog(panel.Folder(), L"faulty.dll");
        EXPECT_EQ(CountOf(log, c.logged), 1);
        EXPECT_EQ(CountOf(log, "StopPlugin 1") + CountOf(log, "StopPlugin 0"), 0) << "given up, not stopped";
        EXPECT_EQ(CountOf(log, "window destroyed"), 0) << "its window procedure ran again";
        EXPECT_NE(ReadBytes(panel.Folder() / L"qbsettings.dat").find("later.txt"), std::string::npos);
    }
}

TEST(PluginMisbehaviour, PathsInThePluginListAreSkippedWithAMessage) {
    const std::string list =
        "Plugins For Quillbank\r\n..\\up.dll\r\nUp\r\n1\r\nC:\\abs.dll\r\nAbs\r\n1\r\nsub\\deep.dll\r\nDeep\r\n1\r\n"
        "rec.dll\r\nRecorder\r\n1\r\n";
    Panel panel({}, [&](const TempDir& d) {
        PutFixturePlugins(d, {{L"rec.dll", L"recorder"}});
        ::CreateDirectoryW((d / L"plugins\\sub").c_str(), nullptr);
        for (const wchar_t* to : {L"up.dll", L"plugins\\sub\\deep.dll"})
            ASSERT_TRUE(::CopyFileW((FixturesDir() + L"\\recorder.dll").c_str(), (d / to).c_str(), FALSE));
        WriteBytes(d / L"qbplugins.dat", list);
    });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    const std::wstring text = MessageBoxText(box);
    for (const wchar_t* name : {L"..\\up.dll", L"C:\\abs.dll", L"sub\\deep.dll"})
        EXPECT_NE(text.find(name), std::wstring::npos) << Narrow(text);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return Has(FixtureLog(panel.Folder(), L"rec.dll"), "ShowForm"); }));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr) << "one message for all three";
    EXPECT_FALSE(FileExists(panel.Folder() / L"up.dll.log")) << "a library outside the folder was loaded";
    EXPECT_FALSE(FileExists(panel.Folder() / L"plugins\\sub\\deep.dll.log"));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), "Plugins For Quillbank\r\nrec.dll\r\nRecorder\r\n1\r\n");
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat.bak"), list) << "the list as it was is kept";
}

// The ids themselves never leave 16 bits however often this goes on (core's
// CommandIdPool); wrapping them on the real panel would take some 31,000 rescans.
TEST(PluginMisbehaviour, MenuEntryStartsItsPluginAfterManyRescans) {
    Panel panel({}, [](const TempDir& d) { PutFixturePlugins(d, {{L"quiet.dll", L"quiet"}}); });
    ASSERT_TRUE(panel.Window());
    HWND settings = FindProcessWindow(panel.Proc().Pid(), L"TfrmSettings");
    ASSERT_TRUE(settings);
    HWND scan = FindChild(settings, L"Button", [](const std::wstring& t) { return t == L"Поиск плагинов"; });
    ASSERT_TRUE(scan);
    // Each rescan rebuilds both plug-in menus, giving back the entries' ids and taking new ones.
    const int rescans = 200;
    for (int i = 0; i < rescans; ++i) {
        DWORD_PTR r = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(settings, WM_COMMAND, MAKEWPARAM(qb::kIdScanPlugins, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(scan), SMTO_ABORTIFHUNG, 10000, &r))
            << "rescan " << i;
    }
    // The plug-in's entry still starts that plug-in.
    ChooseFromPluginMenu(panel, 0, 1);
    EXPECT_TRUE(WaitFor([&] { return Has(FixtureLog(panel.Folder(), L"quiet.dll"), "ShowForm"); }));
    EXPECT_EQ(TabPages(panel.Window()).size(), 1u);
    EXPECT_EQ(panel.Close(), 0u);
}
