// Moving the borderless windows by hand: dragging by a part of them (a title strip, the
// header), and snapping a moved window's edges to the work area.
#pragma once
#include <vector>

#include <windows.h>

#include "placement.h"

namespace qb::ui {

// Feed it the mouse messages of the part, in the part's coordinates, and its
// WM_CAPTURECHANGED; a left or right button held down over the part drags the whole
// window until it is released or the part loses the capture.
class DragByPart {
public:
    void OnMouse(HWND window, HWND part, UINT msg, POINT pt, WPARAM keys);
    void Cancel();  // the window hides or goes modal: no drag goes on

private:
    bool dragging_ = false;
    POINT from_{};
};

// For WM_WINDOWPOSCHANGING: a move that ends near the edges of its monitor's work area
// snaps to them; a move that also resizes is left alone. The monitors come from the
// list, or from the system when it is empty.
void SnapMoveToWorkArea(HWND window, WINDOWPOS& pos, const std::vector<MonitorArea>& monitors = {});

// The system moves the window with the mouse, as by a caption, until the button is released.
void StartSystemMove(HWND window);

}  // namespace qb::ui
