// The power routines against fakes of the system calls: the flags and arguments they
// pass, the privilege steps, the run-time binding of the power library. The real calls
// would end the session or put the machine to sleep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DynProc.h"
#include "Power.h"

using namespace qb;

namespace {

// Fakes of the system calls write what they receive into the global g and answer from the switches
// kept there. SetUp clears g and installs the fakes through SetPowerCalls, so a test sets its
// switches after SetUp, calls a power routine and then reads g. Tests that cover several cases
// call SetUp again between them to start from an empty record. The last two tests call TearDown
// first, which puts the system's own calls back, and check the real binding and the real answers.
struct Calls {
    DWORD platform = VER_PLATFORM_WIN32_NT;
    bool tokenOpens = true, lookupWorks = true, exitAccepts = true;
    std::vector<std::string> log;
    DWORD tokenAccess = 0;
    std::wstring privilege;
    // Starts at the value the tests do not expect, as do disableAll and exitReason. If the fake
    // were never called, the check would fail instead of passing on a default.
    bool lookupHadSystemName = true;
    TOKEN_PRIVILEGES adjusted{};
    DWORD adjustLength = 0;
    bool previousGiven = false, returnLengthZero = false;
    BOOL disableAll = TRUE;
    UINT exitFlags = 0;
    DWORD exitReason = 99;
    // The power library.
    bool libraryPresent = true, exportsPresent = true;
    BOOLEAN suspendAllowed = 1, hibernateAllowed = 0;
    int binds = 0;
    std::vector<std::string> bound;
    // Assigned, not appended, so it holds the three arguments of the latest call only. Empty means
    // SetSuspendState was not called.
    std::vector<BOOLEAN> suspendArgs;
    BOOLEAN suspendResult = 1;
    int loads = 0, frees = 0;
};
Calls g;

// Made-up handle values that the fakes only compare and never use as real handles, which is why
// the real CloseHandle or FreeLibrary must not receive them.
const HANDLE kToken = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234));
const HMODULE kPowrProf = reinterpret_cast<HMODULE>(static_cast<INT_PTR>(0x5670000));
constexpr LUID kShutdownLuid{19, 0};

DWORD FakePlatform() { return g.platform; }

BOOL WINAPI FakeOpenProcessToken(HANDLE, DWORD access, PHANDLE token) {
    // Logged before the failure switch is looked at, so a refused call still shows in the order of
    // steps.
    g.log.push_back("open");
    g.tokenAccess = access;
    if (!g.tokenOpens) return FALSE;
    *token = kToken;
    return TRUE;
}

BOOL WINAPI FakeLookup(LPCWSTR system, LPCWSTR name, PLUID luid) {
    g.log.push_back("lookup");
    g.lookupHadSystemName = system != nullptr;
    // A std::wstring cannot be built from a null pointer, so a missing name is recorded as an
    // empty one.
    g.privilege = name ? name : L"";
    if (!g.lookupWorks) return FALSE;
    *luid = kShutdownLuid;
    return TRUE;
}

BOOL WINAPI FakeAdjust(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD length,
                       PTOKEN_PRIVILEGES previous, PDWORD returnLength) {
    // A wrong handle gets its own log word, so the tests' comparison of the whole log also proves
    // that the opened token was passed on.
    g.log.push_back(token == kToken ? "adjust" : "adjust-wrong-token");
    g.disableAll = disableAll;
    g.adjusted = *state;
    g.adjustLength = length;
    g.previousGiven = previous != nullptr;
    // Read only when the pointer is given. It stays false both for a null pointer and for a length
    // that was not set to zero beforehand.
    g.returnLengthZero = returnLength && *returnLength == 0;
    return TRUE;
}

BOOL WINAPI FakeCloseHandle(HANDLE h) {
    g.log.push_back(h == kToken ? "close" : "close-other");
    return TRUE;
}

BOOL WINAPI FakeExitWindowsEx(UINT flags, DWORD reason) {
    g.log.push_back("exit");
    g.exitFlags = flags;
    g.exitReason = reason;
    return g.exitAccepts;
}

BOOLEAN WINAPI FakeSetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake) {
    g.suspendArgs = {hibernate, force, disableWake};
    return g.suspendResult;
}

BOOLEAN WINAPI FakeIsSuspendAllowed() { return g.suspendAllowed; }
BOOLEAN WINAPI FakeIsHibernateAllowed() { return g.hibernateAllowed; }

FARPROC FakeBindProc(const wchar_t* module, const char* name) {
    // Counted before the library switch is checked, so failed attempts count too. The retry test
    // depends on that.
    ++g.binds;
    std::wstring m(module);
    // Narrows character by character, which is enough for plain ASCII module names such as
    // POWRPROF.dll.
    g.bound.push_back(std::string(m.begin(), m.end()) + "!" + name);
    if (!g.libraryPresent || !g.exportsPresent) return nullptr;
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeSetSuspendState));
}

HMODULE FakeLoadSystemLibrary(const wchar_t* name) {
    ++g.loads;
    // The comparison ignores case, so the spelling of the library's name does not matter here,
    // unlike in g.bound, where it is kept as passed.
    return (g.libraryPresent && lstrcmpiW(name, L"powrprof.dll") == 0) ? kPowrProf : nullptr;
}

BOOL WINAPI FakeFreeLibrary(HMODULE m) {
    // Only the handle given out by FakeLoadSystemLibrary counts, so frees can be matched against
    // loads.
    if (m == kPowrProf) ++g.frees;
    return TRUE;
}

FARPROC WINAPI FakeGetProcAddress(HMODULE m, LPCSTR name) {
    if (m != kPowrProf || !g.exportsPresent) return nullptr;
    if (std::string(name) == "IsPwrSuspendAllowed")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeIsSuspendAllowed));
    if (std::string(name) == "IsPwrHibernateAllowed")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeIsHibernateAllowed));
    return nullptr;
}

class PowerActions : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a test sets its switches, since it returns each of them to its default
        // and empties the log.
        g = Calls{};
        PowerCalls c{};
        c.PlatformId = FakePlatform;
        c.OpenProcessToken = FakeOpenProcessToken;
        c.LookupPrivilegeValueW = FakeLookup;
        c.AdjustTokenPrivileges = FakeAdjust;
        c.CloseHandle = FakeCloseHandle;
        c.ExitWindowsEx = FakeExitWindowsEx;
        c.BindProc = FakeBindProc;
        c.LoadSystemLibrary = FakeLoadSystemLibrary;
        c.FreeLibrary = FakeFreeLibrary;
        c.GetProcAddress = FakeGetProcAddress;
        SetPowerCalls(c);
    }
    void TearDown() override { SetPowerCalls(SystemPowerCalls()); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(PowerActions, MenuFlagsReachExitWindowsWithTheShutdownPrivilegeEnabled) {
    // Power off, restart, log off: log-off is EWX_LOGOFF (0) with EWX_FORCE only.
    for (UINT flags : {13u, 6u, 4u}) {
        // Without a fresh record the log would grow with each flag value and the five-step
        // comparison would fail on the second pass.
        SetUp();
        EXPECT_TRUE(ExitWindowsWithPrivilege(flags));
        // The token is closed before the exit call, not after it.
        EXPECT_EQ(g.log, (Log{"open", "lookup", "adjust", "close", "exit"})) << flags;
        // 13 is EWX_SHUTDOWN (1) + EWX_FORCE (4) + EWX_POWEROFF (8), and 6 is EWX_REBOOT (2) +
        // EWX_FORCE (4).
        EXPECT_EQ(g.exitFlags, flags);
        EXPECT_EQ(g.exitReason, 0u);
        EXPECT_EQ(g.tokenAccess, 0x28u) << "TOKEN_ADJUST_PRIVILEGES + TOKEN_QUERY";
        EXPECT_EQ(g.privilege, L"SeShutdownPrivilege");
        EXPECT_FALSE(g.lookupHadSystemName) << "looked up on the local system";
        EXPECT_FALSE(g.disableAll);
        EXPECT_EQ(g.adjusted.PrivilegeCount, 1u);
        EXPECT_EQ(g.adjusted.Privileges[0].Luid.LowPart, kShutdownLuid.LowPart);
        EXPECT_EQ(g.adjusted.Privileges[0].Attributes, static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
        // The size of TOKEN_PRIVILEGES with one entry: 4 bytes of count, 8 of LUID and 4 of
        // attributes.
        EXPECT_EQ(g.adjustLength, 16u);
        EXPECT_TRUE(g.previousGiven);
        EXPECT_TRUE(g.returnLengthZero);
    }
}

TEST_F(PowerActions, ExitWindowsIsStillCalledWhenThePrivilegeStepsFail) {
    g.lookupWorks = false;
    EXPECT_TRUE(ExitWindowsWithPrivilege(13));
    EXPECT_EQ(g.log, (Log{"open", "lookup", "close", "exit"})) << "nothing to enable without the identifier";
    EXPECT_EQ(g.exitFlags, 13u);

    // Turns lookupWorks back on, so the next case fails at the token alone. No token was opened,
    // so no "close" is expected.
    SetUp();
    g.tokenOpens = false;
    EXPECT_TRUE(ExitWindowsWithPrivilege(4));
    EXPECT_EQ(g.log, (Log{"open", "exit"}));

    SetUp();
    g.platform = VER_PLATFORM_WIN32_WINDOWS;  // 95, 98, Me: no tokens at all
    EXPECT_TRUE(ExitWindowsWithPrivilege(6));
    EXPECT_EQ(g.log, (Log{"exit"}));
    EXPECT_EQ(g.exitFlags, 6u);
}

TEST_F(PowerActions, ARefusedRequestIsReportedAsNotAccepted) {
    g.exitAccepts = false;
    EXPECT_FALSE(ExitWindowsWithPrivilege(13));
}

TEST_F(PowerActions, StandByAndHibernationArguments) {
    EXPECT_TRUE(SuspendSystem(false, false, false));  // "Ждущий режим"
    EXPECT_EQ(g.suspendArgs, (std::vector<BOOLEAN>{0, 0, 0}));
    EXPECT_TRUE(SuspendSystem(true, false, false));  // "Спящий режим"
    // Stops the test here if the call was not recorded, because indexing an empty vector below
    // would be undefined.
    ASSERT_EQ(g.suspendArgs.size(), 3u);
    // BOOLEAN is one byte, so all bits set reads as 0xFF, not as TRUE (1).
    EXPECT_EQ(g.suspendArgs[0], 0xFF) << "a true value with all bits set";
    EXPECT_EQ(g.suspendArgs[1], 0);
    EXPECT_EQ(g.suspendArgs[2], 0);
    SuspendSystem(false, true, true);
    EXPECT_EQ(g.suspendArgs, (std::vector<BOOLEAN>{0, 0xFF, 0xFF})) << "the order of the three arguments";
    // Three calls have been made by now, yet the list holds a single entry.
    EXPECT_EQ(g.bound, (std::vector<std::string>{"POWRPROF.dll!SetSuspendState"})) << "bound once, then kept";
    g.suspendResult = 0;
    EXPECT_FALSE(SuspendSystem(false, false, false)) << "a failed SetSuspendState";
}

TEST_F(PowerActions, WithoutThePowerLibrarySuspendDoesNothingAndTriesAgainNextTime) {
    g.libraryPresent = false;
    EXPECT_FALSE(SuspendSystem(false, false, false));
    EXPECT_FALSE(SuspendSystem(true, false, false));
    EXPECT_EQ(g.binds, 2) << "looked for again on each call";
    EXPECT_TRUE(g.suspendArgs.empty());
    // The library appears between calls. The third call binds and succeeds, so a failed lookup is
    // not remembered.
    g.libraryPresent = true;
    EXPECT_TRUE(SuspendSystem(true, false, false));
    EXPECT_EQ(g.binds, 3);
}

TEST_F(PowerActions, SleepItemsFollowThePowerLibrary) {
    struct Case {
        DWORD platform;
        bool library, exports;
        BOOLEAN suspend, hibernate;
        bool expectSuspend, expectHibernate;
        // Loads expected for one question. Each case asks two, hence the doubling below.
        int loads;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, true, true, 1, 0, true, false, 1},
        {VER_PLATFORM_WIN32_NT, true, true, 0, 1, false, true, 1},
        {VER_PLATFORM_WIN32_NT, true, false, 1, 1, false, false, 1},   // no such export
        {VER_PLATFORM_WIN32_NT, false, true, 1, 1, false, false, 1},   // no power library
        {VER_PLATFORM_WIN32_WINDOWS, true, true, 1, 1, false, false, 0},  // not asked outside NT
    };
    for (const Case& c : cases) {
        SetUp();
        g.platform = c.platform;
        g.libraryPresent = c.library;
        g.exportsPresent = c.exports;
        g.suspendAllowed = c.suspend;
        g.hibernateAllowed = c.hibernate;
        EXPECT_EQ(IsSuspendAllowed(), c.expectSuspend);
        EXPECT_EQ(IsHibernateAllowed(), c.expectHibernate);
        EXPECT_EQ(g.loads, 2 * c.loads);
        // With the library present, one load per question gives 2 loads and 2 frees, even when the
        // export is missing. With it absent, there are 2 attempts but no handle to free.
        EXPECT_EQ(g.frees, c.library ? 2 * c.loads : 0) << "the library is freed again after each question";
    }
}

TEST_F(PowerActions, RealBindingFindsLoadedAndUnloadedModules) {
    TearDown();  // the real calls
    using TickFn = DWORD(WINAPI*)();
    EXPECT_EQ(BindProc<TickFn>(L"kernel32.dll", "GetTickCount"),
              reinterpret_cast<TickFn>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"),
                                                                               "GetTickCount"))));
    // Not loaded by the driver: loaded from the system folder on demand and kept.
    EXPECT_EQ(::GetModuleHandleW(L"powrprof.dll"), nullptr);
    // The check above needs the module not to be loaded yet, so this must be the first thing in
    // the process to bring it in.
    EXPECT_NE(BindProc<FARPROC>(L"powrprof.dll", "SetSuspendState"), nullptr);
    EXPECT_NE(::GetModuleHandleW(L"powrprof.dll"), nullptr);
    // The module is loaded by now, so the null comes from the missing export. The next line covers
    // a module that cannot be found.
    EXPECT_EQ(BindProc<FARPROC>(L"powrprof.dll", "NoSuchExport"), nullptr);
    EXPECT_EQ(BindProc<FARPROC>(L"qbnosuchlibrary.dll", "Anything"), nullptr);
}

TEST_F(PowerActions, RealQuestionsAnswerWhatThePowerLibrarySays) {
    TearDown();
    // The answers depend on the machine, so the test asks the library directly and compares
    // instead of expecting fixed values.
    HMODULE dll = ::LoadLibraryW(L"powrprof.dll");
    ASSERT_NE(dll, nullptr);
    using AskFn = BOOLEAN(WINAPI*)();
    const auto suspend = reinterpret_cast<AskFn>(reinterpret_cast<void*>(::GetProcAddress(dll, "IsPwrSuspendAllowed")));
    const auto hibernate =
        reinterpret_cast<AskFn>(reinterpret_cast<void*>(::GetProcAddress(dll, "IsPwrHibernateAllowed")));
    ASSERT_TRUE(suspend && hibernate);
    EXPECT_EQ(IsSuspendAllowed(), suspend() != 0);
    EXPECT_EQ(IsHibernateAllowed(), hibernate() != 0);
    ::FreeLibrary(dll);
}
