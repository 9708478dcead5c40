/*
 * Converts between cell numbers and pixels and derives the panel's size. Placement, hit testing
 * and sizing share Columns and ButtonSize, so they agree at a given DPI. The cell is scaled first
 * and multiplied afterwards; scaling a whole row or column at once could round differently and
 * drift from the buttons.
 */
#include "layout.h"

#include <algorithm>

namespace qb {

namespace {
int Columns(int iconsPerRow) { return std::max(iconsPerRow, 1); }
}  // namespace

SlotPoint SlotPosition(int slot, int iconsPerRow, int dpi) {
    const int n = Columns(iconsPerRow);
    const int cell = ButtonSize(dpi), inset = Scale(1, dpi);
    return {(slot % n) * cell + inset, (slot / n) * cell + inset};
}

int PanelHeight(int maxButtonCount, int iconsPerRow, int dpi) {
    const int n = Columns(iconsPerRow);
    // Rounds up: 10 buttons, 4 to a row, take 2 full rows and 1 more; 8 take exactly 2.
    const int rows = maxButtonCount / n + (maxButtonCount % n != 0 ? 1 : 0);
    return Panel1Top(dpi) + rows * ButtonSize(dpi) + Scale(kPanelMargin, dpi);
}

int CellAtPoint(int x, int y, int iconsPerRow, int width, int height, int dpi) {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    const int n = Columns(iconsPerRow);
    const int cell = ButtonSize(dpi), inset = Scale(1, dpi);
    // Cells start one (scaled) pixel in from the page's edge (the grid's border).
    const int column = std::min(std::max(x - inset, 0) / cell, n - 1);
    const int row = std::max(y - inset, 0) / cell;
    return row * n + column;
}

int PanelWidth(int iconsPerRow, int dpi) { return Columns(iconsPerRow) * ButtonSize(dpi) + Scale(kPanelMargin, dpi); }

int MaxButtonCountOf(std::span<const int> buttonCountsPerTab) {
    int most = 1;
    for (int count : buttonCountsPerTab) most = std::max(most, count);
    return most;
}

}  // namespace qb
