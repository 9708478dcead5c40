/*
 * Checks how Windows versions are sorted into families and how a process gets its name on each of
 * them. The version constants go through the family predicates, then through the choice between
 * the ProcessStatus and Snapshot routes, and then into the naming function of each route. The last
 * test looks names up by pid in a hand-made list. Versions, pids and paths are literals passed in
 * as arguments, so each expectation can be read beside its input.
 */
#include "process_names.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {
// Platform, major and minor, in the order the failure messages print them. The platform is needed
// because kWin95 and kNT4 are both 4.0 and differ only in it.
constexpr WinVersion kWin95{1, 4, 0};
constexpr WinVersion kWin98{1, 4, 10};
constexpr WinVersion kNT351{2, 3, 51};
constexpr WinVersion kNT31{2, 3, 10};
constexpr WinVersion kNT4{2, 4, 0};
constexpr WinVersion kWin2000{2, 5, 0};
constexpr WinVersion kWinXP{2, 5, 1};
constexpr WinVersion kWin10{2, 10, 0};
}  // namespace

TEST(WinVersionTests, FamilyTests) {
    struct Case {
        WinVersion v;
        bool nt3, nt4, nt5;
    };
    // For NT 3 the minor counts too: 1, 5 and 51 belong to the family, 10 does not. The row {1, 5,
    // 0} shows that major 5 on platform 1 is not NT 5.
    const Case cases[] = {
        {kWin95, false, false, false}, {kWin98, false, false, false}, {{2, 3, 1}, true, false, false},
        {{2, 3, 5}, true, false, false}, {kNT351, true, false, false}, {kNT31, false, false, false},
        {kNT4, false, true, false},    {kWin2000, false, false, true}, {kWinXP, false, false, true},
        {kWin10, false, false, true},  {{1, 5, 0}, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWinNT3(c.v), c.nt3) << c.v.Platform << " " << c.v.Major << "." << c.v.Minor;
        EXPECT_EQ(IsWinNT4(c.v), c.nt4) << c.v.Platform << " " << c.v.Major << "." << c.v.Minor;
        EXPECT_EQ(IsWinNT5OrLater(c.v), c.nt5) << c.v.Platform << " " << c.v.Major << "." << c.v.Minor;
    }
}

TEST(ProcessNames, RouteFollowsTheSystemFamily) {
    EXPECT_EQ(ChooseProcessRoute(kNT351), ProcessRoute::ProcessStatus);
    EXPECT_EQ(ChooseProcessRoute(kNT4), ProcessRoute::ProcessStatus);
    EXPECT_EQ(ChooseProcessRoute(kWin95), ProcessRoute::Snapshot);
    EXPECT_EQ(ChooseProcessRoute(kWin2000), ProcessRoute::Snapshot);
    EXPECT_EQ(ChooseProcessRoute(kWin10), ProcessRoute::Snapshot);
    // Unknown NT 3 minor versions are not NT3, so they take the snapshot route.
    EXPECT_EQ(ChooseProcessRoute(kNT31), ProcessRoute::Snapshot);
}

TEST(ProcessNames, ProcessStatusRouteNames) {
    // With an empty path the name can come only from the pid, so 0 and 2 are special here while
    // 121 stays empty.
    EXPECT_EQ(ProcessStatusName(kNT4, 0, L""), L"System Idle Process");
    EXPECT_EQ(ProcessStatusName(kNT4, 2, L""), L"System Process");
    EXPECT_EQ(ProcessStatusName(kNT351, 2, L""), L"");  // "System Process" only on NT 4.0
    EXPECT_EQ(ProcessStatusName(kNT4, 120, L"C:\\WINNT\\notepad.exe"), L"C:\\WINNT\\notepad.exe");
    EXPECT_EQ(ProcessStatusName(kNT4, 121, L""), L"");  // not openable: left out
}

TEST(ProcessNames, SnapshotRouteNames) {
    struct Case {
        WinVersion v;
        uint32_t pid;
        const wchar_t* module;
        const wchar_t* exe;
        bool fullPath;
        const wchar_t* expected;
    };
    // The order of preference is the fixed name for pid 0, even over "[System Process]", then the
    // module path, then the snapshot's own name. With fullPath false only the part after the last
    // backslash remains.
    const Case cases[] = {
        {kWinXP, 0, L"", L"[System Process]", true, L"System Idle Process"},
        {kWin95, 0, L"", L"", true, L"System Idle Process"},
        {kWinXP, 400, L"C:\\WINDOWS\\system32\\notepad.exe", L"notepad.exe", true,
         L"C:\\WINDOWS\\system32\\notepad.exe"},
        // Another user's or a protected process: only the file name from the snapshot.
        {kWinXP, 4, L"", L"System", true, L"System"},
        {kWin10, 812, L"", L"csrss.exe", true, L"csrss.exe"},
        // 95/98/Me: the snapshot name is a full path.
        {kWin98, 77, L"", L"C:\\WINDOWS\\EXPLORER.EXE", true, L"C:\\WINDOWS\\EXPLORER.EXE"},
        {kWin98, 77, L"", L"C:\\WINDOWS\\EXPLORER.EXE", false, L"EXPLORER.EXE"},
        // Nothing known: the entry is still added, with an empty name.
        {kWinXP, 9, L"", L"", true, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapshotName(c.v, c.pid, c.module, c.exe, c.fullPath), c.expected) << "pid " << c.pid;
}

TEST(ProcessNames, LookupTakesTheFirstEntryOfThePid) {
    const ProcessList list = {{L"System Idle Process", 0},
                              {L"C:\\a.exe", 10},
                              {L"", 11},
                              {L"C:\\b.exe", 12},
                              {L"C:\\shadow.exe", 12}};
    EXPECT_EQ(FindProgramByPid(list, 10), L"C:\\a.exe");
    EXPECT_EQ(FindProgramByPid(list, 12), L"C:\\b.exe");
    // An entry with an empty name and a pid that is not in the list both give an empty string, so
    // the result alone cannot tell them apart.
    EXPECT_EQ(FindProgramByPid(list, 11), L"");
    EXPECT_EQ(FindProgramByPid(list, 0xFFFFFFFFu), L"");  // window without a process
    EXPECT_EQ(FindProgramByPid({}, 10), L"");
}
