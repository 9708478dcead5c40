// Arranging buttons by dragging: when a press becomes a drag, which cell a point is
// over, where the dragged button lands, and the place a move can be undone to.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "panel_model.h"

namespace qb {

// A press becomes a drag once the pointer leaves the system's drag rectangle: more than
// dragX (SM_CXDRAG) or dragY (SM_CYDRAG) pixels from the press point on either side.
bool IsDragMove(int dx, int dy, int dragX, int dragY);

// The slot a dragged button takes when dropped on a cell of a tab with `count` buttons:
// the cell itself, or the last place when the cell is empty. `fromThisTab`: the dragged
// button is one of the count (it leaves its own cell first).
int LandingSlot(int cell, int count, bool fromThisTab);

// Where the other buttons of a tab sit while the dragged one hovers over `gap`: the cell
// of each of the others, in their order (the dragged one left out, -1 for none).
std::vector<int> CellsAroundGap(int othersCount, int gap);

// A button's place, by ids, so that it can be found again after other indices shifted.
struct ItemPlace {
    uint64_t Item = 0;
    uint64_t Tab = 0;
    int Slot = 0;
};
std::optional<ItemPlace> PlaceOf(const PanelModel& model, int index);

// The last move, to be undone: where the button was before it.
struct MoveUndo {
    ItemPlace Before;
    // The item's index and the tab and slot to move it back to; nullopt when the item or
    // its former tab is gone.
    struct Step {
        int Index, Tab, Slot;
    };
    std::optional<Step> Resolve(const PanelModel& model) const;
};

}  // namespace qb
