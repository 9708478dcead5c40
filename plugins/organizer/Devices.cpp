#include "Devices.h"

#include <mmsystem.h>

#include <vector>

#include "DynProc.h"
#include "Power.h"

namespace qb {

namespace {

OrganizerDevices g_devices;

template <class Fn>
void Override(Fn& target, Fn replacement) {
    if (replacement) target = replacement;
}

// The panel's power routine in the form the device table holds.
BOOL WINAPI ExitWindowsForAlarm(UINT flags) { return ExitWindowsWithPrivilege(flags) ? TRUE : FALSE; }

}  // namespace

void BindDevices() {
    OrganizerDevices d;
    d.PlaySoundW = ::PlaySoundW;
    d.ExitWindowsWithPrivilege = ExitWindowsForAlarm;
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
