// Geometry of the panel: where a button sits on its tab and how large the window is.
#pragma once
#include <span>

namespace qb {

constexpr int kButtonSize = 36;            // a button and its grid cell, square
constexpr int kPanel1Top = 78;             // header (64) and tab bar (14) above the buttons
constexpr int kPanelMargin = 8;            // frame below and beside the button grid
constexpr int kDesignedPanelHeight = 213;  // until the height is first computed

struct SlotPoint {
    int Left = 0;
    int Top = 0;
};

// Cells are counted from 0, row by row. An iconsPerRow below 1 (a damaged settings
// file) counts as 1 so that no caller divides by zero.
SlotPoint SlotPosition(int slot, int iconsPerRow);

// Enough rows for maxButtonCount buttons.
int PanelHeight(int maxButtonCount, int iconsPerRow);

int PanelWidth(int iconsPerRow);

// MaxButtonCount after a button or tab is removed: the fullest remaining tab, at least 1.
// Recomputed over all tabs so that no tab keeps rows below the window's edge.
int MaxButtonCountOf(std::span<const int> buttonCountsPerTab);

}  // namespace qb
