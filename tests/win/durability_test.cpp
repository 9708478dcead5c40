// Data files that other programs hold open or that cannot be read at all: what the user
// had on disk is never replaced unless its bytes were kept first, and older backups stay.
#include "harness.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

using namespace qbt;

namespace {

const char kAlarmClock[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n1\r\n";
const char kOneAlarm[] = "06.05.2099 08:30:00\r\n0\r\n\r\nkept\r\n0\r\n";

// Another program's handle on a data file, held until released or destroyed.
class Holder {
public:
    void Hold(const std::wstring& path, DWORD access, DWORD share) {
        handle_.reset(qb::ui::NullIfInvalid(
            ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!handle_) ADD_FAILURE() << "cannot hold the file open";
    }
    void Release() { handle_.reset(); }

private:
    qb::ui::UniqueHandle handle_;
};

struct FileCase {
    const wchar_t* file;
    std::string settings, plugins, alarms;  // empty: no such file
};

const FileCase kFiles[] = {
    {L"qbsettings.dat", WorkTabSettings({"one", "two"}), "", ""},
    {L"qbplugins.dat", WorkTabSettings({"one"}), kAlarmClock, ""},
    {L"qborganizer.dat", WorkTabSettings({"one"}), kAlarmClock, kOneAlarm},
};

std::function<void(const TempDir&)> Prepare(const FileCase& c, Holder& holder, DWORD access, DWORD share) {
    return [&c, &holder, access, share](const TempDir& d) {
        if (!c.settings.empty()) WriteBytes(d / L"qbsettings.dat", c.settings);
        if (!c.plugins.empty()) WriteBytes(d / L"qbplugins.dat", c.plugins);
        if (!c.alarms.empty()) WriteBytes(d / L"qborganizer.dat", c.alarms);
        holder.Hold(d / c.file, access, share);
    };
}

std::string Utf8(const std::wstring& s) {
    std::string r;
    for (wchar_t ch : s) r += static_cast<char>(ch < 0x80 ? ch : '?');
    return r;
}

TEST(UnreadableFiles, FileAnotherProgramHasOpenForWritingIsReadAsUsual) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(Utf8(c.file));
        Holder holder;
        // As an editor holds a file: reading and writing, letting others read and write.
        Panel panel({}, Prepare(c, holder, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
        ASSERT_TRUE(panel.Window());
        const DWORD pid = panel.Proc().Pid();
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) || FindMessageBox(pid); }));
        if (HWND box = FindMessageBox(pid)) FAIL() << Utf8(MessageBoxText(box));
        ASSERT_FALSE(ShownHints(panel.Window()).empty());
        EXPECT_EQ(ShownHints(panel.Window()).front(), L"one");
        if (!c.plugins.empty()) {
            HWND main = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(pid)) != nullptr; }));
            EXPECT_EQ(AlarmCount(main), c.alarms.empty() ? 0u : 1u);
        }
        EXPECT_EQ(FindMessageBox(pid), nullptr);
        holder.Release();
        EXPECT_EQ(panel.Close(), 0u);
    }
}

TEST(UnreadableFiles, FileHeldWithoutSharingIsToldOnceAndNeverReplaced) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(Utf8(c.file));
        Holder holder;
        Panel panel({}, Prepare(c, holder, GENERIC_READ, 0));
        ASSERT_TRUE(panel.Window());
        const DWORD pid = panel.Proc().Pid();
        const std::wstring path = panel.Folder() / c.file;
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(pid)) != nullptr; }));
        const std::wstring text = MessageBoxText(box);
        EXPECT_NE(text.find(path), std::wstring::npos) << Utf8(text);
        EXPECT_NE(text.find(std::wstring(c.file) + L".new"), std::wstring::npos) << "says where the saves go";
        CloseMessageBox(box);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));  // the close is only posted
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));

        // Made while the file could not be read: it must reach the disk somewhere.
        std::string made;
        if (c.alarms.empty() && !c.plugins.empty()) {
            made = "Plugins For Quillbank\r\n";  // nothing could be read, so nothing is listed
        } else if (!c.alarms.empty()) {
            HWND main = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(pid)) != nullptr; }));
            EXPECT_EQ(AlarmCount(main), 0u);
            ASSERT_TRUE(AddAlarmInEditor(main, FindProcessWindow(pid, L"TfrmAddOrgItem"),
                                         SYSTEMTIME{2099, 7, 0, 9, 10, 0, 0, 0}, L"new"));
            made = "09.07.2099 10:00:00\r\n0\r\n\r\nnew\r\n0\r\n";
        } else {
            const std::wstring dropped = panel.Folder() / L"dropped.txt";
            WriteBytes(dropped, "x");
            ASSERT_TRUE(DropFiles(panel.Window(), pid, {dropped}));
            ASSERT_TRUE(WaitFor([&] { return ShownHints(panel.Window()).size() == 1; }));  // on the empty "New" tab
            made = Utf8(dropped);
        }
        const HWND again = FindMessageBox(pid);
        EXPECT_EQ(again, nullptr) << "told once: " << (again ? Utf8(MessageBoxText(again)) : std::string());
        // Let go before the exit: even then the file that was never read is not replaced.
        holder.Release();
        EXPECT_EQ(panel.Close(), 0u) << "no further message at exit";
        const std::string original = c.file == std::wstring(L"qbsettings.dat")  ? c.settings
                                     : c.file == std::wstring(L"qbplugins.dat") ? c.plugins
                                                                                 : c.alarms;
        EXPECT_EQ(ReadBytes(path), original);
        ASSERT_TRUE(FileExists(path + L".new"));
        EXPECT_NE(ReadBytes(path + L".new").find(made), std::string::npos);
        EXPECT_FALSE(FileExists(path + L".bak")) << "no copy could be made";
    }
}

// Whether Wine's relay trace shows an open of the file that was refused: the call's
// line names the file, the return line of the same thread gives an invalid handle.
bool RefusedOpen(const std::string& trace, const std::string& name) {
    std::string pending;  // the thread whose open of the file has not returned yet
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        const std::string line = trace.substr(at, end - at);
        at = end + 1;
        const std::string thread = line.substr(0, line.find(':'));
        const bool open = line.find(".CreateFileW(") != std::string::npos;
        if (open && line.find(":Call ") != std::string::npos && line.find(name) != std::string::npos)
            pending = thread;
        else if (open && !pending.empty() && thread == pending && line.find(":Ret  ") != std::string::npos) {
            if (line.find("retval=ffffffffffffffff") != std::string::npos) return true;
            pending.clear();
        }
    }
    return false;
}

struct LetGo {
    Holder holder;
    std::wstring trace;
    bool released = false;
};

// Lets go of the file as soon as the panel has been refused once.
DWORD WINAPI LetGoAfterRefusal(void* arg) {
    auto* l = static_cast<LetGo*>(arg);
    const ULONGLONG deadline = ::GetTickCount64() + 30000;
    while (!l->released && ::GetTickCount64() < deadline) {
        if (RefusedOpen(ReadBytes(l->trace), "qbsettings.dat")) {
            l->holder.Release();
            l->released = true;
        }
        ::Sleep(5);
    }
    return 0;
}

TEST(UnreadableFiles, FileLetGoWhileThePanelStillTriesIsReadWhole) {
    RelayOnly relay(L"CreateFileW");
    ASSERT_TRUE(relay.Ok());
    TempDir logs;
    LetGo letGo;
    letGo.trace = logs / L"trace.txt";
    ShellLaunch launch;
    launch.stderrFile = letGo.trace;
    launch.env = {{"WINEDEBUG", "+relay"}};
    const std::string settings = WorkTabSettings({"one", "two"});
    qb::ui::UniqueHandle thread;
    Panel panel(
        {},
        [&](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", settings);
            letGo.holder.Hold(d / L"qbsettings.dat", GENERIC_READ, 0);
            thread.reset(::CreateThread(nullptr, 0, LetGoAfterRefusal, &letGo, 0, nullptr));
        },
        &launch);
    ASSERT_TRUE(panel.Window());
    ASSERT_EQ(::WaitForSingleObject(thread.get(), 40000), WAIT_OBJECT_0);
    ASSERT_TRUE(letGo.released) << "the panel was never refused";
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) || FindMessageBox(panel.Proc().Pid()); }));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    EXPECT_EQ(ShownHints(panel.Window()), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_FALSE(FileExists(panel.Folder() / L"qbsettings.dat.new"));
    EXPECT_NE(ReadBytes(panel.Folder() / L"qbsettings.dat").find("C:\\Tools\\two.exe"), std::string::npos);
}

TEST(UnreadableFiles, FileThatCannotBeOpenedAtAllIsLeftAsItIs) {
    // A folder where the file should be: opening it for reading is refused (access denied).
    Panel panel({}, [](const TempDir& d) {
        ::CreateDirectoryW((d / L"qbsettings.dat").c_str(), nullptr);
        WriteBytes(d / L"qbsettings.dat\\inside.txt", "mine");
    });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(panel.Folder() / L"qbsettings.dat"), std::wstring::npos) << Utf8(text);
    EXPECT_NE(text.find(L"qbsettings.dat.new"), std::wstring::npos) << Utf8(text);
    CloseMessageBox(box);
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(::GetFileAttributesW((panel.Folder() / L"qbsettings.dat").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat\\inside.txt"), "mine");
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat.new").rfind("Quillbank Settings File\r\n", 0), 0u);
}

TEST(UnreadableFiles, OlderBackupsAreNeverOverwritten) {
    std::string damaged = WorkTabSettings({"one", "two"});
    damaged.replace(damaged.find("\r\nTRUE\r\n"), 8, "\r\nmaybe\r\n");  // KeepOnTop is no boolean
    struct Case {
        const char* name;
        std::vector<std::pair<std::wstring, std::string>> backups;  // there before the start
        const wchar_t* named;                                       // the backup the box names
    };
    const Case cases[] = {
        {"an older backup of other content", {{L"qbsettings.dat.bak", "older"}}, L"qbsettings.dat.1.bak"},
        {"two older backups", {{L"qbsettings.dat.bak", "older"}, {L"qbsettings.dat.1.bak", "old"}},
         L"qbsettings.dat.2.bak"},
        {"a backup of the same damage", {{L"qbsettings.dat.bak", damaged}}, L"qbsettings.dat.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel({}, [&](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", damaged);
            for (const auto& [name, bytes] : c.backups) WriteBytes(d / name, bytes);
        });
        ASSERT_TRUE(panel.Window());
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
        const std::wstring text = MessageBoxText(box);
        EXPECT_NE(text.find(std::wstring(c.named) + L"."), std::wstring::npos) << Utf8(text);
        CloseMessageBox(box);
        EXPECT_EQ(panel.Close(), 0u);
        for (const auto& [name, bytes] : c.backups) EXPECT_EQ(ReadBytes(panel.Folder() / name), bytes);
        EXPECT_EQ(ReadBytes(panel.Folder() / c.named), damaged);
        const std::wstring next = c.named == std::wstring(L"qbsettings.dat.bak") ? L"qbsettings.dat.1.bak"
                                                                                 : L"qbsettings.dat.9.bak";
        EXPECT_FALSE(FileExists(panel.Folder() / next)) << "one backup per damage";
    }
}

}  // namespace

namespace {

bool Holds(const std::wstring& file, const std::string& text) {
    return ReadBytes(file).find(text) != std::string::npos;
}

// Work made while the panel runs is on disk within seconds, without any exit: a kill
// (task manager, power cut) loses none of it.
TEST(SaveSoon, ButtonsAlarmsAndThePluginListReachTheDiskWithoutAnExit) {
    Panel panel({}, [](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", WorkTabSettings({"one"}));
        WriteBytes(d / L"qbplugins.dat", kAlarmClock);
    });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    const std::wstring settings = panel.Folder() / L"qbsettings.dat";

    // A button handed over by a second copy, as the explorer entry does.
    const std::wstring added = panel.Folder() / L"added.txt";
    WriteBytes(added, "x");
    Process second = Process::Start(Quote(panel.Folder() / L"qbpanel.exe") + L" " + Quote(added), panel.Folder().Path());
    ASSERT_TRUE(second.WaitExit(15000));
    ASSERT_TRUE(WaitFor([&] { return ShownHints(panel.Window()).size() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return Holds(settings, Utf8(added)); }, 8000)) << "saved without an exit";

    // An alarm added in the editor.
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(pid)) != nullptr && ::IsWindowVisible(main); }));
    ASSERT_TRUE(AddAlarmInEditor(main, FindProcessWindow(pid, L"TfrmAddOrgItem"), SYSTEMTIME{2099, 5, 0, 6, 8, 30, 0, 0},
                                 L"kept"));
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(panel.Folder() / L"qborganizer.dat") == kOneAlarm; }, 8000))
        << ReadBytes(panel.Folder() / L"qborganizer.dat") << " box: "
        << (FindMessageBox(pid) ? Utf8(MessageBoxText(FindMessageBox(pid))) : "none")
        << ReadBytes(panel.Folder() / L"dbg.txt") << " rows: " << AlarmCount(main) << " " << Utf8(GridRows(main)[0][1]);

    // Killed outright, started again: everything is there.
    panel.Proc().Terminate();
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(ShownHints(panel.Window()), (std::vector<std::wstring>{L"one", L"added"}));
    ASSERT_TRUE(WaitFor([&] { return (main = PanelAlarmWindow(panel.Proc().Pid())) != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return AlarmCount(main) == 1; }));
    EXPECT_EQ(GridRows(main)[0][1], L"06.05.2099 08:30:00");

    // The alarm clock closed by its user stays closed: the list says so at once.
    Click(Child(main, L"TLabel3D", L"Выход"));
    std::string list = kAlarmClock;
    list.replace(list.size() - 3, 1, "0");
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(panel.Folder() / L"qbplugins.dat") == list; }, 8000));
    panel.Proc().Terminate();
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(PanelAlarmWindow(panel.Proc().Pid()), nullptr) << "not started again";
    EXPECT_EQ(panel.Close(), 0u);
}

}  // namespace
