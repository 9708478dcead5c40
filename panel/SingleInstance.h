// One panel per user: either this copy becomes the panel, or it hands its paths to the
// one that runs.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Handles.h"

namespace qb {

struct InstanceClaim {
    ui::UniqueHandle Mutex;  // held: this copy is the panel
    HWND Running = nullptr;  // otherwise the running panel's main window, if it showed up
};

// Creating the mutex is the test: of copies started at the same moment exactly one
// creates it. Another copy waits (bounded) for the running panel's window, which a
// panel that is still starting may not have made yet; should that panel end meanwhile,
// this copy takes its place.
InstanceClaim ClaimInstance(DWORD waitMs);

// Sends each path, as encode makes it 8-bit text, to the running panel, then asks it to
// show itself. Answers the paths that did not become buttons, in their order: those the
// panel refused and those it did not answer for.
std::vector<std::wstring> ForwardToPanel(HWND panel, const std::vector<std::wstring>& paths,
                                         std::string (*encode)(const std::wstring&));

}  // namespace qb
