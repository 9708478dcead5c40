/*
 * Wraps the system edit and drop-down list controls. The edit is subclassed with a pointer to its
 * TEdit, so that Enter passes through two steps: WM_GETDLGCODE claims the key from the dialog
 * handling, and the WM_CHAR that follows calls OnEnter. The combo box needs no subclass and talks
 * to its control by messages alone.
 */
#include "EditBox.h"

#include <commctrl.h>

namespace qb::ui {

TEdit::~TEdit() {
    // The subclass holds a raw pointer to this object, so it must go before the object does.
    if (hwnd_) ::RemoveWindowSubclass(hwnd_, SubclassProc, 1);
}

void TEdit::Create(HWND parent, int id, int x, int y, int width, int height, HFONT font) {
    hwnd_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, x,
                              y, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(),
                              nullptr);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetWindowSubclass(hwnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK TEdit::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<TEdit*>(data);
    switch (msg) {
    case WM_GETDLGCODE:
        // Enter belongs to the box, not to the form's default button.
        if (lParam && reinterpret_cast<MSG*>(lParam)->message == WM_KEYDOWN && wParam == VK_RETURN)
            return ::DefSubclassProc(hwnd, msg, wParam, lParam) | DLGC_WANTALLKEYS;
        break;
    case WM_CHAR:
        if (wParam == L'\r') {
            try {
                // No exception may leave a window procedure, so one thrown by the handler ends
                // here. Returning 0 without the default handling is what prevents the beep.
                if (self->OnEnter) self->OnEnter();
            } catch (...) {
            }
            return 0;
        }
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hwnd, SubclassProc, 1);
        // Tells the destructor that the window is already gone.
        self->hwnd_ = nullptr;
        break;
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

void TComboBox::Create(HWND parent, int id, int x, int y, int width, int dropHeight, HFONT font) {
    // The height given here includes the open list, not just the closed field.
    hwnd_ = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                              x, y, width, dropHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              Instance(), nullptr);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TComboBox::Add(const std::wstring& text) {
    ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int TComboBox::ItemIndex() const { return static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

// An index of -1 clears the choice. CB_SETCURSEL sends the parent no CBN_SELCHANGE.
void TComboBox::SetItemIndex(int index) { ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

}  // namespace qb::ui
