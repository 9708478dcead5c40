#include "DeferredSave.h"

namespace qb {

void DeferredSave::Changed() {
    dirty_ = true;
    Arm();
}

void DeferredSave::Arm() {
    // Re-armed by every change: one write once a burst of changes is over.
    if (window_) ::SetTimer(window_, timer_, kDelayMs, nullptr);
}

void DeferredSave::Cancel() {
    if (window_) ::KillTimer(window_, timer_);
}

bool DeferredSave::HandleMessage(UINT msg, WPARAM wParam) {
    if (msg == WM_TIMER && wParam == timer_) {
        Due();
        return true;
    }
    if (msg == savedMessage_) {
        Saved();
        return true;
    }
    return false;
}

void DeferredSave::Due() {
    Cancel();
    // Not loaded yet: nothing of the file is known, so nothing may replace it.
    if (dirty_ && !file_.Path().empty() && Bytes) {
        const std::string bytes = Bytes();
        if (file_.Holds(bytes) || file_.SaveInBackground(bytes, window_, savedMessage_, 0))
            dirty_ = false;
        else
            Arm();  // the write before is still under way
    }
    if (OnDue) OnDue();
}

void DeferredSave::Saved() {
    std::wstring error;
    if (file_.FinishBackgroundSave(error)) {
        told_ = false;
        return;
    }
    dirty_ = true;  // tried again with the next change, and when closing
    Failed(error);
}

void DeferredSave::Failed(const std::wstring& error) {
    if (told_) return;
    told_ = true;
    if (Tell) Tell(error);
}

bool DeferredSave::SaveNow() {
    Cancel();
    std::wstring error;
    if (Bytes && file_.Save(Bytes(), error)) {
        dirty_ = false;
        told_ = false;
        return true;
    }
    dirty_ = true;
    if (Tell) Tell(error);
    return false;
}

}  // namespace qb
