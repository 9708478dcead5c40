// The mouse trigger: which middle presses show or hide the panel, the hold timed here,
// and the presses given back to the program that was to have them.
#include "Handles.h"
#include "hook_rules.h"
#include "quillbank.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr UINT kHoldPollMs = 15;  // how often the pointer is looked at while a hold is timed

bool KeyDown(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }
KeysHeld HeldKeys() { return {KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), KeyDown(VK_MENU)}; }

// A middle press (and its release) for the window under the pointer, marked so the hook
// lets it through without asking the panel again.
void GiveBack(bool withRelease) {
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_MIDDLEDOWN;
    input[0].mi.dwExtraInfo = QB_REPLAYED_INPUT;
    input[1] = input[0];
    input[1].mi.dwFlags = MOUSEEVENTF_MIDDLEUP;
    ::SendInput(withRelease ? 2 : 1, input, sizeof(INPUT));
}

// The bytes after the first 12 of the hook's block, through a view of the panel's own:
// the library keeps its four exports. Opened once; null without a block (no hook).
TSharedHookData* BlockTail() {
    constexpr DWORD access = FILE_MAP_WRITE | FILE_MAP_READ;
    static const ui::UniqueHandle mapping(::OpenFileMappingA(access, FALSE, QB_HOOK_MAPPING_NAME));
    static const ui::UniqueView view(mapping ? ::MapViewOfFile(mapping.get(), access, 0, 0, 0) : nullptr);
    return static_cast<TSharedHookData*>(view.get());
}

}  // namespace

void TfrmMain::ApplyTrigger() {
    ::KillTimer(hwnd_, kTimerHold);
    trigger_.SetOptions(Opt.Trigger);
    if (TSharedHookData* block = BlockTail()) block->ReportRelease = trigger_.ReportsReleases() ? 1 : 0;
}

LRESULT TfrmMain::OnMiddlePress(LPARAM hookCode) {
    POINT p;
    ::GetCursorPos(&p);
    const uint32_t now = ::GetTickCount();
    // Where the press was, which the hook noted: the pointer may have moved on since.
    // Two reports of one press name the same point.
    const TSharedHookData* block = BlockTail();
    const Point pressedAt = block ? Point{block->PressX, block->PressY} : Point{p.x, p.y};
    if (pressFilter_.IsRepeat(pressedAt, now, hookCode == hook::kHcNoRemove)) return lastPressAnswer_;
    const KeysHeld keys = HeldKeys();
    // The owner of the window under the pointer is looked up only for a press that counts.
    const bool excluded = trigger_.Counts(keys) && IsExcluded(p);
    const TriggerAnswer a = trigger_.Press(pressedAt, keys, excluded, now);
    if (a.Action == TriggerAction::TogglePanel) TogglePanelAt(p);
    if (a.Action == TriggerAction::StartHold) ::SetTimer(hwnd_, kTimerHold, kHoldPollMs, nullptr);
    lastPressAnswer_ = a.Swallow ? 1 : 0;
    return lastPressAnswer_;
}

LRESULT TfrmMain::OnMiddleRelease() {
    const TriggerAnswer a = trigger_.Release();
    if (a.Action == TriggerAction::ReplayClick) {
        ::KillTimer(hwnd_, kTimerHold);
        GiveBack(true);
    }
    return a.Swallow ? 1 : 0;
}

void TfrmMain::HoldTimer() {
    POINT p;
    ::GetCursorPos(&p);
    const TriggerAction action = trigger_.Tick(Point{p.x, p.y}, ::GetTickCount(), ::GetSystemMetrics(SM_CXDRAG),
                                               ::GetSystemMetrics(SM_CYDRAG));
    if (!trigger_.Holding()) ::KillTimer(hwnd_, kTimerHold);
    if (action == TriggerAction::ReplayPress) GiveBack(false);  // a drag: the program has it from here
    if (action == TriggerAction::TogglePanel) TogglePanelAt(p);
}

}  // namespace qb
