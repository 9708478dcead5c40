// The panel's start as a desktop throws it at the program: many copies at once, paths
// forwarded while a start-up message box waits, stored places off the screen.
#include "harness.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace qbt;

namespace {

std::vector<std::wstring> Hints(HWND panel) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(ShownTabPage(panel))) out.push_back(b.hint);
    return out;
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Programs started suspended and let go together, so they race through their start as
// copies that the shell starts for many chosen files do.
std::vector<Process> StartTogether(const std::vector<std::wstring>& commandLines, const std::wstring& folder) {
    std::vector<PROCESS_INFORMATION> started;
    for (const auto& line : commandLines) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        std::wstring cmd = line;
        if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder.c_str(),
                              &si, &pi)) {
            ADD_FAILURE() << "cannot start process, error " << ::GetLastError();
            continue;
        }
        started.push_back(pi);
    }
    std::vector<Process> processes;
    for (const auto& pi : started) processes.push_back(Process::Attach(pi.dwProcessId));
    for (const auto& pi : started) ::ResumeThread(pi.hThread);
    for (const auto& pi : started) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    return processes;
}

}  // namespace

// The explorer's "Добавить в Quillbank" on many chosen files starts one copy per file.
TEST(SingleInstance, CopiesStartedTogetherLeaveOnePanelHoldingEveryPath) {
    TempDir dir;
    CopyTree(DistDir(), dir.Path());
    constexpr int kCopies = 10;
    std::vector<std::wstring> lines;
    std::set<std::wstring> expected;
    for (int i = 0; i < kCopies; ++i) {
        const std::wstring name = L"chosen" + std::to_wstring(i);
        expected.insert(name);
        lines.push_back(Quote(dir / L"qbpanel.exe") + L" " + Quote(L"C:\\Chosen\\" + name + L".txt"));
    }
    std::vector<Process> copies = StartTogether(lines, dir.Path());
    ASSERT_EQ(copies.size(), size_t(kCopies));
    const auto running = [&] {
        std::vector<Process*> r;
        for (auto& p : copies)
            if (p.Running()) r.push_back(&p);
        return r;
    };
    const bool oneLeft = WaitFor([&] { return running().size() <= 1; }, 60000);
    for (Process* p : running())
        if (HWND box = FindMessageBox(p->Pid())) ADD_FAILURE() << "a copy says: " << Narrow(MessageBoxText(box));
    ASSERT_TRUE(oneLeft) << running().size() << " copies still run";
    ASSERT_EQ(running().size(), 1u) << "no panel runs";
    Process& panel = *running()[0];
    const HWND window = WaitForProcessWindow(panel.Pid(), L"TfrmMain", L"Quillbank 2 beta");
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFor([&] { return Hints(window).size() >= kCopies; })) << Hints(window).size() << " buttons";
    const std::vector<std::wstring> hints = Hints(window);
    EXPECT_EQ(std::set<std::wstring>(hints.begin(), hints.end()), expected);
    EXPECT_EQ(hints.size(), size_t(kCopies)) << "each path once";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 0xFFFFFFFF;
    ASSERT_TRUE(panel.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    const std::string saved = ReadBytes(dir / L"qbsettings.dat");
    for (int i = 0; i < kCopies; ++i)
        EXPECT_NE(saved.find("C:\\Chosen\\chosen" + std::to_string(i) + ".txt\r\n"), std::string::npos) << i;
}

// A second copy that starts while the first one's damaged-file box waits for the user:
// its path is taken at once and lands on a complete panel once the box is closed.
TEST(StartUpHold, PathForwardedWhileAStartUpBoxIsOpenLandsOnTheFirstTab) {
    // The top is no number: reading stops before any tab.
    const std::string damaged = "Quillbank Settings File\r\n\x04" "Application Settings\r\nx\r\n";
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", damaged); });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    ASSERT_FALSE(::IsWindowVisible(panel.Window())) << "the start-up waits for the box";

    Process second = Process::Start(Quote(panel.Folder() / L"qbpanel.exe") + L" " + Quote(L"C:\\Tools\\held.exe"),
                                    panel.Folder().Path());
    DWORD code = 0xFFFFFFFF;
    ASSERT_TRUE(second.WaitExit(20000, &code)) << "the second copy's path was not taken while the box is open";
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(panel.Proc().Running()) << "the panel ended on the forwarded path";
    EXPECT_TRUE(::IsWindow(box)) << "the box still waits";
    EXPECT_FALSE(::IsWindowVisible(panel.Window()));

    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()); }));
    ASSERT_TRUE(WaitFor([&] { return Hints(panel.Window()).size() == 1; }));
    EXPECT_EQ(Hints(panel.Window()), std::vector<std::wstring>{L"held"});
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"New");
    EXPECT_EQ(TabPages(panel.Window()).size(), 1u);

    EXPECT_EQ(panel.Close(), 0u);
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_NE(saved.find("\x02\r\nNew\r\nC:\\Tools\\held.exe\r\n0\r\nheld\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat.bak"), damaged) << "the damaged file is kept";
}
