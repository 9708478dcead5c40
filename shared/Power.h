// Log-off, restart, shut-down and the two sleep states, shared by the panel's power
// menu and the alarm plug-in. The power library is bound at run time, so the programs
// start on systems without it.
#pragma once
#include <windows.h>

namespace qb {

// What the power menu and the alarms ask of ExitWindowsEx: always forced, so no program
// can hold the session open.
constexpr UINT kForcedPowerOff = EWX_SHUTDOWN | EWX_FORCE | EWX_POWEROFF;
constexpr UINT kForcedRestart = EWX_REBOOT | EWX_FORCE;
constexpr UINT kForcedLogOff = EWX_LOGOFF | EWX_FORCE;
static_assert(kForcedPowerOff == 13 && kForcedRestart == 6 && kForcedLogOff == 4, "the flags the menus always sent");

// ExitWindowsEx with the shut-down privilege enabled first on the NT family. True when
// the system accepted it.
bool ExitWindowsWithPrivilege(UINT flags);

// SetSuspendState(hibernate, force critical, disable wake events). False when the
// power library or the function is missing (it is looked for again next time).
bool SuspendSystem(bool hibernate, bool forceCritical, bool disableWakeEvents);

// What the power library says at the moment of the call; false outside the NT family.
bool IsSuspendAllowed();
bool IsHibernateAllowed();

// The system calls behind the routines above. Tests put fakes in; the product uses
// SystemPowerCalls().
struct PowerCalls {
    DWORD (*PlatformId)();
    BOOL(WINAPI* OpenProcessToken)(HANDLE process, DWORD access, PHANDLE token);
    BOOL(WINAPI* LookupPrivilegeValueW)(LPCWSTR system, LPCWSTR name, PLUID luid);
    BOOL(WINAPI* AdjustTokenPrivileges)(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD length,
                                        PTOKEN_PRIVILEGES previous, PDWORD returnLength);
    BOOL(WINAPI* CloseHandle)(HANDLE handle);
    BOOL(WINAPI* ExitWindowsEx)(UINT flags, DWORD reason);
    FARPROC (*BindProc)(const wchar_t* module, const char* name);
    HMODULE (*LoadSystemLibrary)(const wchar_t* name);
    BOOL(WINAPI* FreeLibrary)(HMODULE module);
    FARPROC(WINAPI* GetProcAddress)(HMODULE module, LPCSTR name);
};
PowerCalls SystemPowerCalls();
// Replaces the calls in use and forgets a SetSuspendState bound through the old ones.
void SetPowerCalls(const PowerCalls& calls);

}  // namespace qb
