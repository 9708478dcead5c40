// Long runs of what users do all day, on the real panel: show and hide by real middle
// clicks, add/edit/delete of buttons and tabs, starting and stopping the alarm plug-in.
// After a warm-up the panel's GDI objects, its windows and its committed private memory
// must come back to where they were: a leak of one object or a few bytes per cycle
// shows up as hundreds here. QB_ENDURANCE_DIVISOR shortens the runs for a quick look.
#include "harness.h"
#include "harness_edit.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "../../panel/Commands.h"
#include "u_EditIds.h"

using namespace qbt;

namespace {

int Cycles(int full) {
    wchar_t buf[16] = {};
    const int divisor = ::GetEnvironmentVariableW(L"QB_ENDURANCE_DIVISOR", buf, 16) ? _wtoi(buf) : 1;
    return divisor > 1 ? std::max(1, full / divisor) : full;
}

// GDI objects of another process. Wine answers GetGuiResources with 0, so then the
// process's own GDI handle table (PEB field GdiSharedHandleTable) is counted.
int GdiObjects(HANDLE process) {
    const DWORD n = ::GetGuiResources(process, GR_GDIOBJECTS);
    if (n) return static_cast<int>(n);
    using Query = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION pbi{};
    ULONG got = 0;
    if (!query || query(process, ProcessBasicInformation, &pbi, sizeof(pbi), &got) != 0) return -1;
    UINT64 table = 0;
    SIZE_T read = 0;
    const auto* field = reinterpret_cast<const char*>(pbi.PebBaseAddress) + (sizeof(void*) == 8 ? 0xF8 : 0x94);
    if (!::ReadProcessMemory(process, field, &table, sizeof(void*), &read) || !table) return -1;
    struct Entry {  // GDI_HANDLE_ENTRY
        UINT64 Object;
        ULONG Owner;
        USHORT Unique;
        UCHAR Type;
        UCHAR Flags;
        UINT64 UserPointer;
    };
    static_assert(sizeof(Entry) == 24);
    std::vector<Entry> entries(0x10000);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                             entries.size() * sizeof(Entry), &read))
        return -1;
    int count = 0;
    for (const auto& e : entries) count += e.Type != 0;
    return count;
}

BOOL CALLBACK CountChildren(HWND, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

// The process's windows, top-level and children.
int WindowsOf(DWORD pid) {
    int count = 0;
    for (HWND w : ProcessWindows(pid)) {
        ++count;
        ::EnumChildWindows(w, CountChildren, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

// USER objects (windows, menus, icons, cursors) of another process as the system counts
// them; Wine answers 0, and there the windows counted above are what a button leaks.
int UserObjects(HANDLE process) { return static_cast<int>(::GetGuiResources(process, GR_USEROBJECTS)); }

// Whether the process has the library loaded.
bool HasModule(DWORD pid, const wchar_t* name) {
    qb::ui::UniqueHandle snap(qb::ui::NullIfInvalid(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid)));
    if (!snap) return false;
    MODULEENTRY32W m{};
    m.dwSize = sizeof(m);
    for (BOOL ok = ::Module32FirstW(snap.get(), &m); ok; ok = ::Module32NextW(snap.get(), &m))
        if (_wcsicmp(m.szModule, name) == 0) return true;
    return false;
}

// Committed private memory, region by region.
SIZE_T PrivateBytes(HANDLE process) {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION m{};
    for (const char* at = nullptr; ::VirtualQueryEx(process, at, &m, sizeof(m)) == sizeof(m);
         at = static_cast<const char*>(m.BaseAddress) + m.RegionSize) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        if (m.RegionSize == 0) break;
    }
    return total;
}

struct Usage {
    int gdi;
    int windows;
    int user;
    SIZE_T privateBytes;
};

std::ostream& operator<<(std::ostream& out, const Usage& u) {
    return out << "{gdi " << u.gdi << ", user " << u.user << ", windows " << u.windows << ", private "
               << u.privateBytes / 1024 << " KiB}";
}

Usage UsageOf(Panel& panel) {
    EXPECT_TRUE(panel.Settle());
    ::Sleep(300);  // lets tooltips, timers and the clock settle
    return {GdiObjects(panel.Proc().Handle()), WindowsOf(panel.Proc().Pid()), UserObjects(panel.Proc().Handle()),
            PrivateBytes(panel.Proc().Handle())};
}

// Back where it was: the same windows, GDI objects within a handful (a cached font or
// brush made late), private memory within 2 MiB (heap growth that a leak per cycle
// would exceed many times over).
void ExpectReturned(const Usage& before, const Usage& after, int cycles) {
    std::cout << "after " << cycles << " cycles: " << before << " -> " << after << std::endl;
    SCOPED_TRACE(::testing::Message() << "after " << cycles << " cycles: " << before << " -> " << after);
    ASSERT_GT(before.gdi, 0) << "the GDI objects cannot be counted";
    EXPECT_LE(after.gdi, before.gdi + 5);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LE(after.user, before.user + 5);
    EXPECT_LE(after.privateBytes, before.privateBytes + 2 * 1024 * 1024);
}

std::string FilesOnOneTab(const TempDir& dir, int n) {
    std::string s = "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nTRUE\r\nFALSE\r\n145\r\n0\r\n7\r\n"
                    "FALSE\r\nTRUE\r\n\x04" "Program List\r\n\x04" "Items List\r\n\x02\r\nMine\r\n";
    for (int i = 0; i < n; ++i) {
        const std::wstring file = dir / (L"doc" + std::to_wstring(i) + L".txt");
        WriteBytes(file, "x");
        // As the panel writes it back: the name as tooltip, the file's folder as working folder.
        s += std::string(file.begin(), file.end()) + "\r\n0\r\ndoc" + std::to_string(i) + "\r\n\r\n0\r\n" +
             std::string(dir.Path().begin(), dir.Path().end()) + "\r\n\r\n1\r\n";
    }
    return s;
}

TEST(Endurance, ShowAndHideByRealMiddleClicks) {
    TempDir docs;
    const std::string settings = FilesOnOneTab(docs, 10);  // hook on, hotkey and tray off
    // A program filling the screen behind the panel: every click lands on a window, so
    // every press reaches the hook (the bare X root would reach no program at all).
    Process backdrop = Process::Start(Quote(TestBinDir() + L"\\clicktarget.exe") + L" --at 0 0 --size 1024 768");
    ASSERT_TRUE(WaitForProcessWindow(backdrop.Pid(), L"QbClickTarget"));
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", settings); });
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(::IsWindowVisible(panel.Window()));
    // A cycle: a middle click at one point hides the shown panel, one at another point
    // shows it again (two points: the same point twice within 60 ms counts as one press).
    // Each click waits until the one before was answered, as a user's would, and then
    // comes at once (xdotool waits 100 ms after a click unless told not to).
    UnixSteps clicks({"xdotool mousemove 300 300 click --delay 0 2", "xdotool mousemove 700 420 click --delay 0 2"});
    ASSERT_TRUE(clicks.Ok());
    auto cycles = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(clicks.Next());
            ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); }, 5000)) << "hidden by a click";
            ASSERT_TRUE(clicks.Next());
            ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; }, 5000)) << "shown by a click";
        }
    };
    cycles(0, 10);  // warm-up: tooltips, first paints
    if (HasFatalFailure()) return;
    const Usage before = UsageOf(panel);
    const int total = Cycles(1000);
    cycles(10, total);
    if (HasFatalFailure()) return;
    ExpectReturned(before, UsageOf(panel), total);
    // Still answering and whole.
    EXPECT_EQ(Buttons(ShownTabPage(panel.Window())).size(), 10u);
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(Endurance, AddEditAndDeleteButtonsAndTabs) {
    TempDir docs;
    const std::string settings = FilesOnOneTab(docs, 5);
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", settings); });
    ASSERT_TRUE(panel.Window());
    HWND edit = FindChild(panel.Window(), L"Edit", [](const std::wstring&) { return true; });
    ASSERT_TRUE(edit);
    auto command = [&](UINT id, HWND button = nullptr) {
        ::SendMessageW(panel.Window(), WM_COMMAND, id, reinterpret_cast<LPARAM>(button));
    };
    // A program with icons of its own: its button extracts one from the file.
    const std::wstring program = docs / L"tool.exe";
    ASSERT_TRUE(::CopyFileW((TestBinDir() + L"\\launchrec.exe").c_str(), program.c_str(), FALSE));
    // One cycle: a new tab, a link on it, the link edited and saved, a program dropped
    // beside it, then all three deleted.
    auto cycle = [&](int i) {
        SCOPED_TRACE(i);
        command(qb::kCmdAddTab);
        ::SendMessageW(edit, WM_CHAR, 13, 0);
        ASSERT_EQ(TabPages(panel.Window()).size(), 2u);
        command(qb::kCmdAddLink);
        ::SendMessageW(edit, WM_CHAR, 13, 0);
        auto buttons = Buttons(ShownTabPage(panel.Window()));
        ASSERT_EQ(buttons.size(), 1u);
        HWND editor = edit::OpenEditor(panel, buttons[0].window);
        ASSERT_TRUE(editor);
        edit::SetText(edit::ControlById(editor, qb::kIdEdtHint), L"Link " + std::to_wstring(i));
        edit::PostClick(edit::ControlById(editor, qb::kIdBtnOk));
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
        ASSERT_TRUE(WaitFor([&] {
            auto b = Buttons(ShownTabPage(panel.Window()));
            return b.size() == 1 && b[0].hint == L"Link " + std::to_wstring(i);
        }));
        void* record = nullptr;
        ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {program}, &record));
        // The new button is seen only in its cell, beside the link: one seen for a moment
        // at the page's corner would come first in cell order, and the deletes below would
        // hit the link twice.
        std::vector<ButtonView> two;
        ASSERT_TRUE(WaitFor([&] { return (two = Buttons(ShownTabPage(panel.Window()))).size() == 2; }));
        ASSERT_EQ(two[0].window, buttons[0].window) << "the link stays first";
        ASSERT_EQ(two[1].hint, L"tool");
        ASSERT_EQ(two[1].rect.top, two[0].rect.top);
        ASSERT_EQ(two[1].rect.left, two[0].rect.right) << "in the cell after the link's";
        const HWND tool = two[1].window;
        command(qb::kCmdDeleteButton, tool);
        command(qb::kCmdDeleteButton, buttons[0].window);
        // The drop's page is the test's own (one per cycle, counted in the panel's private
        // memory); a sent command is handled after the drop, so the panel is done with it.
        FreeDropRecord(panel.Proc().Pid(), record);
        const auto left = Buttons(ShownTabPage(panel.Window()));
        std::wstring what;
        for (const auto& b : left) what += L"\"" + b.hint + L"\" tag " + std::to_wstring(b.tag) + L"; ";
        int shownPages = 0;
        for (HWND page : TabPages(panel.Window())) shownPages += ::IsWindowVisible(page) ? 1 : 0;
        ASSERT_TRUE(left.empty()) << "left on the tab: " << what
                                  << " (" << shownPages << " pages shown; tool " << tool << ", link "
                                  << buttons[0].window << ")";
        command(qb::kCmdDeleteTab);
        ASSERT_EQ(TabPages(panel.Window()).size(), 1u);
    };
    for (int i = 0; i < 5; ++i) {
        cycle(i);
        if (HasFatalFailure()) return;
    }
    const Usage before = UsageOf(panel);
    const int total = Cycles(500);
    for (int i = 5; i < total; ++i) {
        cycle(i);
        if (HasFatalFailure()) return;
    }
    ExpectReturned(before, UsageOf(panel), total);
    // The user's own buttons came through untouched.
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), settings);
}

TEST(Endurance, AlarmPluginStartedAndStopped) {
    const std::string list =
        "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n0\r\n";
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbplugins.dat", list); });
    ASSERT_TRUE(panel.Window());
    auto alarmWindow = [&] { return FindProcessWindow(panel.Proc().Pid(), L"TfrmMain", L"Будильник 1.0"); };
    // One cycle: chosen from the panel's plug-in menu with real clicks, then stopped at
    // its own request (WM_PLUGINNOTIFY with its index), which unloads it.
    auto cycle = [&](int i) {
        SCOPED_TRACE(i);
        if (!::IsWindowVisible(panel.Window())) ::PostMessageW(panel.Window(), WM_HOTKEY, 1, 0);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; }));
        ChooseFromPluginMenu(panel, 0, 1);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitFor([&] { return alarmWindow() && ::IsWindowVisible(alarmWindow()); }));
        ASSERT_TRUE(HasModule(panel.Proc().Pid(), L"qborganizer.dll")) << "loaded while it runs";
        ::PostMessageW(panel.Window(), 0x8504, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return alarmWindow() == nullptr; }));
        ASSERT_TRUE(WaitFor([&] { return !HasModule(panel.Proc().Pid(), L"qborganizer.dll"); }))
            << "the library was not unloaded";
    };
    for (int i = 0; i < 3; ++i) {
        cycle(i);
        if (HasFatalFailure()) return;
    }
    const Usage before = UsageOf(panel);
    const int total = Cycles(200);
    for (int i = 3; i < total; ++i) {
        cycle(i);
        if (HasFatalFailure()) return;
    }
    ExpectReturned(before, UsageOf(panel), total);
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), list);
}

}  // namespace
