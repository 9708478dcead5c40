#include "SingleInstance.h"

#include "Options.h"
#include "u_main.h"

namespace qb {

namespace {

// A panel still starting (thousands of buttons, a plug-in's start) answers late, but a
// path is never given up while it may still arrive.
constexpr UINT kSendTimeoutMs = 30000;
constexpr DWORD kPollMs = 25;

}  // namespace

InstanceClaim ClaimInstance(DWORD waitMs) {
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    for (;;) {
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kInstanceMutex);
        const DWORD error = ::GetLastError();
        InstanceClaim claim;
        if (mutex && error != ERROR_ALREADY_EXISTS) {
            claim.Mutex.reset(mutex);
            return claim;
        }
        // Not held open while waiting: a panel that restarts must find it gone.
        if (mutex) ::CloseHandle(mutex);
        // By class and title: the application window carries the same title.
        claim.Running = ::FindWindowW(TfrmMain::kClass, kTitle);
        if (claim.Running || ::GetTickCount64() >= deadline) return claim;
        ::Sleep(kPollMs);
    }
}

std::vector<std::wstring> ForwardToPanel(HWND panel, const std::vector<std::wstring>& paths,
                                         std::string (*encode)(const std::wstring&)) {
    DWORD pid = 0;
    // The panel is asked to come forward: let it, although this copy started last.
    if (::GetWindowThreadProcessId(panel, &pid)) ::AllowSetForegroundWindow(pid);
    std::vector<std::wstring> lost;
    bool answering = true;
    for (const auto& path : paths) {
        if (!answering) {
            lost.push_back(path);  // the panel stopped answering: the rest would wait in vain
            continue;
        }
        std::string text = encode(path);
        COPYDATASTRUCT cds{};
        cds.dwData = 0;
        cds.cbData = static_cast<DWORD>(text.size() + 1);
        cds.lpData = text.data();
        DWORD_PTR taken = FALSE;
        answering = ::SendMessageTimeoutW(panel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                          kSendTimeoutMs, &taken) != 0;
        // Not answered, or answered FALSE: the panel refused it (no path it can use).
        if (!answering || taken == FALSE) lost.push_back(path);
    }
    ::PostMessageW(panel, WM_HOTKEY, kShowRequestId, 0);
    return lost;
}

}  // namespace qb
