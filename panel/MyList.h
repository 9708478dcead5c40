// Tabs and buttons: the tab list Panels, the button list Items and the operations that
// keep each button's tag equal to its item's index.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Menu.h"
#include "settings_file.h"

namespace qb {

struct TMyItem;

// The model holds every value itself: a page or button whose window could not be made
// (no window handles left) is still a tab or item, shown at the next start.
struct TTabEntry {
    std::unique_ptr<ui::TMyPanel> Panel;  // the tab's page; its text is the tab's name
    std::wstring Name;
    UINT MenuItem = 0;                    // its radio entry in the tab menu
    int MenuTag = 0;                      // the entry's tag: the tab's index
    std::vector<TMyItem*> Buttons;        // in the order of their cells
};

struct TMyItem {
    std::wstring Target;
    std::wstring IconFile;
    std::wstring WorkDir;
    std::wstring Params;
    std::wstring Hint;  // as its button shows it, kept so a save asks no window
    int32_t IconIndex = 0;
    ui::UniqueIcon Icon;  // owned: destroyed with the item
    bool SharedIcon = false;  // a system icon, never destroyed
    uint8_t Kind = 0;
    int32_t ShowMode = 1;
    int Tag = 0;   // its index in Items
    int Slot = 0;  // its cell on its tab
    std::unique_ptr<ui::TMySpeedButton> Button;  // null when its window could not be made
    TTabEntry* Tab = nullptr;

    ~TMyItem();
};

// What the lists need from the main window.
struct PanelHost {
    HWND ButtonArea = nullptr;  // Panel1
    ui::TMyExtPopupMenu* TabMenu = nullptr;
    ui::Tooltips* Tips = nullptr;
    std::function<int()> IconsPerRow;
    std::function<void(int height)> SetPanelHeight;
    std::function<void(const std::wstring& name)> ShowTabName;  // the tab bar
    std::function<void(int tag)> ButtonClicked;
    // The button menu, opened on a button or on the empty part of a page.
    std::function<void(HWND buttonOrPage, POINT screen)> PageMenu;
    // After every change of a tab or button.
    std::function<void()> Changed;
};

class TPanelList {
public:
    std::vector<std::unique_ptr<TTabEntry>> Tabs;
    int ActiveTab = 0;
    int Count() const { return static_cast<int>(Tabs.size()); }
    std::wstring Name(int index) const { return Tabs[index]->Name; }
};

class TMyList {
public:
    std::vector<std::unique_ptr<TMyItem>> Items;
    int Count() const { return static_cast<int>(Items.size()); }
    TMyItem& operator[](int index) { return *Items[index]; }
};

// The model behind the panel: tabs, buttons, their cells and the window height.
class Launcher {
public:
    explicit Launcher(PanelHost host) : host_(std::move(host)) {}

    TPanelList Panels;
    TMyList Items;
    int MaxButtonCount = 1;

    int AddTab(const std::wstring& name);
    // A tab at a place among the others (the shown tab stays shown).
    int InsertTab(int index, const std::wstring& name);
    void SelectTab(int index);
    void RenameTab(int index, const std::wstring& name);
    void DeleteTab(int index);
    int AddItem(int tab, const std::wstring& target, uint8_t kind, const std::wstring& hint,
                const std::wstring& iconFile, int32_t iconIndex, const std::wstring& workDir,
                const std::wstring& params, int32_t showMode);
    // A button with every value given, at a cell of its tab and a place among all items.
    int InsertItem(int tab, int slot, int index, const ButtonData& values);
    ButtonData ItemData(int index);
    void DeleteItem(int index);
    void DeleteButton(int index);  // DeleteItem and close the gap in the tab's grid
    void UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint, const std::wstring& iconFile,
                        const std::wstring& workDir, const std::wstring& params, int32_t iconIndex,
                        int32_t showMode);
    void UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                const std::wstring& iconFile, int32_t iconIndex, int32_t showMode);
    void UpdatePanelHeight();
    void SetSlot(TMyItem& item, int slot);
    int TabOfPage(HWND page) const;  // -1 when it is no tab's page
    int TagOfButton(HWND button) const;  // -1 when it is no button of the panel
    std::wstring Hint(int index) { return Items[index].Hint; }
    void RemoveAll();  // at shut-down
    // Buttons and pages whose windows could not be made since the last call.
    int TakeMissingWindows() { return std::exchange(missingWindows_, 0); }

private:
    void SetIcon(TMyItem& item);
    void Changed() {
        if (host_.Changed) host_.Changed();
    }
    PanelHost host_;
    int missingWindows_ = 0;
};

// The icon a button shows, and whether it is a shared system icon.
struct ResolvedIcon {
    HICON Icon = nullptr;
    bool Shared = false;
};
ResolvedIcon ResolveIcon(const std::wstring& target, const std::wstring& iconFile, uint8_t kind, int32_t iconIndex);

}  // namespace qb

namespace qb {
// What a click on a button does: hand its target to the shell.
void OpenItem(const TMyItem& item, HWND owner);
}  // namespace qb
