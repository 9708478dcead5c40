// The look and life of the program's dialogs: no border and no caption bar, a title
// strip that drags the window, a greyed title and a close glyph with the hint
// "Свернуть", a vertical gradient background, edges that snap to the work area,
// optional alpha blending, scaling to the monitor's DPI, and either a modal pass with
// a saved / not saved result or a modeless life under the program's one message loop.
#pragma once
#include <vector>

#include "Controls.h"
#include "DpiScaler.h"
#include "WindowDrag.h"

namespace qb::ui {

struct DialogFrame {
    // Plain: a white strip with the title as a label of its own and a drawn cross.
    // Shaded: a blue-to-white strip that carries the title itself, with a framed close box.
    enum class Strip { Plain, Shaded } strip = Strip::Plain;
    const wchar_t* windowText = nullptr;  // when not the title
    // Shown modelessly: the program's message loop gives it the dialog keys.
    bool modeless = false;
};

class TDialogForm : public Window {
public:
    static constexpr COLORREF kTop = RGB(255, 255, 255);
    static constexpr COLORREF kBottom = RGB(240, 240, 244);
    static constexpr COLORREF kShadedStripTop = RGB(214, 228, 247);
    static constexpr int kStripHeight = 15;
    // Control ids of the title strip, so tools can find them.
    static constexpr int kIdTime = 90, kIdTitle = 91, kIdHide = 92;

    // Created hidden and centred on the screen.
    void CreateForm(HWND owner, const wchar_t* className, const std::wstring& title, int clientWidth,
                    int clientHeight, const DialogFrame& frame = {});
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
    // A 96-DPI length at the window's DPI, for what the form draws itself.
    int Scaled(int px) const { return scaler_.S(px); }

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
