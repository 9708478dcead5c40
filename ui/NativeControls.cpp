/*
 * Routes the notifications a parent receives back to the object of the control that sent them.
 * Attach stores the object's pointer in a window property, ReflectNotification reads it through
 * the handle in the message, and the virtual Command, DrawItem or Scroll raises the matching
 * event. A false result means that no object or no handler took the message.
 */
#include "NativeControls.h"

#include <windowsx.h>

namespace qb::ui {

namespace {

constexpr wchar_t kObjectProp[] = L"QbNativeControl";

NativeControl* ObjectOf(HWND control) {
    return control ? static_cast<NativeControl*>(::GetPropW(control, kObjectProp)) : nullptr;
}

}  // namespace

void NativeControl::Attach(HWND control) {
    // Removes the property only while it still points here, so another object that took over the
    // same control keeps its link.
    if (hwnd_ && ObjectOf(hwnd_) == this) ::RemovePropW(hwnd_, kObjectProp);
    hwnd_ = control;
    if (hwnd_) ::SetPropW(hwnd_, kObjectProp, this);
}

bool TListBox::Command(UINT code) {
    if (code == LBN_SELCHANGE && OnSelChange) {
        OnSelChange();
        return true;
    }
    if (code == LBN_DBLCLK && OnDblClick) {
        OnDblClick();
        return true;
    }
    return false;
}

bool TListBox::DrawItem(const DRAWITEMSTRUCT& item) {
    if (!OnDrawItem) return false;
    OnDrawItem(item);
    return true;
}

bool TButton::Command(UINT code) {
    if (code != BN_CLICKED || !OnClick) return false;
    OnClick();
    return true;
}

bool TDropDownList::Command(UINT code) {
    if (code != CBN_SELCHANGE || !OnSelChange) return false;
    OnSelChange();
    return true;
}

bool TTrackBar::Scroll() {
    if (!OnChange) return false;
    OnChange();
    return true;
}

bool ReflectNotification(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // A menu or accelerator command carries a null lParam, so ObjectOf finds nothing and the
        // result is false.
        if (NativeControl* c = ObjectOf(reinterpret_cast<HWND>(lParam))) return c->Command(HIWORD(wParam));
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (NativeControl* c = item ? ObjectOf(item->hwndItem) : nullptr) return c->DrawItem(*item);
        return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (NativeControl* c = ObjectOf(reinterpret_cast<HWND>(lParam))) return c->Scroll();
        return false;
    case WM_CONTEXTMENU:
        if (NativeControl* c = ObjectOf(reinterpret_cast<HWND>(wParam)); c && c->OnContextMenu) {
            // These macros keep the sign, needed for monitors left of or above the primary one.
            c->OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace qb::ui
