// Popup menus. Item commands are kept in a registry of the owning form, so a menu
// command is a WM_COMMAND with the item's id, whether it comes from a click or from
// outside (tests, automation).
#pragma once
#include <functional>
#include <map>
#include <string>

#include "Owned.h"
#include "menu_tables.h"
#include "plugin_host_rules.h"

namespace qb::ui {

class CommandRegistry {
public:
    // Fixed ids below kFirstDynamicId are the form's own; dynamic items get free ids up
    // to kLastDynamicId, the most that WM_COMMAND carries.
    static constexpr UINT kFirstDynamicId = 0x1000;
    static constexpr UINT kLastDynamicId = 0xFFFF;
    // 0 when every dynamic id is in use: no item is made then.
    UINT Add(std::function<void()> handler, UINT fixedId = 0);
    void Remove(UINT id);
    bool Run(UINT id);  // false when the id is not registered

private:
    std::map<UINT, std::function<void()>> handlers_;
    CommandIdPool ids_{kFirstDynamicId, kLastDynamicId};
};

class PopupMenu {
public:
    explicit PopupMenu(CommandRegistry& registry);
    virtual ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU Handle() const { return menu_.get(); }
    UINT AddItem(const std::wstring& caption, std::function<void()> handler, UINT fixedId = 0, bool radio = false);
    // The same, at a position among the menu's entries (separators count).
    UINT InsertItem(int position, const std::wstring& caption, std::function<void()> handler, UINT fixedId = 0,
                    bool radio = false);
    bool HasItem(UINT id) const { return id && ::GetMenuState(menu_.get(), id, MF_BYCOMMAND) != static_cast<UINT>(-1); }
    void AddSeparator();
    void AddSubmenu(const std::wstring& caption, HMENU submenu);
    void RemoveItem(UINT id);
    void SetCaption(UINT id, const std::wstring& caption);
    void SetEnabled(UINT id, bool enabled);
    void SetChecked(UINT id, bool checked);
    int Count() const { return ::GetMenuItemCount(menu_.get()); }

    std::function<void()> OnPopup;
    // Shows the menu at the screen point; returns when it has closed. The chosen
    // command runs after the menu has closed.
    virtual void Popup(HWND owner, int x, int y);

protected:
    CommandRegistry& registry_;
    UniqueMenu menu_;
};

// A popup menu with an event after it has closed.
class TMyExtPopupMenu : public PopupMenu {
public:
    using PopupMenu::PopupMenu;
    std::function<void()> OnHide;
    void Popup(HWND owner, int x, int y) override;

protected:
    virtual void DoHide();
};

// Fills a menu from its table, in the table's order. A command entry runs run(id); the
// entries of a submenu go into the menu that submenuOf gives for its table. Optional
// entries are left out: their window inserts them with InsertOptional.
void BuildFromTable(PopupMenu& menu, const menus::Menu& table, const std::function<void(UINT)>& run,
                    const std::function<PopupMenu*(const menus::Menu&)>& submenuOf = {});
// Enables each command entry of the table (and of its submenus' tables) by its rule.
void ApplyRules(PopupMenu& menu, const menus::Menu& table, const menus::MenuState& state);
// Puts an optional entry of the table in its place, once; returns its id.
UINT InsertOptional(PopupMenu& menu, const menus::Menu& table, UINT id, std::function<void()> handler);

}  // namespace qb::ui
