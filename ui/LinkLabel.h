// A label drawn as a hyperlink (blue, underlined, Verdana, hand cursor) that acts on a
// click; disabled, it is grey and does nothing.
#pragma once
#include "Controls.h"

namespace qb::ui {

class TLinkLabel : public TLabel3D {
public:
    // from and to: the background behind it, top and bottom.
    void Create(HWND parent, const std::wstring& text, int x, int y, int width, int height, COLORREF from,
                COLORREF to, int id);
    void SetEnabled(bool enabled) { ::EnableWindow(hwnd_, enabled); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace qb::ui
