// The look and life of the program's dialogs: no border and no caption bar, a white
// title strip whose picture drags the window, a greyed title and a close glyph with
// the hint "Свернуть", a vertical gradient background, edges that snap to the work
// area, optional alpha blending, and a modal pass with a saved / not saved result.
#pragma once
#include <vector>

#include "Controls.h"
#include "DpiScaler.h"
#include "WindowDrag.h"

namespace qb::ui {

class TDialogForm : public Window {
public:
    static constexpr COLORREF kTop = RGB(255, 255, 255);
    static constexpr COLORREF kBottom = RGB(240, 240, 244);
    static constexpr int kStripHeight = 15;
    // Control ids of the title strip, so tools can find them.
    static constexpr int kIdTime = 90, kIdTitle = 91, kIdHide = 92;

    // Created hidden and centred on the screen; the window text is the title.
    void CreateForm(HWND owner, const wchar_t* className, const std::wstring& title, int clientWidth,
                    int clientHeight);
    // Alpha blending is on exactly when alpha is not 255.
    void SetOpacity(int alpha);

    // Shows the window and runs its own message loop until CloseModal; the program's
    // other windows are disabled meanwhile. True when closed as saved. A WM_QUIT that
    // arrives meanwhile ends the pass as not saved and is passed on.
    bool ShowModal();
    void CloseModal(bool saved);
    bool InModal() const { return inModal_; }

    // Once every control is made (at its 96-DPI place): all of them at the window's DPI.
    void ScaleToDpi() { scaler_.Apply(hwnd_); }
    // A control whose place and size the form sets itself, left alone by the scaling.
    void PlacedByForm(HWND control) { scaler_.Leave(control); }

    // The background colour at a height of the client area, for controls that blend in.
    COLORREF BackgroundAt(int y) const;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The close glyph, Esc and Alt+F4.
    virtual void bHideClick() { CloseModal(false); }

    TMyPanel Panel2;
    TLabel3D Time, lblTitle, bHide;
    Tooltips tips_;

private:

    int clientHeight_ = 0;
    DragByPart drag_;  // by the title strip
    DpiScaler scaler_;
    bool inModal_ = false;
    int result_ = 0;  // 0 open, 1 saved, 2 not saved
};

}  // namespace qb::ui
