/*
 * Routes keyboard messages into dialog navigation and keeps a form's focus across deactivation.
 * The message loop offers a message to HandleDialogKeys first; IsDialogMessageW then asks the
 * focused control through WM_GETDLGCODE which keys it wants, and the MemoKeys subclass gives up
 * Tab and Esc in that answer. FocusKeeper works apart from these, from the form's WM_ACTIVATE.
 */
#include "DialogKeys.h"

#include <commctrl.h>

namespace qb::ui {

bool HandleDialogKeys(MSG& m) {
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST || !m.hwnd) return false;
    HWND form = ::GetAncestor(m.hwnd, GA_ROOT);
    if (!form || !(::GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return false;
    return ::IsDialogMessageW(form, &m) != FALSE;
}

void FocusKeeper::OnActivate(HWND form, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        // Focus outside the form, or on the form itself, leaves the earlier choice in place.
        if (focus && ::IsChild(form, focus)) last_ = focus;
        return;
    }
    if (HIWORD(wParam)) return;  // minimised
    // The remembered control may have been destroyed, hidden or disabled since; the first tab stop
    // then takes the focus.
    HWND to = last_ && ::IsWindow(last_) && ::IsChild(form, last_) && ::IsWindowVisible(last_) &&
                      ::IsWindowEnabled(last_)
                  ? last_
                  : ::GetNextDlgTabItem(form, nullptr, FALSE);
    ::SetFocus(to ? to : form);
}

namespace {

LRESULT CALLBACK MemoKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (msg == WM_GETDLGCODE) {
        const LRESULT code = ::DefSubclassProc(hwnd, msg, wParam, lParam);
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            return code & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        return code;
    }
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, MemoKeys, 1);
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void LeaveTabAndEscToForm(HWND multiLineEdit) { ::SetWindowSubclass(multiLineEdit, MemoKeys, 1, 0); }

}  // namespace qb::ui
