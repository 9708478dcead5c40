/*
 * Keeps two stores in step: items_ holds the item records in tag order, and each tab's Items list
 * holds ids in cell order, so a record names its tab and the tab lists the record. Edits of an
 * existing tab or item check the index first and report a bad one by false, -1 or an empty list.
 * Adding, deleting and moving items also maintain maxButtonCount_ and heightStamp_. Load rebuilds
 * both stores through Clear, AddTab and AddItem, and Save walks the tabs to write them out again.
 */
#include "panel_model.h"

#include <algorithm>

#include "layout.h"
#include "text_rules.h"

namespace qb {

int PanelModel::TabIndex(uint64_t id) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].Id == id) return static_cast<int>(i);
    return -1;
}

int PanelModel::ItemIndex(uint64_t id) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Id == id) return static_cast<int>(i);
    return -1;
}

int PanelModel::TabOfItem(int index) const { return ValidItem(index) ? TabIndex(Item(index).Tab) : -1; }

int PanelModel::SlotOfItem(int index) const {
    const int t = TabOfItem(index);
    if (t < 0) return -1;
    const auto& ids = Tab(t).Items;
    // An item whose tab exists is in that tab's list, since inserting, moving and deleting change
    // both stores together, so the search ends on a match.
    return static_cast<int>(std::find(ids.begin(), ids.end(), Item(index).Id) - ids.begin());
}

std::vector<int> PanelModel::ItemsOfTab(int tab) const {
    std::vector<int> indices;
    if (!ValidTab(tab)) return indices;
    for (uint64_t id : Tab(tab).Items) indices.push_back(ItemIndex(id));
    return indices;
}

PanelTab* PanelModel::TabById(uint64_t id) {
    const int i = TabIndex(id);
    return i < 0 ? nullptr : &tabs_[static_cast<size_t>(i)];
}

void PanelModel::GrowMax(const PanelTab& tab) {
    // An equal count changes nothing: with a maximum of 4, a tab growing to 4 leaves the stamp
    // alone and one growing to 5 raises both.
    if (static_cast<int>(tab.Items.size()) <= maxButtonCount_) return;
    maxButtonCount_ = static_cast<int>(tab.Items.size());
    ++heightStamp_;
}

void PanelModel::RecomputeMax() {
    std::vector<int> counts;
    for (const PanelTab& t : tabs_) counts.push_back(static_cast<int>(t.Items.size()));
    maxButtonCount_ = MaxButtonCountOf(counts);
    ++heightStamp_;
}

// TabIndex gives -1 while there are no tabs and max turns that into 0, so the result is not proof
// that a tab exists.
int PanelModel::ActiveTab() const { return std::max(TabIndex(activeTab_), 0); }

bool PanelModel::SelectTab(int index) {
    if (!ValidTab(index)) return false;
    activeTab_ = Tab(index).Id;
    return true;
}

int PanelModel::InsertTab(int index, const std::wstring& name) {
    index = std::clamp(index, 0, TabCount());
    tabs_.insert(tabs_.begin() + index, PanelTab{nextId_++, name, {}});
    // True only for the first tab: activeTab_ is 0 then and ids start at 1, so no tab matches it.
    // Later inserts keep the shown tab, even when they go in front of it.
    if (TabIndex(activeTab_) < 0) activeTab_ = tabs_.front().Id;
    return index;
}

bool PanelModel::RenameTab(int index, const std::wstring& name) {
    if (!ValidTab(index)) return false;
    tabs_[static_cast<size_t>(index)].Name = name;
    return true;
}

std::vector<uint64_t> PanelModel::DeleteTab(int index) {
    std::vector<uint64_t> removed;
    if (!ValidTab(index)) return removed;
    // A copy, because DeleteItem erases from the tab's own list while the loop runs.
    const std::vector<uint64_t> ids = Tab(index).Items;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // The index is looked up afresh each time, as every deletion shifts the items behind it.
        DeleteItem(ItemIndex(*it));
        removed.push_back(*it);
    }
    tabs_.erase(tabs_.begin() + index);
    if (TabIndex(activeTab_) < 0) activeTab_ = tabs_.empty() ? 0 : tabs_.front().Id;
    // The deletions above still counted this tab among the others; the maximum is taken once more
    // now that it is gone.
    if (!removed.empty()) RecomputeMax();
    return removed;
}

ButtonData WithAddDefaults(const ButtonData& v) {
    const ItemDefaults d = ApplyAddItemDefaults(v.Target, v.Kind, v.IconFile, v.IconIndex, v.WorkDir);
    ButtonData b = v;
    // Only an empty hint is filled in; the icon and working folder below are taken whole from
    // ApplyAddItemDefaults.
    if (b.Hint.empty()) b.Hint = DefaultTooltip(v.Target, v.Kind);
    b.IconFile = d.IconFile;
    b.IconIndex = d.IconIndex;
    b.WorkDir = d.WorkDir;
    return b;
}

int PanelModel::AddItem(int tab, const ButtonData& v) {
    if (!ValidTab(tab)) return -1;
    return InsertItem(tab, static_cast<int>(Tab(tab).Items.size()), ItemCount(), WithAddDefaults(v));
}

int PanelModel::InsertItem(int tab, int slot, int index, const ButtonData& values) {
    if (!ValidTab(tab)) return -1;
    PanelTab& t = tabs_[static_cast<size_t>(tab)];
    slot = std::clamp(slot, 0, static_cast<int>(t.Items.size()));
    index = std::clamp(index, 0, ItemCount());
    // Tabs and items draw from one counter that Clear does not reset, so an id from before a
    // reload does not come to mean something else.
    const uint64_t id = nextId_++;
    items_.insert(items_.begin() + index, PanelItem{id, t.Id, values});
    t.Items.insert(t.Items.begin() + slot, id);
    GrowMax(t);
    return index;
}

bool PanelModel::DeleteItem(int index) {
    if (!ValidItem(index)) return false;
    const PanelItem& item = Item(index);
    PanelTab* t = TabById(item.Tab);
    // Read before the erase, while the list has its full length. With a maximum of 5, deleting
    // from a tab of 5 recomputes, while deleting from a tab of 3 cannot lower it.
    const bool heldMax = t && static_cast<int>(t->Items.size()) == maxButtonCount_;
    // item refers into items_, so its id has to be used before the record is erased below.
    if (t) t->Items.erase(std::find(t->Items.begin(), t->Items.end(), item.Id));
    items_.erase(items_.begin() + index);
    if (heldMax) RecomputeMax();
    return true;
}

bool PanelModel::UpdateItem(int index, const ButtonData& values) {
    if (!ValidItem(index)) return false;
    items_[static_cast<size_t>(index)].Data = values;
    return true;
}

bool PanelModel::UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint,
                                const std::wstring& iconFile, const std::wstring& workDir, const std::wstring& params,
                                int32_t iconIndex, int32_t showMode) {
    if (!ValidItem(index)) return false;
    ButtonData d = Item(index).Data;
    // The two fields a link or folder keeps are set here; the shared ones are left to
    // UpdateLinkOrFolderItem. Neither touches the stored Kind.
    d.WorkDir = workDir;
    d.Params = params;
    items_[static_cast<size_t>(index)].Data = d;
    return UpdateLinkOrFolderItem(index, target, hint, iconFile, iconIndex, showMode);
}

bool PanelModel::UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                        const std::wstring& iconFile, int32_t iconIndex, int32_t showMode) {
    if (!ValidItem(index)) return false;
    ButtonData& d = items_[static_cast<size_t>(index)].Data;
    d.Target = target;
    d.Hint = hint;
    d.IconFile = iconFile;
    d.IconIndex = iconIndex;
    d.ShowMode = showMode;
    return true;
}

bool PanelModel::MoveItem(int index, int toTab, int toSlot) {
    if (!ValidItem(index) || !ValidTab(toTab)) return false;
    PanelItem& item = items_[static_cast<size_t>(index)];
    PanelTab* from = TabById(item.Tab);
    // Taken out before the slot is clamped, so within one tab the slot counts the remaining items:
    // in A B C, moving A to slot 2 gives B C A.
    if (from) from->Items.erase(std::find(from->Items.begin(), from->Items.end(), item.Id));
    PanelTab& to = tabs_[static_cast<size_t>(toTab)];
    toSlot = std::clamp(toSlot, 0, static_cast<int>(to.Items.size()));
    to.Items.insert(to.Items.begin() + toSlot, item.Id);
    // The list has already lost the item, hence the + 1. This must be read before GrowMax, which
    // may raise the maximum and make the comparison fail.
    const bool fromHeldMax = from && from != &to && static_cast<int>(from->Items.size()) + 1 == maxButtonCount_;
    item.Tab = to.Id;
    GrowMax(to);
    if (fromHeldMax) RecomputeMax();
    return true;
}

void PanelModel::Clear() {
    tabs_.clear();
    items_.clear();
    // Clearing a panel whose maximum is already 1 asks for no new height.
    if (maxButtonCount_ != 1) ++heightStamp_;
    maxButtonCount_ = 1;
    activeTab_ = 0;
}

void PanelModel::Load(const std::vector<TabData>& tabs) {
    Clear();
    for (const TabData& tab : tabs) {
        const int t = AddTab(tab.Name);
        // AddItem fills in defaults, so Save may write values that the loaded data lacked.
        for (const ButtonData& b : tab.Buttons) AddItem(t, b);
    }
}

std::vector<TabData> PanelModel::Save() const {
    std::vector<TabData> out;
    for (const PanelTab& tab : tabs_) {
        TabData t{tab.Name, {}};
        for (uint64_t id : tab.Items) t.Buttons.push_back(Item(ItemIndex(id)).Data);
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace qb
