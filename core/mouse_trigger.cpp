#include "mouse_trigger.h"

namespace qb {

void MiddleButtonTrigger::SetOptions(const TriggerOptions& options) {
    options_ = options;
    state_ = State::Idle;
}

bool MiddleButtonTrigger::ReportsReleases() const {
    return options_.SwallowClick || options_.Trigger == MouseTrigger::HoldMiddle;
}

namespace {

bool KeysMatch(MouseTrigger trigger, KeysHeld k) {
    switch (trigger) {
    case MouseTrigger::CtrlMiddle: return k.Ctrl && !k.Shift && !k.Alt;
    case MouseTrigger::ShiftMiddle: return k.Shift && !k.Ctrl && !k.Alt;
    case MouseTrigger::AltMiddle: return k.Alt && !k.Ctrl && !k.Shift;
    case MouseTrigger::Middle:
    case MouseTrigger::HoldMiddle: return true;  // whatever the keys: the program gets them with its click
    }
    return false;
}

}  // namespace

bool MiddleButtonTrigger::Counts(KeysHeld keys) const { return KeysMatch(options_.Trigger, keys); }

TriggerAnswer MiddleButtonTrigger::Press(Point at, KeysHeld keys, bool excluded, std::uint32_t nowMs) {
    // A press under way cannot be followed by another without its release; a release
    // that never came (the hook was off meanwhile) must not keep anything.
    state_ = State::Idle;
    if (excluded || !KeysMatch(options_.Trigger, keys)) return {};
    if (options_.Trigger == MouseTrigger::HoldMiddle) {
        state_ = State::Holding;
        pressAt_ = at;
        pressTime_ = nowMs;
        return {TriggerAction::StartHold, true};
    }
    if (options_.SwallowClick) state_ = State::Claimed;
    return {TriggerAction::TogglePanel, options_.SwallowClick};
}

TriggerAnswer MiddleButtonTrigger::Release() {
    const State was = state_;
    state_ = State::Idle;
    switch (was) {
    case State::Holding: return {TriggerAction::ReplayClick, true};  // a short click: the program gets it whole
    case State::Claimed: return {TriggerAction::None, true};
    case State::Idle: break;
    }
    return {};
}

TriggerAction MiddleButtonTrigger::Tick(Point at, std::uint32_t nowMs, int dragWidth, int dragHeight) {
    if (state_ != State::Holding) return TriggerAction::None;
    const int dx = at.X > pressAt_.X ? at.X - pressAt_.X : pressAt_.X - at.X;
    const int dy = at.Y > pressAt_.Y ? at.Y - pressAt_.Y : pressAt_.Y - at.Y;
    if (2 * dx > dragWidth || 2 * dy > dragHeight) {
        state_ = State::Idle;
        return TriggerAction::ReplayPress;
    }
    // Unsigned difference: right across the wrap of the tick count too.
    if (nowMs - pressTime_ < kHoldTimeMs) return TriggerAction::None;
    state_ = State::Claimed;
    return TriggerAction::TogglePanel;
}

}  // namespace qb
