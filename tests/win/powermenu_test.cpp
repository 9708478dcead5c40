// The power menu of the running panel, chosen with real clicks. Ending the session for
// real would end the whole Wine session, so the panel runs against stand-ins: Wine's
// session manager (which ExitWindowsEx starts) and the power library are swapped in the
// prefix's system folder for these tests and preferred for the panel's process only.
// Wine's relay trace of ExitWindowsEx gives the flags the panel passed.
#include "harness.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace qbt;

namespace {

// A file of the system folder replaced by a stand-in from the test build, put back at the end.
class SystemFileSwap {
public:
    explicit SystemFileSwap(const std::wstring& name) {
        wchar_t sys[MAX_PATH];
        ::GetSystemDirectoryW(sys, MAX_PATH);
        path_ = std::wstring(sys) + L"\\" + name;
        saved_ = path_ + L".qbt-saved";
        ok_ = ::MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) &&
              ::CopyFileW((TestBinDir() + L"\\fakes\\" + name).c_str(), path_.c_str(), FALSE);
    }
    ~SystemFileSwap() {
        ::DeleteFileW(path_.c_str());
        ::MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    bool Ok() const { return ok_; }

private:
    std::wstring path_, saved_;
    bool ok_ = false;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The session manager stand-in's lines (UTF-16 file).
std::vector<std::string> BootLines(const std::wstring& log) {
    const std::string bytes = ReadBytes(log);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return Lines(ToUtf8(text));
}

// ExitWindowsEx flags in the order the relay trace shows the calls.
std::vector<unsigned> ExitCalls(const std::wstring& trace) {
    std::vector<unsigned> flags;
    for (const auto& line : Lines(ReadBytes(trace))) {
        const size_t at = line.find("Call user32.ExitWindowsEx(");
        unsigned f = 0;
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "Call user32.ExitWindowsEx(%x,", &f) == 1)
            flags.push_back(f);
    }
    return flags;
}

// The alarm clock listed and started with the panel.
const char kAlarmClockRunning[] =
    "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n1\r\n";

void WithAlarmClock(const TempDir& d) { WriteBytes(d / L"qbplugins.dat", kAlarmClockRunning); }

// An alarm as "qborganizer.dat" holds it: on the given day of May 2099 at 08:30, unarmed.
std::string AlarmLines(int day, const std::string& text) {
    char date[32];
    std::snprintf(date, sizeof(date), "%02d.05.2099 08:30:00", day);
    return std::string(date) + "\r\n0\r\n\r\n" + text + "\r\n0\r\n";
}

// Hides the panel's alarm window with its "Свернуть" spot, then adds alarms on the given
// days through the editor while the window stays hidden; the file's bytes they make.
std::string AddAlarmsWhileHidden(Panel& panel, const std::vector<int>& days) {
    const DWORD pid = panel.Proc().Pid();
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(pid)) != nullptr && ::IsWindowVisible(main); }));
    Click(Child(main, L"TLabel3D", L"Свернуть"));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));
    HWND editor = FindProcessWindow(pid, L"TfrmAddOrgItem");
    std::string bytes;
    for (int day : days) {
        const std::string text = "kept" + std::to_string(day);
        EXPECT_TRUE(AddAlarmInEditor(main, editor, SYSTEMTIME{2099, 5, 0, static_cast<WORD>(day), 8, 30, 0, 0},
                                     std::wstring(text.begin(), text.end())));
        bytes += AlarmLines(day, text);
    }
    EXPECT_FALSE(::IsWindowVisible(main)) << "added while the list window was hidden";
    return bytes;
}

// Started again after the session's end killed it: the alarm clock starts with every alarm.
void ExpectAlarmsAfterRestart(Panel& panel, const std::vector<int>& days) {
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(panel.Proc().Pid())) != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return AlarmCount(main) == days.size(); }));
    const auto rows = GridRows(main);
    for (size_t i = 0; i < days.size(); ++i) {
        const std::string date = AlarmLines(days[i], "").substr(0, 19);
        EXPECT_EQ(rows[i][1], std::wstring(date.begin(), date.end()));
    }
}

class PowerMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(boot_.Ok() && powrprof_.Ok()) << "cannot swap the stand-ins into the system folder";
        ASSERT_TRUE(relay_.Ok());
        WriteBytes(answers(), "10");
        launch_.stderrFile = dir_ / L"trace.txt";
        launch_.env = {{"WINEDEBUG", "+relay"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml=;wineboot.exe,powrprof=n"},
                       {"QB_FAKEBOOT_LOG", ToUtf8(bootLog())},
                       {"QB_FAKEPOWER_ANSWERS", ToUtf8(answers())},
                       {"QB_FAKEPOWER_LOG", ToUtf8(powerLog())}};
        // The stand-in must be the one that answers: Wine's own would end every program here.
        std::string script = "exec env";
        for (const auto& [name, value] : launch_.env) script += " " + name + "='" + value + "'";
        script += " /usr/lib/wine/wine64 'C:\\windows\\system32\\wineboot.exe' probe 2>/dev/null";
        ASSERT_TRUE(StartUnix(script));
        ASSERT_TRUE(WaitFor([&] { return BootLines(bootLog()) == std::vector<std::string>{"probe"}; }, 20000))
            << "the session manager stand-in did not answer";
        ::DeleteFileW(bootLog().c_str());
    }

    std::unique_ptr<Panel> StartPanel(const std::function<void(const TempDir&)>& prepare = {}) {
        return std::make_unique<Panel>(
            std::vector<std::wstring>{},
            [&, prepare](const TempDir& d) {
                if (prepare) prepare(d);
                auto& env = launch_.env;
                env.erase(std::remove_if(env.begin(), env.end(),
                                         [](const auto& e) { return e.first == "QB_FAKEBOOT_WATCH"; }),
                          env.end());
                env.emplace_back("QB_FAKEBOOT_WATCH", ToUtf8(d.Path()));
            },
            &launch_);
    }

    // Opens "Меню OFF" with a real click and reads its entries with the pointer moved off it.
    HWND OpenPowerMenu(Panel& panel, std::vector<MenuRow>& rows) {
        RECT r;
        ::GetWindowRect(panel.Window(), &r);
        EXPECT_EQ(Xdotool("mousemove " + std::to_string(r.left + 67) + " " + std::to_string(r.top + 32) + " click 1"),
                  0);
        HWND menu = nullptr;
        if (!WaitFor([&] { return (menu = MenuReady(panel.Proc().Pid())) != nullptr; })) return nullptr;
        RECT m;
        ::GetWindowRect(menu, &m);
        EXPECT_EQ(Xdotool("mousemove " + std::to_string(m.right + 30) + " " + std::to_string(m.bottom + 30)), 0);
        rows = MenuRows(menu);
        return menu;
    }

    void Choose(HWND menu, const MenuRow& row) {
        RECT m;
        ::GetWindowRect(menu, &m);
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(m.left + 30) + " " + std::to_string(row.y) + " click 1"), 0);
    }

    std::wstring answers() const { return dir_ / L"answers.txt"; }
    std::wstring bootLog() const { return dir_ / L"boot.txt"; }
    std::wstring powerLog() const { return dir_ / L"power.txt"; }

    TempDir dir_;
    SystemFileSwap boot_{L"wineboot.exe"};
    SystemFileSwap powrprof_{L"powrprof.dll"};
    RelayOnly relay_{L"user32.ExitWindowsEx"};
    ShellLaunch launch_;
};

TEST_F(PowerMenu, EndingTheSessionSavesBothFilesFirst) {
    auto panel = StartPanel();
    ASSERT_TRUE(panel->Window());
    // Entry, flags, and what Wine's session manager is asked (a forced end either way;
    // Wine tells only a restart from the rest).
    struct Case {
        int entry;
        unsigned flags;
        const char* request;
    };
    const Case cases[] = {{0, 13, "--kill --shutdown"}, {1, 6, "--kill"}, {2, 4, "--kill --shutdown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A button added since the last save: only a save before the end keeps it.
        const std::wstring file = dir_ / (L"power" + std::to_wstring(c.entry) + L".txt");
        WriteBytes(file, "x");
        ASSERT_TRUE(DropFiles(panel->Window(), panel->Proc().Pid(), {file}));
        ASSERT_TRUE(WaitFor([&] {
            for (const auto& b : Buttons(ShownTabPage(panel->Window())))
                if (b.hint == L"power" + std::to_wstring(c.entry)) return true;
            return false;
        }));

        std::vector<MenuRow> rows;
        HWND menu = OpenPowerMenu(*panel, rows);
        ASSERT_TRUE(menu);
        ASSERT_EQ(rows.size(), 5u);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(rows[i].grayed) << "entry " << i;
        Choose(menu, rows[c.entry]);
        ASSERT_TRUE(WaitFor([&] { return BootLines(bootLog()).size() == static_cast<size_t>(c.entry + 1); }, 15000));
        EXPECT_EQ(BootLines(bootLog()).back(), c.request);
        // What was on disk when the system was asked to end the session.
        const std::wstring snapshot = bootLog() + L"." + std::to_wstring(c.entry);
        const std::string settings = ReadBytes(snapshot + L".qbsettings.dat");
        EXPECT_NE(settings.find(ToUtf8(file)), std::string::npos) << "the new button was saved before";
        EXPECT_EQ(ReadBytes(snapshot + L".qbplugins.dat").rfind("Plugins For Quillbank\r\n", 0), 0u);
        ASSERT_TRUE(WaitFor([&] { return ExitCalls(launch_.stderrFile).size() == static_cast<size_t>(c.entry + 1); }));
        EXPECT_EQ(ExitCalls(launch_.stderrFile).back(), c.flags);
    }
    EXPECT_EQ(panel->Close(), 0u);
}

TEST_F(PowerMenu, AlarmsAddedWhileHiddenAreOnDiskBeforeTheSessionEnds) {
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        auto panel = StartPanel(WithAlarmClock);
        ASSERT_TRUE(panel->Window());
        const std::vector<int> days{entry + 1, entry + 11};
        const std::string alarms = AddAlarmsWhileHidden(*panel, days);
        ASSERT_FALSE(HasFailure());

        std::vector<MenuRow> rows;
        HWND menu = OpenPowerMenu(*panel, rows);
        ASSERT_TRUE(menu);
        ASSERT_EQ(rows.size(), 5u);
        Choose(menu, rows[entry]);
        ASSERT_TRUE(WaitFor([&] { return BootLines(bootLog()).size() == static_cast<size_t>(entry + 1); }, 15000));
        const std::wstring snapshot = bootLog() + L"." + std::to_wstring(entry);
        EXPECT_EQ(ReadBytes(snapshot + L".qborganizer.dat"), alarms) << "saved before the system was asked";
        EXPECT_EQ(ReadBytes(snapshot + L".qbplugins.dat"), kAlarmClockRunning) << "started again next time";

        // The forced end kills the panel outright.
        panel->Proc().Terminate();
        ExpectAlarmsAfterRestart(*panel, days);
        EXPECT_EQ(panel->Close(), 0u);
    }
}

TEST_F(PowerMenu, SleepEntriesFollowThePowerLibraryAsAskedAtStart) {
    // The library's answers (suspend, hibernate) and the call the enabled entry makes.
    struct Case {
        const char* answers;
        int enabled;  // 3 "Ждущий режим", 4 "Спящий режим"
        const char* call;
    };
    for (const Case& c : {Case{"10", 3, "SetSuspendState 0 0 0"}, Case{"01", 4, "SetSuspendState 255 0 0"}}) {
        SCOPED_TRACE(c.answers);
        WriteBytes(answers(), c.answers);
        ::DeleteFileW(powerLog().c_str());
        auto panel = StartPanel();
        ASSERT_TRUE(panel->Window());
        // Asked once at start: later answers change nothing.
        WriteBytes(answers(), c.answers[0] == '1' ? "01" : "10");
        std::vector<MenuRow> rows;
        HWND menu = OpenPowerMenu(*panel, rows);
        ASSERT_TRUE(menu);
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[3].grayed, c.enabled != 3);
        EXPECT_EQ(rows[4].grayed, c.enabled != 4);
        // The greyed entry does nothing and leaves the menu open; the enabled one makes its
        // call. The two clicks reach the menu in the order they were made.
        const int disabled = c.enabled == 3 ? 4 : 3;
        Choose(menu, rows[disabled]);
        Choose(menu, rows[c.enabled]);
        ASSERT_TRUE(WaitFor([&] { return !ReadBytes(powerLog()).empty(); }));
        EXPECT_EQ(Lines(ReadBytes(powerLog())), std::vector<std::string>{c.call});
        EXPECT_EQ(panel->Close(), 0u);
    }
}

}  // namespace

namespace {

// Windows sends WM_ENDSESSION to every top-level window and then ends the process, which
// may happen before the panel has stopped its plug-ins: each must keep its own data.
TEST(SessionEnd, PanelAndAlarmClockKeepAlarmsAddedWhileHidden) {
    struct Case {
        const char* name;
        bool toPanel;  // else to the alarm window alone
    };
    for (const Case c : {Case{"panel", true}, Case{"alarm window", false}}) {
        SCOPED_TRACE(c.name);
        Panel panel({}, WithAlarmClock);
        ASSERT_TRUE(panel.Window());
        const std::vector<int> days{3, 17};
        const std::string alarms = AddAlarmsWhileHidden(panel, days);
        ASSERT_FALSE(HasFailure());
        HWND target = c.toPanel ? panel.Window() : PanelAlarmWindow(panel.Proc().Pid());
        DWORD_PTR answer = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(target, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        EXPECT_EQ(answer, TRUE);
        ASSERT_TRUE(::SendMessageTimeoutW(target, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        // Handled: what the session's end keeps is on disk now.
        EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), alarms);
        if (c.toPanel) {
            EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), kAlarmClockRunning);
            EXPECT_TRUE(FileExists(panel.Folder() / L"qbsettings.dat"));
        }
        panel.Proc().Terminate();
        ExpectAlarmsAfterRestart(panel, days);
        EXPECT_EQ(panel.Close(), 0u);
    }
}

}  // namespace
