// The view of the panel's tabs and buttons. The model (core/panel_model) holds them; this
// view mirrors it and is never edited on its own: Sync makes, moves, retags and destroys
// the windows until they match. Each tab has a page window and a radio entry in the tab
// menu; each button of a built tab a button window whose text is its hint and whose tag
// is its item's index.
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

// What the view needs from the main window.
struct PanelHost {
    HWND ButtonArea = nullptr;  // Panel1
    ui::TMyExtPopupMenu* TabMenu = nullptr;
    ui::Tooltips* Tips = nullptr;
    std::function<int()> IconsPerRow;
    std::function<int()> Dpi;  // of the monitor the panel is on
    std::function<void(int height)> SetPanelHeight;
    std::function<void(const std::wstring& name)> ShowTabName;  // the tab bar
    std::function<void(int tab)> TabChosen;                      // from the tab menu
    std::function<void(int tag)> ButtonClicked;
    // The button menu, opened on a button or on the empty part of a page.
    std::function<void(HWND buttonOrPage, POINT screen)> PageMenu;
    // The shown tab has icons to read: ReadShownIcons is wanted in idle time.
    std::function<void()> IconsToRead;
    // A button is being dragged (it left the drag rectangle of its press); answers
    // whether the drag was taken over.
    std::function<bool(int tag, POINT pressScreen)> ButtonDragStarted;
};

class PanelView {
public:
    PanelView(const PanelModel& model, PanelHost host);

    // Makes the windows match the model. A tab that arrives with buttons (from the file,
    // or put back) gets its button windows when first shown or from BuildNextTab, and
    // reads no icon file before it is seen.
    void Sync();
    // Reads a few icons of the shown tab's buttons that still show the placeholder (the
    // panel answers between two calls); whether any is left.
    bool ReadShownIcons();
    // Makes the windows of one tab not yet shown; false when every tab has them.
    bool BuildNextTab();
    void ResizePages(int width, int height);
    // The panel moved to a monitor of another DPI: buttons, cells, icons and height follow.
    void DpiChanged() {
        heightDue_ = true;
        Sync();  // every button's DPI differs from the one it was made at
    }
    int Dpi() const { return host_.Dpi ? host_.Dpi() : kBaseDpi; }
    int IconsPerRow() const { return host_.IconsPerRow(); }

    int TagOfButton(HWND button) const;  // -1 when it is no button of the panel
    // The window of an item's button (null until its tab is built) and of a tab's page.
    HWND ButtonWindow(int index) const;
    HWND PageWindow(int tab) const;
    // The tab whose entry in the tab menu has this id; -1 for other entries.
    int TabOfMenuItem(UINT id) const;
    // While a button is dragged: the tab's other buttons stand around a free cell `gap`
    // (-1: closed up), the dragged one hidden. EndGap puts every button back in its cell.
    void ShowGap(int tab, int draggedIndex, int gap);
    void EndGap(int draggedIndex);
    void RemoveAll();  // at shut-down
    // Buttons and pages whose windows could not be made since the last call.
    int TakeMissingWindows() { return std::exchange(missingWindows_, 0); }

private:
    struct TabView {
        uint64_t Id = 0;
        std::wstring Name;                   // as the page and the menu show it
        std::unique_ptr<ui::TMyPanel> Page;  // its text is the tab's name
        UINT MenuItem = 0;                   // its radio entry in the tab menu
        bool Built = true;                   // its buttons have their windows
        bool IconsRead = true;  // shown once: its icons are read (until then, placeholders)
    };
    // What a button window shows now, so that Sync touches only what differs.
    struct ItemView {
        std::unique_ptr<ui::TMySpeedButton> Button;
        std::shared_ptr<const CachedIcon> Icon;
        HWND Page = nullptr;
        int Tag = -1;
        int Slot = -1;  // -1: its place is to be set again
        int Dpi = 0;
        std::wstring Hint;
        IconSource Source;
    };

    TabView MakeTabView(const PanelTab& tab, int position);
    void DropTabView(TabView& view);
    void SyncTabs();
    void SyncShownTab();
    void SyncButtons(const std::unordered_map<uint64_t, int>& indices);
    void SyncButton(const PanelItem& item, int index, int slot, const TabView& tab);
    void MakeButton(const PanelItem& item, int index, int slot, HWND page);
    void DropButton(uint64_t id);
    void SetIcon(ItemView& view, const IconSource& source, bool read);
    void IconArrived(const CachedIcon& icon);  // a slow icon replaces its placeholder
    TabView* ViewOf(uint64_t tabId);
    const ItemView* ItemViewOf(int index) const;

    static constexpr int kIconsPerRead = 8;  // about 10 ms of reading, between two inputs

    const PanelModel& model_;
    PanelHost host_;
    std::vector<TabView> tabs_;  // in the model's tab order after each Sync
    std::unordered_map<uint64_t, ItemView> items_;
    IconCache icons_;
    uint64_t shownTab_ = 0;  // the tab whose page is shown
    int heightStamp_ = 0;  // the model's HeightStamp when the height was last set
    bool heightDue_ = false;  // the DPI changed: the height too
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
