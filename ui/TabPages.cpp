/*
 * Pairs each tab of a native tab control with a page window of the same index and keeps only the
 * selected page visible. AddPage builds both, SetActive and HandleNotify lead to ShowActivePage,
 * and the tab control's own selection is the only record of which page is active. A page passes
 * its controls' messages to the root window and returns that window's answer.
 */
#include "TabPages.h"

#include <commctrl.h>

namespace qb::ui {

void TTabSheet::Create(HWND parent, const std::wstring& caption, const RECT& bounds, COLORREF color) {
    RegisterClassOnce(kClass, CS_DBLCLKS, nullptr);
    color_ = color;
    // Made before the window, since its erase and colour messages use the brush.
    brush_.reset(::CreateSolidBrush(color));
    // The page starts hidden, and WS_EX_CONTROLPARENT lets Tab key navigation reach the controls
    // inside it.
    CreateWin(WS_EX_CONTROLPARENT, kClass, caption, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, bounds.left,
              bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent);
}

LRESULT TTabSheet::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, brush_.get());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), color_);
        // The system paints the control's background with this brush but does not take ownership;
        // the page keeps it.
        return reinterpret_cast<LRESULT>(brush_.get());
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CONTEXTMENU:
        return ::SendMessageW(::GetAncestor(hwnd_, GA_ROOT), msg, wParam, lParam);
    }
    return Default(msg, wParam, lParam);
}

void TPageControl::Create(HWND parent, int id, int x, int y, int width, int height, HFONT font) {
    tab_ = ::CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, x, y,
                             width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(),
                             nullptr);
    if (font) ::SendMessageW(tab_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// Takes the tab control's client area, cuts off the tab row and borders, then converts both
// corners to the parent's coordinates, because pages are children of that parent.
RECT TPageControl::PageBounds() const {
    RECT r;
    ::GetClientRect(tab_, &r);
    ::SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    ::MapWindowPoints(tab_, ::GetParent(tab_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TTabSheet& TPageControl::AddPage(const std::wstring& caption, COLORREF color) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    ::SendMessageW(tab_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
    auto page = std::make_unique<TTabSheet>();
    // Created after its tab is inserted, so that PageBounds already allows for the tab row.
    page->Create(::GetParent(tab_), caption, PageBounds(), color);
    // Above the tab control, which would otherwise paint over it.
    ::SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Pages live on the heap, so the reference returned here stays valid when the vector grows.
    pages_.push_back(std::move(page));
    return *pages_.back();
}

int TPageControl::ActiveIndex() const { return static_cast<int>(::SendMessageW(tab_, TCM_GETCURSEL, 0, 0)); }

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the pages have to be switched here.
void TPageControl::SetActive(int index) {
    ::SendMessageW(tab_, TCM_SETCURSEL, index, 0);
    ShowActivePage();
}

void TPageControl::ShowActivePage() {
    const int active = ActiveIndex();
    // The others are hidden first, so two pages never show at once. With no tab selected the index
    // is -1 and every page stays hidden.
    for (int i = 0; i < Count(); ++i)
        if (i != active) ::ShowWindow(pages_[static_cast<size_t>(i)]->Handle(), SW_HIDE);
    if (active >= 0 && active < Count()) ::ShowWindow(pages_[static_cast<size_t>(active)]->Handle(), SW_SHOW);
}

bool TPageControl::HandleNotify(const NMHDR& hdr) {
    if (hdr.hwndFrom != tab_) return false;
    // This code comes after the selection has changed, so ActiveIndex already gives the new tab.
    if (hdr.code == TCN_SELCHANGE) ShowActivePage();
    return true;
}

}  // namespace qb::ui
