// A form laid out at 96 DPI, scaled to the DPI of its monitor: every control's place and
// size, the fonts, the item heights of owner-drawn lists and the window's own size; again
// from the 96-DPI figures whenever the window moves to a monitor of another DPI.
#pragma once
#include <map>
#include <set>
#include <tuple>

#include "WindowDpi.h"
#include "Owned.h"

namespace qb::ui {

class DpiScaler {
public:
    // Takes the places of every control not seen before as 96-DPI places and puts them,
    // the window's client area and the fonts at the window's own DPI.
    void Apply(HWND root);
    // WM_DPICHANGED: everything again for the new DPI, the window at the suggested place.
    void Change(HWND root, int dpi, const RECT* suggested);
    // A control whose place the form sets itself: never moved here.
    void Leave(HWND control) { left_.emplace(control); }
    int Dpi() const { return dpi_; }
    int S(int px) const { return Scale(px, dpi_); }

private:
    void Place(HWND root, const RECT* suggested);
    struct Base {
        RECT Rect;           // in the parent's client area, at 96 DPI
        int ItemHeight = 0;  // of an owner-drawn list, at 96 DPI
    };
    void PlaceChild(HWND child, const Base& base);
    void ScaleFonts(int fromDpi);
    HFONT FontAt(HFONT font, int fontDpi);
    static BOOL CALLBACK Record(HWND child, LPARAM self);

    std::map<HWND, Base> base_;
    std::set<HWND> left_;
    SIZE client_{};  // the window's client area at 96 DPI
    int dpi_ = kBaseDpi;
    // Fonts made for a DPI: from the font they were made from, and what they were made from.
    std::map<std::pair<HFONT, int>, UniqueFont> fonts_;
    std::map<HFONT, std::pair<HFONT, int>> madeFrom_;
};

}  // namespace qb::ui
