/*
 * Ends the session or puts the machine to sleep, and asks whether sleep is allowed. The routines
 * reach the system through one PowerCalls table held by Calls(), which SetPowerCalls can replace.
 * SetSuspendState is bound on first need and kept, while the two permission queries load and free
 * the power library on each call. The table and the kept pointer are shared without a lock.
 */
#include "Power.h"

#include <powrprof.h>

#include <type_traits>

#include "DynProc.h"
#include "Owned.h"
#include "u_Funcs.h"

namespace qb {

namespace {

using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake);
using IsAllowedFn = BOOLEAN(WINAPI*)();
// Bound at run time so the import table stays free of powrprof, but typed as declared.
static_assert(std::is_same_v<SetSuspendStateFn, decltype(&::SetSuspendState)>);
static_assert(std::is_same_v<IsAllowedFn, decltype(&::IsPwrSuspendAllowed)> &&
              std::is_same_v<IsAllowedFn, decltype(&::IsPwrHibernateAllowed)>);

DWORD SystemPlatformId() { return SystemVersion().Platform; }

// Gives the BindProc template one plain signature, so that its address fits the PowerCalls field.
FARPROC BindByName(const wchar_t* module, const char* name) { return BindProc<FARPROC>(module, name); }

// Filled with the system's calls at first use. Returned by reference because SetPowerCalls assigns
// through it.
PowerCalls& Calls() {
    static PowerCalls calls = SystemPowerCalls();
    return calls;
}

// Bound once found; stays for the rest of the run.
SetSuspendStateFn g_setSuspendState = nullptr;

// Whole byte values, as the power library's BOOLEAN arguments are passed.
BOOLEAN AsBoolean(bool value) { return value ? static_cast<BOOLEAN>(0xFF) : static_cast<BOOLEAN>(0); }

// A missing library, a missing export or an exception in the query all give false.
bool AskPowerLibrary(const char* name) {
    const PowerCalls& c = Calls();
    if (c.PlatformId() != VER_PLATFORM_WIN32_NT) return false;
    HMODULE dll = c.LoadSystemLibrary(L"powrprof.dll");
    if (!dll) return false;
    bool allowed = false;
    try {
        if (auto fn = reinterpret_cast<IsAllowedFn>(reinterpret_cast<void*>(c.GetProcAddress(dll, name))))
            allowed = fn() != 0;
    } catch (...) {
    }
    // Reached after an exception too, since the handler above swallows it; otherwise the library
    // would stay loaded.
    c.FreeLibrary(dll);
    return allowed;
}

}  // namespace

PowerCalls SystemPowerCalls() {
    PowerCalls c{};
    c.PlatformId = SystemPlatformId;
    c.OpenProcessToken = ::OpenProcessToken;
    c.LookupPrivilegeValueW = ::LookupPrivilegeValueW;
    c.AdjustTokenPrivileges = ::AdjustTokenPrivileges;
    c.CloseHandle = ::CloseHandle;
    c.ExitWindowsEx = ::ExitWindowsEx;
    c.BindProc = BindByName;
    c.LoadSystemLibrary = LoadSystemLibrary;
    c.FreeLibrary = ::FreeLibrary;
    c.GetProcAddress = ::GetProcAddress;
    return c;
}

void SetPowerCalls(const PowerCalls& calls) {
    Calls() = calls;
    // The kept pointer came through the old table. Without this reset SuspendSystem would go on
    // calling it and never ask the new BindProc.
    g_setSuspendState = nullptr;
}

// Failing to get the privilege does not end the routine: the request is sent in any case, and only
// the answer of ExitWindowsEx decides the result.
bool ExitWindowsWithPrivilege(UINT flags) {
    const PowerCalls& c = Calls();
    if (c.PlatformId() == VER_PLATFORM_WIN32_NT) {
        HANDLE token = nullptr;
        if (c.OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
            TOKEN_PRIVILEGES tp{};
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            // Without the identifier there is nothing to enable; the request still goes out.
            if (c.LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid)) {
                TOKEN_PRIVILEGES previous{};
                DWORD returned = 0;
                // This call can report success without having granted the privilege, so its result
                // is not consulted; a refusal shows in ExitWindowsEx. One entry is changed, so a
                // record with room for one holds the previous state.
                c.AdjustTokenPrivileges(token, FALSE, &tp, sizeof(previous), &previous, &returned);
            }
            c.CloseHandle(token);
        }
    }
    return c.ExitWindowsEx(flags, 0) != FALSE;
}

bool SuspendSystem(bool hibernate, bool forceCritical, bool disableWakeEvents) {
    if (!g_setSuspendState)
        g_setSuspendState =
            reinterpret_cast<SetSuspendStateFn>(reinterpret_cast<void*>(Calls().BindProc(L"POWRPROF.dll", "SetSuspendState")));
    if (!g_setSuspendState) return false;
    return g_setSuspendState(AsBoolean(hibernate), AsBoolean(forceCritical), AsBoolean(disableWakeEvents)) != 0;
}

bool IsSuspendAllowed() { return AskPowerLibrary("IsPwrSuspendAllowed"); }
bool IsHibernateAllowed() { return AskPowerLibrary("IsPwrHibernateAllowed"); }

}  // namespace qb
