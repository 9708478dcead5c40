// The devices an alarm's action reaches, bound once per start of the plug-in.
#pragma once
#include <functional>
#include <string>

#include "OrganizerDevices.h"

namespace qb {

// The system's functions, with the host program's replacements where it offers them.
// Remote-access functions are null when rasapi32 is missing.
const OrganizerDevices& Devices();
void BindDevices();  // at StartPlugin

// The remote-access connections: lists the active ones and hangs one up.
class TDialUp {
public:
    // Per active connection: its handle, status and names.
    std::function<void(HANDLE handle, const RasConnStatusA& status, const std::string& entryName,
                        const std::string& deviceType, const std::string& deviceName)>
        OnActiveConnection;
    // Runs a nested message loop step while a hang-up is waited for.
    std::function<void()> ProcessMessages;

    // False when the connections could not be listed (no rasapi32, or it failed).
    bool EnumerateConnections();
    // Hangs up and waits until the connection is gone, at most timeoutMs. False when
    // the hang-up was refused or the connection outlived the wait.
    bool HangUp(HANDLE handle, DWORD timeoutMs = 3000);
};

}  // namespace qb
