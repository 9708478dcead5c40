#include "deleted_items.h"

#include <algorithm>

namespace qb {

std::optional<Deletion> DeleteButton(PanelModel& model, int index) {
    if (!model.ValidItem(index)) return std::nullopt;
    Deletion d;
    d.Kind = Deletion::What::Button;
    d.Tab = model.TabOfItem(index);
    d.Buttons.push_back({index, model.SlotOfItem(index), model.Item(index).Data});
    model.DeleteItem(index);
    return d;
}

std::optional<Deletion> DeleteTab(PanelModel& model, int tab) {
    if (!model.ValidTab(tab)) return std::nullopt;
    Deletion d;
    d.Kind = Deletion::What::Tab;
    d.Tab = tab;
    d.TabName = model.Tab(tab).Name;
    const std::vector<int> items = model.ItemsOfTab(tab);
    for (size_t s = 0; s < items.size(); ++s)
        d.Buttons.push_back({items[s], static_cast<int>(s), model.Item(items[s]).Data});
    std::sort(d.Buttons.begin(), d.Buttons.end(),
              [](const DeletedButton& a, const DeletedButton& b) { return a.Index < b.Index; });
    d.ReplacedByNew = model.TabCount() == 1;
    if (d.ReplacedByNew) model.AddTab(L"New");
    model.DeleteTab(tab);
    model.SelectTab(0);
    return d;
}

int Restore(PanelModel& model, const Deletion& d) {
    int tab = d.Tab;
    if (d.Kind == Deletion::What::Tab) {
        tab = model.InsertTab(d.Tab, d.TabName);
        // The empty "New" that took the place of the only tab goes again.
        if (d.ReplacedByNew && model.TabCount() == 2 && model.Tab(1 - tab).Items.empty()) model.DeleteTab(1 - tab);
        tab = std::min(tab, model.TabCount() - 1);
    }
    if (!model.ValidTab(tab)) return -1;
    // Ascending index puts each at its own index once those before it are back; its
    // cell is then counted among the buttons already back, so the cells end in their
    // old order even after moves left the indices out of cell order.
    std::vector<DeletedButton> buttons = d.Buttons;
    std::sort(buttons.begin(), buttons.end(),
              [](const DeletedButton& a, const DeletedButton& b) { return a.Index < b.Index; });
    std::vector<int> back;
    for (const DeletedButton& b : buttons) {
        const int cell = static_cast<int>(std::count_if(back.begin(), back.end(), [&](int s) { return s < b.Slot; }));
        // A single button's cell is its own among those that stayed.
        const int slot = d.Kind == Deletion::What::Tab ? cell : b.Slot;
        model.InsertItem(tab, slot, b.Index, b.Data);
        back.push_back(b.Slot);
    }
    model.SelectTab(tab);
    return tab;
}

}  // namespace qb
