// The view's side of arranging buttons by dragging: the tab menu's entries as drop
// targets, and the free cell shown while a button is dragged.
#include "MyList.h"
#include "drag_arrange.h"
#include "layout.h"

namespace qb {

int PanelView::TabOfMenuItem(UINT id) const {
    for (size_t t = 0; t < tabs_.size(); ++t)
        if (tabs_[t].MenuItem == id) return static_cast<int>(t);
    return -1;
}

void PanelView::ShowGap(int tab, int draggedIndex, int gap) {
    if (!model_.ValidTab(tab)) return;
    const uint64_t dragged = model_.ValidItem(draggedIndex) ? model_.Item(draggedIndex).Id : 0;
    std::vector<ItemView*> others;
    for (uint64_t itemId : model_.Tab(tab).Items) {
        if (itemId == dragged) continue;
        auto it = items_.find(itemId);
        others.push_back(it != items_.end() && it->second.Button ? &it->second : nullptr);
    }
    const std::vector<int> cells = CellsAroundGap(static_cast<int>(others.size()), gap);
    const int dpi = Dpi();
    for (size_t k = 0; k < others.size(); ++k) {
        if (!others[k]) continue;
        const SlotPoint p = SlotPosition(cells[k], IconsPerRow(), dpi);
        ::SetWindowPos(others[k]->Button->Handle(), nullptr, p.Left, p.Top, 0, 0,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOCOPYBITS);
        others[k]->Slot = -1;  // away from its cell: the next Sync puts it back
    }
}

void PanelView::EndGap(int draggedIndex) {
    Sync();
    if (HWND button = ButtonWindow(draggedIndex)) ::ShowWindow(button, SW_SHOWNA);
}

}  // namespace qb
