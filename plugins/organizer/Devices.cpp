#include "Devices.h"

#include <mmsystem.h>

#include <vector>

#include "DynProc.h"

namespace qb {

namespace {

OrganizerDevices g_devices;

template <class Fn>
void Override(Fn& target, Fn replacement) {
    if (replacement) target = replacement;
}

}  // namespace

BOOL WINAPI ExitWindowsWithPrivilege(UINT flags) {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&info);
#pragma GCC diagnostic pop
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
            TOKEN_PRIVILEGES tp{};
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (::LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
                TOKEN_PRIVILEGES previous{};
                DWORD length = 0;
                ::AdjustTokenPrivileges(token, FALSE, &tp, sizeof(previous), &previous, &length);
            }
            ::CloseHandle(token);
        }
    }
    return ::ExitWindowsEx(flags, 0);
}

void BindDevices() {
    OrganizerDevices d;
    d.PlaySoundW = ::PlaySoundW;
    d.ExitWindowsWithPrivilege = ExitWindowsWithPrivilege;
    // Bound once found; a system without remote access simply has no connections.
    static HMODULE ras = nullptr;
    if (!ras) ras = LoadSystemLibrary(L"rasapi32.dll");
    if (ras) {
        d.RasEnumConnectionsA = BindProc<decltype(d.RasEnumConnectionsA)>(ras, "RasEnumConnectionsA");
        d.RasGetConnectStatusA = BindProc<decltype(d.RasGetConnectStatusA)>(ras, "RasGetConnectStatusA");
        d.RasHangUpA = BindProc<decltype(d.RasHangUpA)>(ras, "RasHangUpA");
    }
    const auto get = BindProc<TGetOrganizerDevices>(::GetModuleHandleW(nullptr), QB_ORGANIZER_DEVICES_EXPORT);
    if (const OrganizerDevices* host = get ? get() : nullptr) {
        Override(d.PlaySoundW, host->PlaySoundW);
        Override(d.ExitWindowsWithPrivilege, host->ExitWindowsWithPrivilege);
        Override(d.RasEnumConnectionsA, host->RasEnumConnectionsA);
        Override(d.RasGetConnectStatusA, host->RasGetConnectStatusA);
        Override(d.RasHangUpA, host->RasHangUpA);
    }
    g_devices = d;
}

const OrganizerDevices& Devices() { return g_devices; }

bool TDialUp::EnumerateConnections() {
    const OrganizerDevices& d = Devices();
    if (!d.RasEnumConnectionsA || !d.RasGetConnectStatusA) return false;
    std::vector<RasConnA> conns(100);
    conns[0].dwSize = sizeof(RasConnA);
    DWORD bytes = static_cast<DWORD>(conns.size() * sizeof(RasConnA));
    DWORD count = 0;
    if (d.RasEnumConnectionsA(conns.data(), &bytes, &count) != 0) return false;
    if (count > conns.size()) count = static_cast<DWORD>(conns.size());
    // Copied first: a handler that hangs up runs a message loop, which may enumerate again.
    conns.resize(count);
    for (RasConnA& c : conns) {
        c.szEntryName[sizeof(c.szEntryName) - 1] = '\0';
        c.szDeviceType[sizeof(c.szDeviceType) - 1] = '\0';
        c.szDeviceName[sizeof(c.szDeviceName) - 1] = '\0';
        RasConnStatusA status{};
        status.dwSize = sizeof(status);
        d.RasGetConnectStatusA(c.hrasconn, &status);
        if (OnActiveConnection) OnActiveConnection(c.hrasconn, status, c.szEntryName, c.szDeviceType, c.szDeviceName);
    }
    return true;
}

bool TDialUp::HangUp(HANDLE handle, DWORD timeoutMs) {
    const OrganizerDevices& d = Devices();
    if (!d.RasHangUpA || d.RasHangUpA(handle) != 0) return false;
    if (!d.RasGetConnectStatusA) return true;
    // The connection is gone when its status can no longer be read. A line that never
    // lets go must not hold the panel's thread for ever.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        RasConnStatusA status{};
        status.dwSize = sizeof(status);
        if (d.RasGetConnectStatusA(handle, &status) == ERROR_INVALID_HANDLE) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        if (ProcessMessages) ProcessMessages();
    }
}

}  // namespace qb
