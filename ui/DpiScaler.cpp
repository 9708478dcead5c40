#include "DpiScaler.h"

#include <string>

namespace qb::ui {

namespace {

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

// Controls that place their own parts (a combo box its edit, a date picker its arrows).
bool PlacesItsOwnChildren(HWND w) {
    const std::wstring c = ClassOf(w);
    return _wcsicmp(c.c_str(), L"ComboBox") == 0 || _wcsicmp(c.c_str(), L"SysDateTimePick32") == 0 ||
           _wcsicmp(c.c_str(), L"msctls_trackbar32") == 0;
}

bool IsOwnerDrawnList(HWND w) {
    return _wcsicmp(ClassOf(w).c_str(), L"ListBox") == 0 &&
           (::GetWindowLongW(w, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == LBS_OWNERDRAWFIXED;
}

RECT Scaled(const RECT& r, int dpi) {
    return RECT{Scale(r.left, dpi), Scale(r.top, dpi), Scale(r.right, dpi), Scale(r.bottom, dpi)};
}

}  // namespace

BOOL CALLBACK DpiScaler::Record(HWND child, LPARAM self) {
    auto* s = reinterpret_cast<DpiScaler*>(self);
    if (s->base_.count(child) || s->left_.count(child)) return TRUE;
    HWND parent = ::GetParent(child);
    if (parent && PlacesItsOwnChildren(parent)) return TRUE;
    Base b{};
    ::GetWindowRect(child, &b.Rect);
    // A drop-down list is as high as its open list, not its closed field.
    if (_wcsicmp(ClassOf(child).c_str(), L"ComboBox") == 0) {
        RECT dropped{};
        if (::SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)) &&
            dropped.bottom > b.Rect.bottom)
            b.Rect.bottom = dropped.bottom;
    }
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&b.Rect), 2);
    if (IsOwnerDrawnList(child)) b.ItemHeight = static_cast<int>(::SendMessageW(child, LB_GETITEMHEIGHT, 0, 0));
    // Controls made after the first scaling are made from the same 96-DPI figures.
    s->base_.emplace(child, b);
    return TRUE;
}

void DpiScaler::Apply(HWND root) {
    if (!root) return;
    if (base_.empty() && client_.cx == 0) {
        RECT c{};
        ::GetClientRect(root, &c);
        client_ = SIZE{c.right, c.bottom};
    }
    const size_t before = base_.size();
    ::EnumChildWindows(root, Record, reinterpret_cast<LPARAM>(this));
    const int dpi = WindowDpi(root);
    // At 96 DPI every figure is already the size it is shown at.
    if (dpi == dpi_ && (base_.size() == before || dpi == kBaseDpi)) return;
    // The fonts were made at the screen's DPI (those made here know their own).
    const int fromDpi = ScreenDpi();
    dpi_ = dpi;
    ScaleFonts(fromDpi);
    Place(root, nullptr);
}

void DpiScaler::Change(HWND root, int dpi, const RECT* suggested) {
    if (!root || dpi <= 0) return;
    const int from = dpi_;
    dpi_ = dpi;
    ScaleFonts(from);
    Place(root, suggested);
}

void DpiScaler::ScaleFonts(int fromDpi) {
    auto one = [this, fromDpi](HWND w) {
        HFONT f = reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0));
        if (!f) return;
        HFONT g = FontAt(f, fromDpi);
        if (g != f) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(g), TRUE);
    };
    for (const auto& [w, b] : base_)
        if (::IsWindow(w)) one(w);
}

HFONT DpiScaler::FontAt(HFONT font, int fontDpi) {
    // A font made here is made again from its own origin, never from a scaled copy.
    if (auto made = madeFrom_.find(font); made != madeFrom_.end()) {
        font = made->second.first;
        fontDpi = made->second.second;
    }
    if (fontDpi == dpi_) return font;
    auto key = std::make_pair(font, dpi_);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    LOGFONTW lf{};
    if (!::GetObjectW(font, sizeof(lf), &lf)) return font;
    lf.lfHeight = ::MulDiv(lf.lfHeight, dpi_, fontDpi);
    HFONT made = ::CreateFontIndirectW(&lf);
    if (!made) return font;
    fonts_.emplace(key, UniqueFont(made));
    madeFrom_[made] = {font, fontDpi};
    return made;
}

void DpiScaler::PlaceChild(HWND child, const Base& b) {
    const RECT r = Scaled(b.Rect, dpi_);
    ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if (b.ItemHeight > 0) ::SendMessageW(child, LB_SETITEMHEIGHT, 0, MAKELPARAM(Scale(b.ItemHeight, dpi_), 0));
}

void DpiScaler::Place(HWND root, const RECT* suggested) {
    RECT want{0, 0, Scale(client_.cx, dpi_), Scale(client_.cy, dpi_)};
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(root, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(root, GWL_EXSTYLE));
    AdjustWindowRectForDpi(want, style, exStyle, dpi_);
    RECT now{};
    ::GetWindowRect(root, &now);
    const int w = want.right - want.left, h = want.bottom - want.top;
    int x = now.left, y = now.top;
    if (suggested) {
        x = suggested->left;
        y = suggested->top;
    } else {
        // Grown about its centre, as the window was placed.
        x -= (w - (now.right - now.left)) / 2;
        y -= (h - (now.bottom - now.top)) / 2;
    }
    ::SetWindowPos(root, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    for (auto it = base_.begin(); it != base_.end();) {
        if (!::IsWindow(it->first)) {
            it = base_.erase(it);
            continue;
        }
        PlaceChild(it->first, it->second);
        ++it;
    }
    ::RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace qb::ui
