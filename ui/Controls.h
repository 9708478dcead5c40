// Controls of the form-and-control layer. Each is a real child window whose class
// name says what it is and whose text is what it shows or hints.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Accessible.h"
#include "Handles.h"  // the owners, also by their ui:: names
#include "Window.h"

namespace qb::ui {

using ClickHandler = std::function<void()>;
using MouseHandler = std::function<void(UINT msg, POINT pt, WPARAM keys)>;

// Tooltips for the controls of one top-level window. A control's tip is its window text
// at the moment the tip shows, or a text of its own. The tips ask their own window for
// the text, so a tip shows whatever window its control sits on.
class Tooltips {
public:
    Tooltips();
    ~Tooltips();
    Tooltips(const Tooltips&) = delete;
    Tooltips& operator=(const Tooltips&) = delete;

    void Create(HWND owner);
    void Add(HWND control);
    void Remove(HWND control);
    // A tip with its own text, for controls whose window text is something else.
    void SetText(HWND control, const std::wstring& text);
    HWND Handle() const { return tip_.get(); }

private:
    class TextSource;
    std::unique_ptr<TextSource> source_;  // receives the tips' questions for text
    UniqueWindow tip_;
};

// A flat 36 x 36 button (at 96 DPI) showing an icon centred, no caption. Window text = hint,
// control id = tag.
class TMySpeedButton : public Window {
public:
    static constexpr const wchar_t* kClass = L"TMySpeedButton";
    // Created with its hint and in its place, so no one ever sees the button without its
    // hint or elsewhere (whoever reads the windows meanwhile would take it for another).
    void Create(HWND parent, int tag, int size, const std::wstring& hint = {}, POINT at = {});
    void SetIcon(HICON icon);  // not owned: the item owns its icon
    HICON Icon() const { return icon_; }
    int IconSide = 0;  // the side the icon is shown at when it is smaller (0: as it is)
    ClickHandler OnClick;
    // The pointer left the system's drag rectangle with the left button held: the press
    // is a drag, no click. Answers whether someone took the drag over (and the capture).
    std::function<bool(POINT pressScreen)> OnDragStart;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    HICON icon_ = nullptr;
    bool hot_ = false;
    bool pressed_ = false;
    POINT pressAt_{};  // client point of the left press
    bool hideFocus_ = false;  // WM_UPDATEUISTATE: the focus is not drawn
};

// A panel: plain background, optional single-line border or bevels.
class TMyPanel : public Window {
public:
    enum class Frame { None, Single, Bevel };
    void Create(HWND parent, const wchar_t* className, const std::wstring& text, int x, int y, int w, int h,
                Frame frame, COLORREF color, bool visible = true);
    void SetColor(COLORREF color);
    MouseHandler OnMouse;  // button presses, moves and releases on the panel itself, and the capture's loss
    std::function<void()> OnDoubleClick;
    // source: the window the menu was asked for on (a child button, or the panel itself).
    std::function<void(POINT screen, HWND source)> OnContextMenu;
    // Text drawn centred in the panel (the tab bar shows the tab name).
    bool ShowCaption = false;
    HFONT Font = nullptr;
    // How screen readers see it; unset, the system describes it (and its child windows).
    std::shared_ptr<const AccessibleInfo> Accessible;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Frame frame_ = Frame::None;
    UniqueBrush brush_;
    COLORREF color_ = RGB(255, 255, 255);
};

// A label with a two-colour gradient, a border and a shadow colour; it can act as a
// link (blue, underlined, hand cursor) and as a picture-like hot spot.
class TLabel3D : public Window {
public:
    static constexpr const wchar_t* kClass = L"TLabel3D";
    struct Style {
        COLORREF from = RGB(255, 255, 255), to = RGB(255, 255, 255);
        bool gradient = false, vertical = true, border = false, link = false, centred = false, greyed = false;
        bool handCursor = false;
        HFONT font = nullptr;
        COLORREF textColor = RGB(0, 0, 0);
        // Paints a symbol in the label's rectangle (hot spots, the header picture).
        std::function<void(HDC, const RECT&)> picture;
    };
    void Create(HWND parent, const std::wstring& text, int x, int y, int w, int h, const Style& style, int id = 0);
    Style& GetStyle() { return style_; }
    ClickHandler OnClick;
    MouseHandler OnMouse;
    std::function<void(POINT screen)> OnContextMenu;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Style style_;
};

// What WM_CHAR carries for the Enter and Esc keys.
constexpr wchar_t kCharEnter = L'\r';
constexpr wchar_t kCharEscape = L'\x1b';

// Paints a gradient from one colour to another.
void FillGradient(HDC dc, const RECT& r, COLORREF from, COLORREF to, bool vertical);
// The colour of such a gradient at `at` of `length` (clamped), so that controls drawn
// over it blend in.
COLORREF GradientColorAt(COLORREF from, COLORREF to, int at, int length);

// Alpha blending is on exactly when alpha is not 255 (opaque). No window, nothing done.
void SetOpacity(HWND window, int alpha);

}  // namespace qb::ui
