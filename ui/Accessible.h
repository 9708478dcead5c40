// What screen readers learn about a window through the standard accessibility interface:
// its name (the window text), role and state, and the painted parts it holds that are
// no windows of their own (the tabs of the tab bar).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qb::ui {

struct AccessiblePart {
    std::wstring Name;
    long Role = 0;
    long State = 0;
    RECT Screen{};  // where it is shown, in screen coordinates
};

struct AccessibleInfo {
    long Role = 0;
    long State = 0;  // beyond what the window shows by itself (visible, enabled, focused)
    std::wstring DefaultAction;
    // The painted parts, child ids 1 to n, asked for each time a reader looks.
    std::function<std::vector<AccessiblePart>()> Parts;
    // The default action of the window (child 0) or of one of its parts; run later from
    // the message loop, never inside the reader's call.
    std::function<void(long child)> DoDefault;
};

// Answers WM_GETOBJECT for the window's client area; 0 for other objects, which the
// system then describes itself.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const std::shared_ptr<const AccessibleInfo>& info);

// A reader's default action reaches the window as this posted message (wParam = child
// id); the window runs it through RunAccessibleDefault.
UINT AccessibleDefaultMessage();
bool RunAccessibleDefault(UINT msg, WPARAM wParam, const AccessibleInfo* info);

}  // namespace qb::ui
