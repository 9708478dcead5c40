// The view of the panel's tabs and buttons: PanelModel holds them as data; each tab gets
// a page window and an entry in the tab menu, each button of a built tab a button window
// whose text is its hint and whose tag is its item's index.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Controls.h"
#include "IconCache.h"
#include "Menu.h"
#include "dpi.h"
#include "panel_model.h"

namespace qb {

// What the lists need from the main window.
struct PanelHost {
    HWND ButtonArea = nullptr;  // Panel1
    ui::TMyExtPopupMenu* TabMenu = nullptr;
    ui::Tooltips* Tips = nullptr;
    std::function<int()> IconsPerRow;
    std::function<int()> Dpi;  // of the monitor the panel is on
    std::function<void(int height)> SetPanelHeight;
    std::function<void(const std::wstring& name)> ShowTabName;  // the tab bar
    std::function<void(int tag)> ButtonClicked;
    // The button menu, opened on a button or on the empty part of a page.
    std::function<void(HWND buttonOrPage, POINT screen)> PageMenu;
    // After every change of a tab or button.
    std::function<void()> Changed;
    // The shown tab has icons to read: ReadShownIcons is wanted in idle time.
    std::function<void()> IconsToRead;
    // A button is being dragged (it left the drag rectangle of its press); answers
    // whether the drag was taken over.
    std::function<bool(int tag, POINT pressScreen)> ButtonDragStarted;
};

class Launcher {
public:
    explicit Launcher(PanelHost host) : host_(std::move(host)) {
        icons_.OnArrived = [this](const CachedIcon& icon) { IconArrived(icon); };
    }

    const PanelModel& Data() const { return model_; }
    int TabCount() const { return model_.TabCount(); }
    int ItemCount() const { return model_.ItemCount(); }
    int ActiveTab() const { return activeTab_; }
    int IconsPerRow() const { return host_.IconsPerRow(); }
    const std::wstring& TabName(int index) const { return model_.Tab(index).Name; }
    const ButtonData& Item(int index) const { return model_.Item(index).Data; }
    uint64_t ItemId(int index) const { return model_.Item(index).Id; }

    int AddTab(const std::wstring& name);
    // A tab at a place among the others (the shown tab stays shown).
    int InsertTab(int index, const std::wstring& name);
    // A tab shown for the first time reads no icon file before it is seen: its buttons
    // show a placeholder until ReadShownIcons reads their icons.
    void SelectTab(int index);
    // Reads a few icons of the shown tab's buttons that still show the placeholder (the
    // panel answers between two calls); whether any is left.
    bool ReadShownIcons();
    void RenameTab(int index, const std::wstring& name);
    void DeleteTab(int index);
    int AddItem(int tab, const std::wstring& target, uint8_t kind, const std::wstring& hint,
                const std::wstring& iconFile, int32_t iconIndex, const std::wstring& workDir,
                const std::wstring& params, int32_t showMode);
    // A button with every value given, at a cell of its tab and a place among all items.
    int InsertItem(int tab, int slot, int index, const ButtonData& values);
    void DeleteButton(int index);  // removes the item and closes the gap in the tab's grid
    void UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint, const std::wstring& iconFile,
                        const std::wstring& workDir, const std::wstring& params, int32_t iconIndex,
                        int32_t showMode);
    void UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                const std::wstring& iconFile, int32_t iconIndex, int32_t showMode);
    // Replaces every tab and button by those read from the settings file. A tab's button
    // windows and icons are made when it is first shown, or by BuildNextTab in idle time.
    void Load(const std::vector<TabData>& tabs);
    // Makes the windows of one tab not yet shown; false when every tab has them.
    bool BuildNextTab();
    void UpdatePanelHeight();
    void ResizePages(int width, int height);
    // The panel moved to a monitor of another DPI: buttons, cells, icons and height follow.
    void DpiChanged();
    int TagOfButton(HWND button) const;  // -1 when it is no button of the panel
    // The window of an item's button (null until its tab is built) and of a tab's page.
    HWND ButtonWindow(int index) const;
    HWND PageWindow(int tab) const;
    void RemoveAll();                    // at shut-down
    // Buttons and pages whose windows could not be made since the last call.
    int TakeMissingWindows() { return std::exchange(missingWindows_, 0); }

    // Arranging by dragging (MyListMove.cpp).
    // Moves a button to a cell of a tab (the same or another); the others close up behind
    // it and make room where it lands. Its index, and so its tag, stay.
    bool MoveItem(int index, int toTab, int toSlot);
    // The tab whose entry in the tab menu has this id; -1 for other entries.
    int TabOfMenuItem(UINT id) const;
    // While a button is dragged: the tab's other buttons stand around a free cell `gap`
    // (-1: closed up), the dragged one hidden. EndGap puts every button back in its cell.
    void ShowGap(int tab, int draggedIndex, int gap);
    void EndGap(int tab, int draggedIndex);

private:
    struct TabView {
        uint64_t Id = 0;
        std::unique_ptr<ui::TMyPanel> Page;  // its text is the tab's name
        UINT MenuItem = 0;                   // its radio entry in the tab menu
        bool Built = true;                   // its buttons have their windows
        bool IconsRead = true;  // shown once: its icons are read (until then, placeholders)
    };
    struct ItemView {
        std::unique_ptr<ui::TMySpeedButton> Button;  // null when its window could not be made
        std::shared_ptr<const CachedIcon> Icon;
    };

    TabView MakeTabView(uint64_t id, int index, const std::wstring& name);
    void DropTabView(TabView& view);
    void MakeButton(int index);
    void DropButton(uint64_t id);
    // Its button windows. The icons of a tab are read once it is shown: until then its
    // buttons share one placeholder (icons are most of what a button costs).
    void BuildTab(int tab);
    void SetIcon(int index);
    void IconArrived(const CachedIcon& icon);  // a slow icon replaces its placeholder
    void PlaceCells(int tab, int fromSlot);
    void Retag(int fromIndex);
    void HeightAfterDeletion(bool heldMax);
    int Dpi() const { return host_.Dpi ? host_.Dpi() : kBaseDpi; }
    static IconSource SourceOf(const ButtonData& d) { return {d.Target, d.IconFile, d.Kind, d.IconIndex}; }
    void Changed() {
        if (host_.Changed) host_.Changed();
    }

    static constexpr int kIconsPerRead = 8;  // about 10 ms of reading, between two inputs

    PanelModel model_;
    std::vector<TabView> tabs_;  // in tab order, like the model's tabs
    std::unordered_map<uint64_t, ItemView> items_;
    IconCache icons_;
    int activeTab_ = 0;
    // Filling from the file: tabs made now get their button windows later, and the
    // panel's height is set once at the end (each resize costs a round trip).
    bool deferBuild_ = false;
    int shownMax_ = 1;  // the MaxButtonCount the height was last made for
    PanelHost host_;
    int missingWindows_ = 0;
};

// The icon a button shows, and whether it is a shared system icon.
struct ResolvedIcon {
    HICON Icon = nullptr;
    bool Shared = false;
};
// size: the side in pixels the icon is wanted at (32 at 96 DPI).
ResolvedIcon ResolveIcon(const std::wstring& target, const std::wstring& iconFile, uint8_t kind, int32_t iconIndex,
                         int size = 32);

// What a click on a button does: hand its target to the shell.
void OpenItem(const ButtonData& item, HWND owner);

}  // namespace qb
