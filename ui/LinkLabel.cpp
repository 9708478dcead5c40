/*
 * Sets up a TLabel3D as a link over a gradient, and switches its link look and hand cursor as the
 * window is enabled or disabled.
 */
#include "LinkLabel.h"

namespace qb::ui {

void TLinkLabel::Create(HWND parent, const std::wstring& text, int x, int y, int width, int height, COLORREF from,
                        COLORREF to, int id) {
    Style s;
    s.gradient = true;
    s.from = from;
    s.to = to;
    s.link = true;
    s.handCursor = true;
    s.font = GetFont(L"Verdana", 8, true);
    TLabel3D::Create(parent, text, x, y, width, height, s, id);
}

LRESULT TLinkLabel::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ENABLE:
        GetStyle().link = wParam != FALSE;
        GetStyle().greyed = wParam == FALSE;
        GetStyle().handCursor = wParam != FALSE;
        Invalidate();
        return 0;
    case BM_CLICK:
        // Disabling a window stops its mouse input but not a BM_CLICK sent by code, so that is
        // dropped here.
        if (!::IsWindowEnabled(hwnd_)) return 0;
        break;
    }
    return TLabel3D::HandleMessage(msg, wParam, lParam);
}

}  // namespace qb::ui
