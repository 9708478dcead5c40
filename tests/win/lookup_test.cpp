// Window-to-program lookup and working-set trimming on real processes.
#include "harness.h"

#include <gtest/gtest.h>

#include "u_Funcs.h"

using namespace qbt;

namespace {

std::wstring SystemNotepad() {
    wchar_t dir[MAX_PATH];
    ::GetSystemDirectoryW(dir, MAX_PATH);
    return std::wstring(dir) + L"\\notepad.exe";
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(::towlower(c));
    return s;
}

// Path of a process as the system reports it through a different call than the lookup's.
std::wstring ImagePath(HANDLE process) {
    wchar_t buf[MAX_PATH];
    DWORD n = MAX_PATH;
    return ::QueryFullProcessImageNameW(process, 0, buf, &n) ? std::wstring(buf, n) : std::wstring();
}

class WindowLookup : public ::testing::Test {
protected:
    void SetUp() override {
        notepad = Process::Start(Quote(SystemNotepad()));
        window = WaitForProcessWindow(notepad.Pid(), L"Notepad");
        ASSERT_TRUE(window) << "notepad did not show its window";
    }
    Process notepad;
    HWND window = nullptr;
};

}  // namespace

TEST_F(WindowLookup, NamesTheFullPathOfTheOwningProgram) {
    const std::wstring name = qb::GetWindowProgram(window);
    EXPECT_EQ(Lower(name), Lower(SystemNotepad()));
    EXPECT_EQ(name, ImagePath(notepad.Handle()));
    // A child window belongs to the same program.
    HWND edit = ::FindWindowExW(window, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    EXPECT_EQ(qb::GetWindowProgram(edit), name);
}

TEST_F(WindowLookup, NoWindowNoName) {
    EXPECT_EQ(qb::GetWindowProgram(nullptr), L"");
    EXPECT_EQ(qb::GetWindowProgram(reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x7ffe1234))), L"");
    notepad.Terminate();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(window); }));
    EXPECT_EQ(qb::GetWindowProgram(window), L"") << "a window that is gone";
}

TEST_F(WindowLookup, OwnAndDesktopWindows) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    HWND own = ::CreateWindowW(L"STATIC", L"own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Lower(qb::GetWindowProgram(own)), Lower(self));
    ::DestroyWindow(own);
    // The desktop background belongs to a process like any other window.
    const std::wstring desktop = qb::GetWindowProgram(::GetDesktopWindow());
    EXPECT_GE(desktop.size(), 4u);
    EXPECT_EQ(Lower(desktop.substr(desktop.size() - 4)), L".exe");
}

TEST_F(WindowLookup, BothEnumerationRoutesNameTheProcess) {
    for (bool viaSnapshot : {true, false}) {
        qb::ProcessList list;
        ASSERT_TRUE(viaSnapshot ? qb::GetProcessListBySnapshot(list, true)
                                : qb::GetProcessListByProcessStatus(list, true));
        EXPECT_EQ(qb::FindProgramByPid(list, notepad.Pid()), ImagePath(notepad.Handle())) << viaSnapshot;
        EXPECT_EQ(qb::FindProgramByPid(list, ::GetCurrentProcessId()).empty(), false) << viaSnapshot;
        size_t ownEntries = 0;
        for (const auto& e : list) ownEntries += e.Pid == ::GetCurrentProcessId();
        EXPECT_EQ(ownEntries, 1u) << "each process id occurs once";
    }
    EXPECT_EQ(qb::GetProcessModuleName(notepad.Pid(), false), L"notepad.exe");
    EXPECT_EQ(qb::GetProcessModuleName(0xFFFFFFF0u, true), L"") << "no such process";
}

// Wine accepts the trim without changing the working set, so only its harmlessness is
// observable here: the trimmed program goes on answering and keeps its window.
TEST_F(WindowLookup, TrimLeavesTheProgramWorking) {
    for (int i = 0; i < 3; ++i) qb::TrimWindowProcess(window);
    qb::TrimWindowProcess(nullptr);  // no window: nothing to trim, nothing breaks
    DWORD_PTR result = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result));
    EXPECT_TRUE(notepad.Running());
    EXPECT_TRUE(::IsWindow(window));
}
