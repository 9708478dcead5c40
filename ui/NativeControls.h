// Native controls (list box, button, drop-down list, track bar) that raise their own events. A parent
// passes the notifications it gets to ReflectNotification, which finds the sending
// control's object through a window property: no form compares child handles.
#pragma once
#include <windows.h>

#include <functional>

namespace qb::ui {

class NativeControl {
public:
    NativeControl() = default;
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    virtual ~NativeControl() { Attach(nullptr); }

    // Takes the events of a control made elsewhere (CreateWindowEx); null lets go.
    void Attach(HWND control);
    NativeControl& operator=(HWND control) {
        Attach(control);
        return *this;
    }
    HWND Handle() const { return hwnd_; }
    operator HWND() const { return hwnd_; }

    // The context menu was asked for over the control (-1, -1: from the keyboard).
    std::function<void(POINT screen)> OnContextMenu;

protected:
    friend bool ReflectNotification(UINT msg, WPARAM wParam, LPARAM lParam);
    // A WM_COMMAND notification code; true when handled.
    virtual bool Command(UINT) { return false; }
    virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
    virtual bool Scroll() { return false; }

private:
    HWND hwnd_ = nullptr;
};

class TListBox : public NativeControl {
public:
    using NativeControl::operator=;
    std::function<void()> OnSelChange;
    std::function<void()> OnDblClick;
    std::function<void(const DRAWITEMSTRUCT&)> OnDrawItem;  // owner-drawn lists

protected:
    bool Command(UINT code) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;
};

class TButton : public NativeControl {
public:
    using NativeControl::operator=;
    std::function<void()> OnClick;  // a push button, or a check box ticked or cleared

protected:
    bool Command(UINT code) override;
};

class TDropDownList : public NativeControl {
public:
    using NativeControl::operator=;
    std::function<void()> OnSelChange;  // another entry was chosen (a combo box of any style)

protected:
    bool Command(UINT code) override;
};

class TTrackBar : public NativeControl {
public:
    using NativeControl::operator=;
    std::function<void()> OnChange;  // its position moved, by any means

protected:
    bool Scroll() override;
};

// For WM_COMMAND, WM_DRAWITEM, WM_HSCROLL, WM_VSCROLL and WM_CONTEXTMENU: true when the
// control that sent it has an object here that handled it (the parent answers as it
// does for a handled message: 0, or TRUE for WM_DRAWITEM).
bool ReflectNotification(UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qb::ui
