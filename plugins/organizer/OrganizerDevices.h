// The plug-in's real devices (sound, dial-up, shutting down) as function pointers. The
// product binds the system's functions; a host program that exports
// QB_ORGANIZER_DEVICES_EXPORT may hand in its own, which is how the tests watch what an
// alarm would do to a machine that has no modem and must not be switched off.
#pragma once
#include <windows.h>

namespace qb {

// The remote-access records in their first form (412 and 160 bytes on 32-bit Windows),
// which every version of rasapi32 accepts.
struct RasConnA {
    DWORD dwSize;
    HANDLE hrasconn;
    char szEntryName[257];
    char szDeviceType[17];
    char szDeviceName[129];
};
struct RasConnStatusA {
    DWORD dwSize;
    DWORD rasconnstate;
    DWORD dwError;
    char szDeviceType[17];
    char szDeviceName[129];
};
#ifndef _WIN64
static_assert(sizeof(RasConnA) == 412, "the first RASCONNA form");
#endif
static_assert(sizeof(RasConnStatusA) == 160, "the first RASCONNSTATUSA form");

struct OrganizerDevices {
    BOOL(WINAPI* PlaySoundW)(LPCWSTR sound, HMODULE module, DWORD flags) = nullptr;
    // ExitWindowsEx with the shut-down privilege enabled first.
    BOOL(WINAPI* ExitWindowsWithPrivilege)(UINT flags) = nullptr;
    DWORD(WINAPI* RasEnumConnectionsA)(RasConnA* conns, DWORD* bytes, DWORD* count) = nullptr;
    DWORD(WINAPI* RasGetConnectStatusA)(HANDLE conn, RasConnStatusA* status) = nullptr;
    DWORD(WINAPI* RasHangUpA)(HANDLE conn) = nullptr;
};

// Exported by a host program that replaces devices: returns the replacements (null
// members keep the real function).
typedef const OrganizerDevices*(WINAPI* TGetOrganizerDevices)();
#define QB_ORGANIZER_DEVICES_EXPORT "QbOrganizerDevices"

}  // namespace qb
