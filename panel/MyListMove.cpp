// The view's side of arranging buttons by dragging: moving a button's window to its new
// cell or tab, and the free cell shown while it is dragged.
#include "MyList.h"

#include "drag_arrange.h"
#include "layout.h"

namespace qb {


int Launcher::TabOfMenuItem(UINT id) const {
    for (size_t t = 0; t < tabs_.size(); ++t)
        if (tabs_[t].MenuItem == id) return static_cast<int>(t);
    return -1;
}

bool Launcher::MoveItem(int index, int toTab, int toSlot) {
    if (!model_.ValidItem(index) || !model_.ValidTab(toTab)) return false;
    const int fromTab = model_.TabOfItem(index);
    const int fromSlot = model_.SlotOfItem(index);
    const uint64_t id = model_.Item(index).Id;
    if (!model_.MoveItem(index, toTab, toSlot)) return false;
    if (fromTab != toTab) {
        auto it = items_.find(id);
        if (it != items_.end() && it->second.Button) {
            // Onto the other tab's page; a tab without its windows yet makes it when shown.
            if (tabs_[toTab].Built && tabs_[toTab].Page->Handle())
                ::SetParent(it->second.Button->Handle(), tabs_[toTab].Page->Handle());
            else
                DropButton(id);
        }
        PlaceCells(fromTab, fromSlot);
        PlaceCells(toTab, 0);
    } else {
        PlaceCells(toTab, 0);
    }
    if (model_.MaxButtonCount() != shownMax_) UpdatePanelHeight();
    Changed();
    return true;
}

void Launcher::ShowGap(int tab, int draggedIndex, int gap) {
    if (!model_.ValidTab(tab)) return;
    const uint64_t dragged = model_.ValidItem(draggedIndex) ? model_.Item(draggedIndex).Id : 0;
    std::vector<ui::TMySpeedButton*> others;
    for (uint64_t itemId : model_.Tab(tab).Items) {
        if (itemId == dragged) continue;
        auto it = items_.find(itemId);
        others.push_back(it != items_.end() ? it->second.Button.get() : nullptr);
    }
    const std::vector<int> cells = CellsAroundGap(static_cast<int>(others.size()), gap);
    const int perRow = host_.IconsPerRow();
    for (size_t k = 0; k < others.size(); ++k) {
        if (!others[k]) continue;
        const SlotPoint p = SlotPosition(cells[k], perRow);
        others[k]->Move(p.Left, p.Top);
    }
}

void Launcher::EndGap(int tab, int draggedIndex) {
    if (model_.ValidTab(tab)) PlaceCells(tab, 0);
    if (HWND button = ButtonWindow(draggedIndex)) ::ShowWindow(button, SW_SHOWNA);
}

}  // namespace qb
