// What shows the panel from the mouse, and what becomes of the middle presses and
// releases the hook reports: shown, passed on to the program under the pointer, kept
// back, or given back later as they were.
#pragma once
#include <cstdint>

#include "placement.h"

namespace qb {

// Stored as its number: the order never changes.
enum class MouseTrigger : std::uint8_t {
    Middle,       // the middle button alone
    CtrlMiddle,   // the middle button with Ctrl (and neither Shift nor Alt)
    ShiftMiddle,  // ... with Shift
    AltMiddle,    // ... with Alt
    HoldMiddle,   // the middle button held still for kHoldTimeMs; a shorter click reaches the program
};
constexpr int kMouseTriggerCount = 5;
constexpr std::uint32_t kHoldTimeMs = 300;

struct TriggerOptions {
    MouseTrigger Trigger = MouseTrigger::Middle;
    // The press and release that show or hide the panel do not reach the program under
    // the pointer. A hold never does: it is no click of the program's.
    bool SwallowClick = false;
    bool operator==(const TriggerOptions&) const = default;
};

struct KeysHeld {
    bool Ctrl = false, Shift = false, Alt = false;
};

enum class TriggerAction {
    None,
    TogglePanel,  // show the panel at the pointer, or hide it
    StartHold,    // time the hold from now (Tick until it is decided)
    ReplayPress,  // give the held-back press to the program now; its release goes through
    ReplayClick,  // give the held-back press and its release to the program now
};

struct TriggerAnswer {
    TriggerAction Action = TriggerAction::None;
    bool Swallow = false;  // the hook drops the press or release: the program never sees it
    bool operator==(const TriggerAnswer&) const = default;
};

class MiddleButtonTrigger {
public:
    // Forgets a press under way: what it held back is given up, not replayed.
    void SetOptions(const TriggerOptions& options);
    const TriggerOptions& Options() const { return options_; }

    // The hook must report middle releases too: some press may have been held back.
    bool ReportsReleases() const;

    // Whether a middle press with these keys is a trigger's press at all.
    bool Counts(KeysHeld keys) const;
    // A middle press; excluded: the window under the pointer is an excluded program's.
    TriggerAnswer Press(Point at, KeysHeld keys, bool excluded, std::uint32_t nowMs);
    TriggerAnswer Release();
    // While a hold is timed: the pointer's place now. A move out of the drag rectangle
    // (dragWidth x dragHeight around the press) makes it a drag, which the program gets.
    TriggerAction Tick(Point at, std::uint32_t nowMs, int dragWidth, int dragHeight);
    bool Holding() const { return state_ == State::Holding; }

private:
    enum class State { Idle, Holding, Claimed };  // Claimed: the coming release is ours
    TriggerOptions options_;
    State state_ = State::Idle;
    Point pressAt_;
    std::uint32_t pressTime_ = 0;
};

}  // namespace qb
