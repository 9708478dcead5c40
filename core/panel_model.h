// The panel's tabs and buttons as plain data, the one place they live: the tabs in order,
// the shown tab, each tab's items in the order of their cells, each item's stored fields.
// Each item's index among all items is its button's tag. Ids stay with a tab or an item
// while indices shift, so the windows that show them are found again (the view reconciles
// from here and keeps no copy of its own).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings_file.h"

namespace qb {

struct PanelItem {
    uint64_t Id = 0;
    uint64_t Tab = 0;  // the id of its tab
    ButtonData Data;   // every stored field, the hint as the button shows it
};

struct PanelTab {
    uint64_t Id = 0;
    std::wstring Name;
    std::vector<uint64_t> Items;  // item ids in cell order: an item's slot is its place here
};

// The values a button added without some of them stores: the icon of a program file, the
// working folder of a file button, the default tooltip.
ButtonData WithAddDefaults(const ButtonData& given);

class PanelModel {
public:
    int TabCount() const { return static_cast<int>(tabs_.size()); }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    const PanelTab& Tab(int index) const { return tabs_.at(static_cast<size_t>(index)); }
    const PanelItem& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
    bool ValidTab(int index) const { return index >= 0 && index < TabCount(); }
    bool ValidItem(int index) const { return index >= 0 && index < ItemCount(); }

    int TabIndex(uint64_t id) const;   // -1 when no tab has it
    int ItemIndex(uint64_t id) const;  // -1 when no item has it
    int TabOfItem(int index) const;    // the index of the item's tab
    int SlotOfItem(int index) const;   // its cell on its tab
    // The indices of a tab's items, in cell order.
    std::vector<int> ItemsOfTab(int tab) const;

    // The largest number of buttons the window height is made for (at least 1). It grows
    // with the fullest tab; a removal from the fullest tab recomputes it over all tabs.
    int MaxButtonCount() const { return maxButtonCount_; }
    // Counts the times the window height is to be set again: when MaxButtonCount grows,
    // and after a removal from a tab that held MaxButtonCount buttons (even when the
    // count stays, as with the only button of a tab while it is 1).
    int HeightStamp() const { return heightStamp_; }

    // The shown tab: 0 while there is none. It stays the same tab while others come and go;
    // when it is deleted the first tab is shown.
    int ActiveTab() const;
    bool SelectTab(int index);

    int AddTab(const std::wstring& name) { return InsertTab(TabCount(), name); }
    // A tab at a place among the others (clamped); its index.
    int InsertTab(int index, const std::wstring& name);
    bool RenameTab(int index, const std::wstring& name);
    // Deletes a tab and its items, the items from the last cell to the first; the ids of
    // the items removed, in that order.
    std::vector<uint64_t> DeleteTab(int index);

    // A new button at the end of a tab and of all items, with the defaults of a button
    // added without some values (icon of a program file, working folder, tooltip).
    int AddItem(int tab, const ButtonData& values);
    // A button with every value as given, at a cell of its tab and a place among all
    // items (both clamped); its index. The items behind it move one place up.
    int InsertItem(int tab, int slot, int index, const ButtonData& values);
    // Removes an item; the items behind it move one place down, the cells of its tab close up.
    bool DeleteItem(int index);
    bool UpdateItem(int index, const ButtonData& values);
    // The item editor's result. Every field is taken as given (an empty hint stays empty);
    // a link or folder keeps its working folder and parameters.
    bool UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint, const std::wstring& iconFile,
                        const std::wstring& workDir, const std::wstring& params, int32_t iconIndex, int32_t showMode);
    bool UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                const std::wstring& iconFile, int32_t iconIndex, int32_t showMode);
    // Moves an item to a cell of a tab (clamped; the same or another tab). Its index stays.
    bool MoveItem(int index, int toTab, int toSlot);

    // Replaces everything by the tabs read from the settings file (each button as AddItem
    // would make it), and gives them back in the file's form.
    void Load(const std::vector<TabData>& tabs);
    std::vector<TabData> Save() const;
    void Clear();

private:
    PanelTab* TabById(uint64_t id);
    void GrowMax(const PanelTab& tab);
    void RecomputeMax();

    std::vector<PanelTab> tabs_;
    std::vector<PanelItem> items_;
    int maxButtonCount_ = 1;
    int heightStamp_ = 0;
    uint64_t activeTab_ = 0;  // its id; 0 for none
    uint64_t nextId_ = 1;
};

}  // namespace qb
