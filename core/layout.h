// Geometry of the panel: where a button sits on its tab and how large the window is.
// Sizes are given at 96 DPI and scaled to the display's DPI (dpi.h).
#pragma once
#include <span>

#include "dpi.h"

namespace qb {

constexpr int kButtonSize = 36;            // a button and its grid cell, square
constexpr int kHeaderHeight = 64;
constexpr int kTabBarHeight = 14;
constexpr int kPanel1Top = kHeaderHeight + kTabBarHeight;  // the button area's top
constexpr int kPanelMargin = 8;            // frame below and beside the button grid
constexpr int kDesignedPanelHeight = 213;  // until the height is first computed

struct SlotPoint {
    int Left = 0;
    int Top = 0;
};

// Cells are counted from 0, row by row. An iconsPerRow below 1 (a damaged settings
// file) counts as 1 so that no caller divides by zero. The DPI is always given: a size
// left at 96 DPI on a scaled display puts a drop one cell off.
SlotPoint SlotPosition(int slot, int iconsPerRow, int dpi);

// Enough rows for maxButtonCount buttons.
int PanelHeight(int maxButtonCount, int iconsPerRow, int dpi);

int PanelWidth(int iconsPerRow, int dpi);

// The button area's top: the header and the tab bar, each scaled on its own so the three
// always meet without a gap.
inline int Panel1Top(int dpi) { return Scale(kHeaderHeight, dpi) + Scale(kTabBarHeight, dpi); }

// The side of a button (and its cell).
inline int ButtonSize(int dpi) { return Scale(kButtonSize, dpi); }

// The cell of a tab page under a point of the page's client area (width x height), -1
// when the point is off the page. A point right of the last column (the page's margin)
// counts for that column; a point below the last row for a cell of the rows beyond.
// The inverse of SlotPosition: a cell's middle gives that cell at every DPI.
int CellAtPoint(int x, int y, int iconsPerRow, int width, int height, int dpi);

// MaxButtonCount after a button or tab is removed: the fullest remaining tab, at least 1.
// Recomputed over all tabs so that no tab keeps rows below the window's edge.
int MaxButtonCountOf(std::span<const int> buttonCountsPerTab);

}  // namespace qb
