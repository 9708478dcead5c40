#include "layout.h"

#include <algorithm>

namespace qb {

namespace {
int Columns(int iconsPerRow) { return std::max(iconsPerRow, 1); }
}  // namespace

SlotPoint SlotPosition(int slot, int iconsPerRow) {
    const int n = Columns(iconsPerRow);
    return {(slot % n) * kButtonSize + 1, (slot / n) * kButtonSize + 1};
}

int PanelHeight(int maxButtonCount, int iconsPerRow) {
    const int n = Columns(iconsPerRow);
    const int rows = maxButtonCount / n + (maxButtonCount % n != 0 ? 1 : 0);
    return kPanel1Top + rows * kButtonSize + kPanelMargin;
}

int PanelWidth(int iconsPerRow) { return Columns(iconsPerRow) * kButtonSize + kPanelMargin; }

int MaxButtonCountOf(std::span<const int> buttonCountsPerTab) {
    int most = 1;
    for (int count : buttonCountsPerTab) most = std::max(most, count);
    return most;
}

}  // namespace qb
