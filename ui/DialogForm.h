// The look and life of the dialogs of the panel and of its alarm plug-in: no border and
// no caption bar, a title strip that moves the window, a greyed title and a close spot
// with the hint "Свернуть", scaling to the monitor's DPI, and either a modal pass with a
// saved / not saved result or a modeless life under the program's one message loop.
// The panel's dialogs have a vertical gradient background, optional alpha blending and
// edges that snap to the work area; the plug-in's a 1-pixel frame and square marks.
#pragma once
#include <initializer_list>
#include <optional>
#include <vector>

#include "Controls.h"
#include "DialogKeys.h"
#include "DpiScaler.h"
#include "WindowDrag.h"

namespace qb::ui {

struct DialogFrame {
    // Plain: a white strip with the title as a label of its own and a drawn cross.
    // Shaded: a blue-to-white strip that carries the title itself, with a framed close box.
    // Marked (the plug-in's): a light-grey strip 13 high inside a 1-pixel frame, the title a
    // greyed label beside it, click spots over small square marks. A press on the strip,
    // the title or the window itself moves the window as the system moves a caption; the
    // window is placed when it is first shown and keeps the focus where it was left.
    enum class Strip { Plain, Shaded, Marked } strip = Strip::Plain;
    const wchar_t* windowText = nullptr;  // when not the title
    // Shown modelessly: the program's message loop gives it the dialog keys.
    bool modeless = false;

    // Marked only; places at 96 DPI within the body (inside the frame).
    COLORREF frameColor = RGB(0, 0, 0);  // the frame, the window's own background
    // The body is a white panel of this name with a line frame, carrying the strip and
    // the controls; none: the controls lie on the window itself.
    const wchar_t* bodyPanel = nullptr;
    RECT titleRect{};
    HFONT titleFont = nullptr;
    int hideSpotX = 0;                 // the "Свернуть" spot on the strip
    std::optional<int> exitSpotX;      // a "Выход" spot, when the window has one
    std::optional<POINT> firstPlace;   // on the screen; centred when none
};

// The plug-in's strip colour; its title labels and spots blend into it.
constexpr COLORREF kMarkedStripColor = RGB(212, 208, 200);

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

    // A modeless window: shown (FormShow first, and placed the first time) when it was
    // hidden, then brought to the front either way.
    void ShowModeless();
    void Close() { Show(false); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The close glyph, Esc and Alt+F4.
    virtual void bHideClick() { CloseModal(false); }
    // The "Выход" spot.
    virtual void bExitClick() {}
    // Fills the controls as the window goes from hidden to shown.
    virtual void FormShow() {}

    // Marked: where the controls lie (the body panel or the window itself) and their
    // offset there (the frame's width on the window, none on the panel).
    HWND Body() const { return body_; }
    int BodyInset() const { return bodyInset_; }
    // Marked: once the controls are made, the spots, the title and the strip go on top of
    // them, and below those the given ones in that order.
    void StackStrip(std::initializer_list<HWND> below = {});

    TMyPanel Panel2;
    TLabel3D Time, lblTitle, bHide, bExit;
    Tooltips tips_;
    FocusKeeper focus_;  // Marked

private:
    void CreateMarkedStrip(const std::wstring& title, int clientWidth, int clientHeight);
    bool Marked() const { return frame_.strip == DialogFrame::Strip::Marked; }

    DialogFrame frame_;
    int clientWidth_ = 0, clientHeight_ = 0;
    TMyPanel bodyPanel_;
    HWND body_ = nullptr;
    int bodyInset_ = 0;
    bool placed_ = false;
    DragByPart drag_;  // by the title strip
    DpiScaler scaler_;
    bool inModal_ = false;
    int result_ = 0;  // 0 open, 1 saved, 2 not saved
};

}  // namespace qb::ui
