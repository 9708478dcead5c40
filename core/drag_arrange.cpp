/*
 * Works out where a dragged button lands and how its neighbours shift, and remembers its place by
 * ids. The model is only read here; applying a slot or an undo step is left to the caller.
 */
#include "drag_arrange.h"

#include <algorithm>
#include <cstdlib>

#include "layout.h"

namespace qb {

bool IsDragMove(int dx, int dy, int dragX, int dragY) { return std::abs(dx) > dragX || std::abs(dy) > dragY; }

int LandingSlot(int cell, int count, bool fromThisTab) {
    const int last = fromThisTab ? count - 1 : count;
    // With 3 buttons, cell 7 gives 2 for one of them and 3 for a newcomer. The inner max keeps
    // clamp's upper bound from falling below 0.
    return std::clamp(cell, 0, std::max(last, 0));
}

std::vector<int> CellsAroundGap(int othersCount, int gap) {
    std::vector<int> cells;
    for (int i = 0; i < othersCount; ++i) cells.push_back(gap >= 0 && i >= gap ? i + 1 : i);
    return cells;
}

std::optional<ItemPlace> PlaceOf(const PanelModel& model, int index) {
    if (!model.ValidItem(index)) return std::nullopt;
    return ItemPlace{model.Item(index).Id, model.Item(index).Tab, model.SlotOfItem(index)};
}

std::optional<MoveUndo::Step> MoveUndo::Resolve(const PanelModel& model) const {
    const int index = model.ItemIndex(Before.Item);
    const int tab = model.TabIndex(Before.Tab);
    if (index < 0 || tab < 0) return std::nullopt;
    return Step{index, tab, Before.Slot};
}

}  // namespace qb
