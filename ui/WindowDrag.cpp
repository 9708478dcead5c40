#include "WindowDrag.h"

#include <utility>

#include "Monitors.h"

namespace qb::ui {

void DragByPart::OnMouse(HWND window, HWND part, UINT msg, POINT pt, WPARAM keys) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        dragging_ = true;
        from_ = pt;
        ::SetCapture(part);
        break;
    case WM_MOUSEMOVE:
        if (!dragging_) break;
        if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            // The button came up where the part could not see it.
            Cancel();
            break;
        }
        if (pt.x != from_.x || pt.y != from_.y) {
            RECT r;
            ::GetWindowRect(window, &r);
            ::SetWindowPos(window, nullptr, r.left + pt.x - from_.x, r.top + pt.y - from_.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        Cancel();
        break;
    case WM_CAPTURECHANGED:
        // Taken away (a window of the system's, another program): the drag ends here, as
        // the system's own moves do, whatever the moves that were queued meanwhile carry.
        dragging_ = false;
        break;
    }
}

void DragByPart::Cancel() {
    if (std::exchange(dragging_, false)) ::ReleaseCapture();
}

void StartSystemMove(HWND window) {
    ::ReleaseCapture();
    ::SendMessageW(window, WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE with the caption's hit code
}

void SnapMoveToWorkArea(HWND window, WINDOWPOS& pos, const std::vector<MonitorArea>& monitors) {
    if (pos.flags & SWP_NOMOVE) return;
    RECT now;
    ::GetWindowRect(window, &now);
    const int width = now.right - now.left, height = now.bottom - now.top;
    if (!(pos.flags & SWP_NOSIZE) && (pos.cx != width || pos.cy != height)) return;
    const std::optional<MonitorArea> monitor = MonitorOf(monitors, RECT{pos.x, pos.y, pos.x + width, pos.y + height});
    if (!monitor) return;
    const Point p = SnapToWorkArea(Point{pos.x, pos.y}, width, height, monitor->Work);
    pos.x = p.X;
    pos.y = p.Y;
}

}  // namespace qb::ui
