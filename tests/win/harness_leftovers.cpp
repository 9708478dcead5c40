// Every test ends the panels and hook holders it started. One left running keeps its
// mouse hook, and every later suite in the same Wine session sees its presses twice (the
// hook's block is shared by name), so a leftover fails the test that left it and is ended.
#include "harness.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>

namespace qbt {
namespace {

std::set<DWORD> HookHolders() {
    std::set<DWORD> pids;
    qb::ui::UniqueHandle snap(qb::ui::NullIfInvalid(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snap) return pids;
    PROCESSENTRY32W p{};
    p.dwSize = sizeof(p);
    for (BOOL ok = ::Process32FirstW(snap.get(), &p); ok; ok = ::Process32NextW(snap.get(), &p))
        if (_wcsicmp(p.szExeFile, L"qbpanel.exe") == 0 || _wcsicmp(p.szExeFile, L"hookctl.exe") == 0)
            pids.insert(p.th32ProcessID);
    return pids;
}

class LeftoverCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = HookHolders(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::set<DWORD> left;
        // A program on its way out (a second copy handing over, a closed panel) is given time.
        WaitFor([&] {
            left.clear();
            for (DWORD pid : HookHolders())
                if (!before_.count(pid)) left.insert(pid);
            return left.empty();
        });
        for (DWORD pid : left) {
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left qbpanel.exe or hookctl.exe running (pid "
                          << pid << ")";
            Process::Attach(pid).Terminate();
        }
    }
    std::set<DWORD> before_;
};

[[maybe_unused]] const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverCheck);
    return true;
}();

}  // namespace
}  // namespace qbt
