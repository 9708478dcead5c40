// The plug-in host on the real panel, with recording fixture plug-ins.
#include "harness.h"
#include "harness_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qbt;

namespace {

// The libraries of the folder in the order the file system lists them.
std::vector<std::wstring> ListedOrder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((folder + L"\\*.dll").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(fd.cFileName);
    while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return names;
}

// Closes every message box the panel shows until it is idle; returns their texts.
std::vector<std::wstring> DismissMessages(Panel& panel, DWORD firstWaitMs = 500) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < 20; ++i) {
        // At the exit the program ends: then nothing is left to settle.
        EXPECT_TRUE(panel.Settle() || panel.Proc().WaitExit(5000));
        if (!panel.Proc().Running()) break;
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }, i ? 500 : firstWaitMs))
            break;
        texts.push_back(MessageBoxText(box));
        CloseMessageBox(box);
        WaitFor([&] { return !::IsWindow(box); }, 5000);
    }
    return texts;
}

// What this system raises for a write to address 0, learnt from one here: the plug-in
// guard reports what the system raised. (The emulated 32-bit Wine raises a page fault as
// an illegal instruction without the access's parameters.)
struct RaisedFault {
    DWORD code = 0;
    DWORD parameters = 0;
};
RaisedFault g_raised;
bool g_probing = false;

LONG CALLBACK SkipProbeWrite(EXCEPTION_POINTERS* info) {
    if (!g_probing) return EXCEPTION_CONTINUE_SEARCH;
    g_probing = false;
    g_raised = {info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->NumberParameters};
    // Past the 6 bytes of "movl $5, (reg)".
#if defined(_WIN64)
    info->ContextRecord->Rip += 6;
#else
    info->ContextRecord->Eip += 6;
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

RaisedFault FaultOfANullWrite() {
    void* handler = ::AddVectoredExceptionHandler(1, SkipProbeWrite);
    g_probing = true;
#if defined(_WIN64)
    asm volatile("xorl %%eax, %%eax\n\tmovl $5, (%%rax)" ::: "rax", "memory");
#else
    asm volatile("xorl %%eax, %%eax\n\tmovl $5, (%%eax)" ::: "eax", "memory");
#endif
    g_probing = false;
    ::RemoveVectoredExceptionHandler(handler);
    return g_raised;
}

// The start and end of the guard's report of a write to address 0 in the module, for the
// fault this system raises.
::testing::AssertionResult ExpectedFaultText(const std::wstring& module, std::wstring& kind, std::wstring& detail) {
    const RaisedFault raised = FaultOfANullWrite();
    if (raised.code == EXCEPTION_ACCESS_VIOLATION && raised.parameters >= 2) {
        kind = L"Access violation at address ";
        detail = L" in module '" + module + L"'. Write of address " + std::wstring(2 * sizeof(void*), L'0') + L".";
    } else if (raised.code == EXCEPTION_ILLEGAL_INSTRUCTION) {
        kind = L"Illegal instruction at address ";
        detail = L" in module '" + module + L"'.";
    } else {
        return ::testing::AssertionFailure() << "a write to address 0 raised " << std::hex << raised.code;
    }
    return ::testing::AssertionSuccess();
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Contains(const std::vector<std::string>& log, const std::vector<std::string>& run) {
    return std::search(log.begin(), log.end(), run.begin(), run.end()) != log.end();
}

}  // namespace

TEST(PluginHost, ScanListsEveryLibraryAndStartsAllButTheFirst) {
    Panel panel({}, [](const TempDir& d) { PutFixturePlugins(d, {{L"a.dll", L"recorder"}, {L"b.dll", L"recorder"}}); });
    ASSERT_TRUE(panel.Window());
    const auto order = ListedOrder(panel.Folder() / L"plugins");
    ASSERT_EQ(order.size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return FixtureLog(panel.Folder(), order[1]).size() >= 6; }));
    // Listing: the name only, then unloaded; no start for the first library found.
    EXPECT_EQ(FixtureLog(panel.Folder(), order[0]), (std::vector<std::string>{"load", "GetPluginName", "unload"}));
    EXPECT_EQ(FixtureLog(panel.Folder(), order[1]),
              (std::vector<std::string>{"load", "GetPluginName", "unload", "load", StartLine(panel.Window(), 1),
                                        "ShowForm"}));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_TRUE(Contains(FixtureLog(panel.Folder(), order[1]), {"StopPlugin 1", "unload"})) << "stopped at exit";
    const std::string expected = "Plugins For Quillbank\r\n" + std::string(order[0].begin(), order[0].end()) +
                                 "\r\nRecorder\r\n0\r\n" + std::string(order[1].begin(), order[1].end()) +
                                 "\r\nRecorder\r\n1\r\n";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), expected);
}

TEST(PluginHost, MenuStartShowsTwiceAndOwnStopRequestSticks) {
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"rec.dll", L"recorder"}, {L"self.dll", L"selfstop"}});
        WriteBytes(d / L"qbplugins.dat",
                   "Plugins For Quillbank\r\nrec.dll\r\nRecorder\r\n0\r\nself.dll\r\nSelf stop\r\n0\r\n");
    });
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(panel.Settle());
    EXPECT_TRUE(FixtureLog(panel.Folder(), L"rec.dll").empty()) << "nothing is loaded at start";

    ChooseFromPluginMenu(panel, 0, 2);
    ASSERT_TRUE(WaitFor([&] { return FixtureLog(panel.Folder(), L"rec.dll").size() >= 4; }));
    EXPECT_EQ(FixtureLog(panel.Folder(), L"rec.dll"),
              (std::vector<std::string>{"load", StartLine(panel.Window(), 0), "ShowForm", "ShowForm"}));

    // The plug-in asks to be stopped: StopPlugin(false), unloaded.
    ChooseFromPluginMenu(panel, 1, 2);
    ASSERT_TRUE(WaitFor([&] { return Contains(FixtureLog(panel.Folder(), L"self.dll"), {"StopPlugin 0", "unload"}); }));

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"),
              "Plugins For Quillbank\r\nrec.dll\r\nRecorder\r\n1\r\nself.dll\r\nSelf stop\r\n0\r\n");
    ::DeleteFileW((panel.Folder() / L"plugins\\rec.dll.log").c_str());
    ::DeleteFileW((panel.Folder() / L"plugins\\self.dll.log").c_str());
    panel.Restart();
    ASSERT_TRUE(WaitFor([&] { return FixtureLog(panel.Folder(), L"rec.dll").size() >= 3; }))
        << "stopped by the exit: started again";
    ASSERT_TRUE(panel.Settle());
    EXPECT_TRUE(FixtureLog(panel.Folder(), L"self.dll").empty()) << "stopped at its own request: stays stopped";
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(PluginHost, FailuresAreReportedWithTheirTexts) {
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"noname.dll", L"noname"}, {L"noshow.dll", L"noshow"}, {L"nostop.dll", L"nostop"}});
        ::CreateDirectoryW((d / L"plugins\\x.dll").c_str(), nullptr);
        // Listed in this order; all but the first are started.
        WriteBytes(d / L"qbplugins.dat",
                   "Plugins For Quillbank\r\nx.dll\r\n\r\n1\r\nnoshow.dll\r\nNo show\r\n257\r\nnostop.dll\r\nNo "
                   "stop\r\n1\r\nmissing.dll\r\nGone\r\n256\r\n");
    });
    ASSERT_TRUE(panel.Window());
    const auto texts = DismissMessages(panel);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Ошибка загрузки библиотеки x.dll",
                                                L"Ошибка: функция ShowForm не найдена"}))
        << "256 counts as 0: missing.dll is not started";
    EXPECT_TRUE(Contains(FixtureLog(panel.Folder(), L"noshow.dll"), {"ShowForm", "StopPlugin 1", "unload"}) ||
                Contains(FixtureLog(panel.Folder(), L"noshow.dll"), {"StopPlugin 1", "unload"}))
        << "a plug-in without ShowForm is stopped again";
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    const auto atExit = DismissMessages(panel, 10000);
    EXPECT_EQ(atExit, (std::vector<std::wstring>{L"Ошибка: функция StopPlugin не найдена"}));
    EXPECT_TRUE(panel.Proc().WaitExit(15000));
    EXPECT_TRUE(Contains(FixtureLog(panel.Folder(), L"nostop.dll"), {"unload"}));
}

// A C++ exception out of StartPlugin. The 64-bit host catches it as it is and shows its
// text; from a 32-bit plug-in it cannot pass the module (each has its own unwinding
// tables) and the plug-in's runtime aborts, which the host turns into the same report.
TEST(PluginHost, ExceptionOutOfStartPluginIsReportedAndThePanelGoesOn) {
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"throw.dll", L"throwstart"}, {L"rec.dll", L"recorder"}});
        WriteBytes(d / L"qbplugins.dat", "Plugins For Quillbank\r\nthrow.dll\r\nThrow\r\n1\r\nrec.dll\r\nAlpha\r\n1\r\n");
    });
    ASSERT_TRUE(panel.Window());
    const auto texts = DismissMessages(panel, 10000);
#if defined(_WIN64)
    const std::wstring expected = L"Recorder cannot start: xxx";
#else
    const std::wstring expected = L"External exception in module 'throw.dll'.";
#endif
    EXPECT_EQ(texts, std::vector<std::wstring>{expected});
    // The next plug-in still starts, and the panel runs on and ends as usual.
    ASSERT_TRUE(WaitFor([&] { return Contains(FixtureLog(panel.Folder(), L"rec.dll"), {"ShowForm"}); }));
    EXPECT_TRUE(::IsWindow(panel.Window()));
    EXPECT_EQ(panel.Close(), 0u);
}

// A fault inside StartPlugin at the panel's start, taken by the guard (on x86 through the
// thread's handler chain) and reported as the system raised it; the panel goes on.
TEST(PluginHost, FaultInStartPluginIsReportedAndThePanelGoesOn) {
    std::wstring kind, detail;
    ASSERT_TRUE(ExpectedFaultText(L"crash.dll", kind, detail));
    const std::string marks = "Plugins For Quillbank\r\ncrash.dll\r\nCrash\r\n1\r\nrec.dll\r\nAlpha\r\n1\r\n";
    Panel panel({}, [&](const TempDir& d) {
        PutFixturePlugins(d, {{L"crash.dll", L"crashstart"}, {L"rec.dll", L"recorder"}});
        WriteBytes(d / L"qbplugins.dat", marks);
    });
    ASSERT_TRUE(panel.Window());
    const std::string started = StartLine(panel.Window(), 0);
    const auto texts = DismissMessages(panel, 10000);
    ASSERT_EQ(texts.size(), 1u);
    const std::wstring& text = texts[0];
    EXPECT_EQ(text.rfind(kind, 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_TRUE(EndsWith(text, detail)) << std::string(text.begin(), text.end());
    // The next plug-in still starts; the faulted one is neither shown nor stopped later.
    ASSERT_TRUE(WaitFor([&] { return Contains(FixtureLog(panel.Folder(), L"rec.dll"), {"ShowForm"}); }));
    EXPECT_EQ(FixtureLog(panel.Folder(), L"crash.dll"), (std::vector<std::string>{"load", started}));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), marks) << "a failed start leaves its mark";
    const auto crashLog = FixtureLog(panel.Folder(), L"crash.dll");
    EXPECT_EQ(std::count_if(crashLog.begin(), crashLog.end(), [](const std::string& l) { return l.starts_with("Stop"); }),
              0)
        << "a plug-in given up is not called again";
    EXPECT_TRUE(Contains(FixtureLog(panel.Folder(), L"rec.dll"), {"StopPlugin 1", "unload"}));
}

// A fault inside StopPlugin when the panel ends: reported, and the panel still saves its
// files and ends as usual.
TEST(PluginHost, FaultInStopPluginAtTheExitIsReportedAndTheExitCompletes) {
    std::wstring kind, detail;
    ASSERT_TRUE(ExpectedFaultText(L"stop.dll", kind, detail));
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"stop.dll", L"crashstop"}});
        WriteBytes(d / L"qbplugins.dat", "Plugins For Quillbank\r\nstop.dll\r\nCrash stop\r\n1\r\n");
    });
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return Contains(FixtureLog(panel.Folder(), L"stop.dll"), {"ShowForm"}); }));
    ::DeleteFileW((panel.Folder() / L"qbplugins.dat").c_str());
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    const auto texts = DismissMessages(panel, 10000);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(kind, 0), 0u) << std::string(texts[0].begin(), texts[0].end());
    EXPECT_TRUE(EndsWith(texts[0], detail)) << std::string(texts[0].begin(), texts[0].end());
    DWORD code = 1;
    ASSERT_TRUE(panel.Proc().WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), "Plugins For Quillbank\r\nstop.dll\r\nCrash stop\r\n1\r\n")
        << "written at the exit, the faulted plug-in still marked to start";
    const auto log = FixtureLog(panel.Folder(), L"stop.dll");
    EXPECT_EQ(std::count(log.begin(), log.end(), "StopPlugin 1"), 1);
}

TEST(PluginHost, ScanReportsNamelessAndUnloadableLibraries) {
    Panel panel({}, [](const TempDir& d) {
        PutFixturePlugins(d, {{L"noname.dll", L"noname"}});
        ::CreateDirectoryW((d / L"plugins\\x.dll").c_str(), nullptr);
    });
    ASSERT_TRUE(panel.Window());
    const auto order = ListedOrder(panel.Folder() / L"plugins");
    auto texts = DismissMessages(panel);
    std::sort(texts.begin(), texts.end());
    // x.dll is loaded for its name and, when it is the second found, again to start it.
    std::vector<std::wstring> expected = {L"Ошибка загрузки библиотеки x.dll",
                                          L"Ошибка: функция GetPluginName не найдена"};
    if (order.size() == 2 && order[1] == L"x.dll") expected.push_back(L"Ошибка загрузки библиотеки x.dll");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    DismissMessages(panel);
    EXPECT_TRUE(panel.Proc().WaitExit(15000));
    const std::string saved = ReadBytes(panel.Folder() / L"qbplugins.dat");
    EXPECT_NE(saved.find("noname.dll\r\n\r\n"), std::string::npos) << "listed with an empty name";
    EXPECT_NE(saved.find("x.dll\r\n\r\n"), std::string::npos);
}

TEST(PluginHost, LibraryInTheCurrentFolderIsNeverLoaded) {
    TempDir planted;
    ::CreateDirectoryW((planted / L"plugins").c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW((FixturesDir() + L"\\recorder.dll").c_str(), (planted / L"plugins\\evil.dll").c_str(),
                            FALSE));
    TempDir folder;
    CopyTree(DistDir(), folder.Path());
    WriteBytes(folder / L"qbplugins.dat", "Plugins For Quillbank\r\nevil.dll\r\nEvil\r\n1\r\n");
    // Started with the planted folder as the current folder, as the explorer entry does.
    Process p = Process::Start(Quote(folder / L"qbpanel.exe"), planted.Path());
    HWND panel = WaitForProcessWindow(p.Pid(), L"TfrmMain", L"Quillbank 2 beta");
    ASSERT_TRUE(panel);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(p.Pid())) != nullptr; }));
    EXPECT_EQ(MessageBoxText(box), L"Ошибка загрузки библиотеки evil.dll");
    CloseMessageBox(box);
    EXPECT_FALSE(FileExists(planted / L"plugins\\evil.dll.log")) << "the planted library was loaded";
    ::PostMessageW(panel, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit(15000));
}

namespace {

// A folder put in front of PATH for the programs this driver starts, while it lives.
class OnPath {
public:
    explicit OnPath(const std::wstring& folder) {
        const DWORD n = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
        std::wstring old(n, L'\0');
        if (n) old.resize(::GetEnvironmentVariableW(L"PATH", old.data(), n));
        old_ = old;
        ::SetEnvironmentVariableW(L"PATH", (folder + L";" + old).c_str());
    }
    ~OnPath() { ::SetEnvironmentVariableW(L"PATH", old_.c_str()); }

private:
    std::wstring old_;
};

}  // namespace

// What a plug-in needs in turn comes from its own folder, never from a folder on PATH,
// where anyone may plant a library of that name.
TEST(PluginHost, LibraryAPlugInNeedsComesFromItsFolderNeverFromThePath) {
    const std::string list = "Plugins For Quillbank\r\ndep.dll\r\nNeeds dep\r\n1\r\n";
    const std::wstring dependency = FixturesDir() + L"\\qbfixdep.dll";
    {
        Panel panel({}, [&](const TempDir& d) {
            PutFixturePlugins(d, {{L"dep.dll", L"needsdep"}});
            ASSERT_TRUE(::CopyFileW(dependency.c_str(), (d / L"plugins\\qbfixdep.dll").c_str(), FALSE));
            WriteBytes(d / L"qbplugins.dat", list);
        });
        ASSERT_TRUE(panel.Window());
        EXPECT_TRUE(WaitFor([&] { return Contains(FixtureLog(panel.Folder(), L"dep.dll"), {"dependency answered"}); }))
            << "the library beside the plug-in was not found";
        EXPECT_EQ(panel.Close(), 0u);
    }
    TempDir planted;
    ASSERT_TRUE(::CopyFileW(dependency.c_str(), (planted / L"qbfixdep.dll").c_str(), FALSE));
    OnPath path(planted.Path());
    Panel panel({}, [&](const TempDir& d) {
        PutFixturePlugins(d, {{L"dep.dll", L"needsdep"}});
        WriteBytes(d / L"qbplugins.dat", list);
    });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }))
        << "the plug-in was loaded with the library planted on PATH";
    EXPECT_EQ(MessageBoxText(box), L"Ошибка загрузки библиотеки dep.dll");
    CloseMessageBox(box);
    EXPECT_FALSE(FileExists(panel.Folder() / L"plugins\\dep.dll.log"));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(PluginHost, ShippedAlarmClockIsListedByItsName) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"),
              "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n0\r\n");
}
