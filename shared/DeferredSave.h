// Saving a data file a moment after the last change of a burst: one timer of a window,
// re-armed by every change; when it runs out the bytes are made and written on a thread
// of their own, so neither a click nor a tick waits for the disk. A failed write is told
// once, until a write succeeds again; the next change tries again.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "FileIo.h"

namespace qb {

class DeferredSave {
public:
    static constexpr UINT kDelayMs = 1500;

    // The file stays the caller's (it also loads it); window gets the timer and, when a
    // write has ended, savedMessage.
    DeferredSave(DataFile& file, UINT_PTR timerId, UINT savedMessage) :
        file_(file), timer_(timerId), savedMessage_(savedMessage) {}
    DeferredSave(const DeferredSave&) = delete;
    DeferredSave& operator=(const DeferredSave&) = delete;

    void Attach(HWND window) { window_ = window; }
    std::function<std::string()> Bytes;              // what the file should hold now
    std::function<void(const std::wstring&)> Tell;   // shows a failure to the user
    std::function<void()> OnDue;                     // more work that rides on the same moment

    // The file's contents changed: written once the burst is over.
    void Changed();
    // Only the moment is armed (for what OnDue writes).
    void Arm();
    // No write comes from the timer any more (the window goes, the program ends).
    void Cancel();
    // The window's WM_TIMER and savedMessage; true when it was one of these.
    bool HandleMessage(UINT msg, WPARAM wParam);
    // Writes now and waits for it (closing, ending): false when it failed, and that is
    // told every time.
    bool SaveNow();
    // A failure of something written on this moment besides the file: told once too.
    void Failed(const std::wstring& error);

private:
    void Due();
    void Saved();

    DataFile& file_;
    HWND window_ = nullptr;
    UINT_PTR timer_;
    UINT savedMessage_;
    bool dirty_ = false;
    bool told_ = false;
};

}  // namespace qb
