// The body of the mouse hook procedure, on a given shared block. Kept in a header so
// that the benchmark runs the very same code as quillbank.dll.
#pragma once
#include "hook_rules.h"
#include "quillbank.h"

namespace qb::hook {

inline HWND PanelWindow(const TSharedHookData* block) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(block->PanelWindow)));
}
inline HHOOK HookHandle(const TSharedHookData* block) {
    return static_cast<HHOOK>(LongToHandle(static_cast<LONG>(block->HookHandle)));
}

// A hung or stopped panel must not freeze every other program's clicks: give up
// after a short wait. A responsive panel handles the message within it.
constexpr UINT kSendTimeoutMs = 300;

// True when the panel answered nonzero: the event is its own. A panel that did not
// answer in time takes nothing.
inline bool Notify(const TSharedHookData* block, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(PanelWindow(block), message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                               kSendTimeoutMs, &result) != 0 &&
           result != 0;
}

inline bool Replayed(LPARAM info) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info);
    return mouse && mouse->dwExtraInfo == QB_REPLAYED_INPUT;
}

inline void NotePressPoint(TSharedHookData* block, LPARAM info) {
    if (const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info)) {
        block->PressX = mouse->pt.x;
        block->PressY = mouse->pt.y;
    }
}

// Nonzero keeps the event from the window it was meant for.
constexpr LRESULT kSwallow = 1;

inline LRESULT HandleMouseEvent(TSharedHookData* block, int code, WPARAM message, LPARAM info) {
    if (!block) return CallNextHookEx(nullptr, code, message, info);
    switch (Classify(code, static_cast<unsigned>(message), block->OnTop, block->ReportRelease)) {
    case Report::ShowPanel:
        if (Replayed(info)) break;
        NotePressPoint(block, info);
        if (Notify(block, WM_SHOWPANEL, message, code)) return kSwallow;
        break;
    case Report::OfferRelease:
        if (!Replayed(info) && Notify(block, WM_MIDDLERELEASE, message, code)) return kSwallow;
        break;
    case Report::HideIfOutsidePanel: {
        // A hidden panel has nothing to hide: the clicked program does not wait on it.
        // Asking the window is cheaper than any message and cannot go stale.
        const HWND panel = PanelWindow(block);
        if (!IsWindowVisible(panel)) break;
        POINT pt;
        RECT rc;
        if (GetCursorPos(&pt) && GetWindowRect(panel, &rc) && !PtInRect(&rc, pt)) Notify(block, WM_HIDEPANEL, 0, 0);
        break;
    }
    case Report::None:
        break;
    }
    return CallNextHookEx(HookHandle(block), code, message, info);
}

}  // namespace qb::hook
