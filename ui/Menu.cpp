/*
 * Builds popup menus whose items keep their handlers in a shared registry, keyed by command id.
 * Adding an item registers the handler first and then puts the resulting id in the menu; a chosen
 * id goes to the owner as a posted WM_COMMAND, for Run to look up. The table functions fill a
 * menu, enable its entries by rule and slot in optional entries later. The registry is held by
 * reference and must outlive its menus, whose destructors remove their ids from it.
 */
#include "Menu.h"

namespace qb::ui {

UINT CommandRegistry::Add(std::function<void()> handler, UINT fixedId) {
    const UINT id = fixedId ? fixedId : ids_.Take();
    // A fixed id that is already registered gets the new handler in place of the old one.
    if (id) handlers_[id] = std::move(handler);
    return id;
}

void CommandRegistry::Remove(UINT id) {
    handlers_.erase(id);
    ids_.Give(id);
}

bool CommandRegistry::Run(UINT id) {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    auto handler = it->second;  // the handler may remove its own item
    if (handler) handler();
    return true;
}

PopupMenu::PopupMenu(CommandRegistry& registry) : registry_(registry), menu_(::CreatePopupMenu()) {}

PopupMenu::~PopupMenu() {
    for (int i = Count() - 1; i >= 0; --i) {
        const UINT id = ::GetMenuItemID(menu_.get(), i);
        // GetMenuItemID gives 0 for a separator and -1 for an entry that opens a submenu; neither
        // has a handler to remove.
        if (id != 0 && id != static_cast<UINT>(-1)) registry_.Remove(id);
    }
}

UINT PopupMenu::AddItem(const std::wstring& caption, std::function<void()> handler, UINT fixedId, bool radio) {
    return InsertItem(Count(), caption, std::move(handler), fixedId, radio);
}

UINT PopupMenu::InsertItem(int position, const std::wstring& caption, std::function<void()> handler, UINT fixedId,
                           bool radio) {
    const UINT id = registry_.Add(std::move(handler), fixedId);
    if (!id) return 0;
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
    mii.fType = MFT_STRING | (radio ? MFT_RADIOCHECK : 0);
    mii.wID = id;
    mii.dwTypeData = const_cast<wchar_t*>(caption.c_str());
    ::InsertMenuItemW(menu_.get(), static_cast<UINT>(position), TRUE, &mii);
    return id;
}

void PopupMenu::AddSeparator() { ::AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr); }

void PopupMenu::AddSubmenu(const std::wstring& caption, HMENU submenu) {
    ::AppendMenuW(menu_.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), caption.c_str());
}

void PopupMenu::RemoveItem(UINT id) {
    if (!id) return;  // an item never made; 0 would name a separator
    ::DeleteMenu(menu_.get(), id, MF_BYCOMMAND);
    registry_.Remove(id);
}

void PopupMenu::SetCaption(UINT id, const std::wstring& caption) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING;
    mii.dwTypeData = const_cast<wchar_t*>(caption.c_str());
    ::SetMenuItemInfoW(menu_.get(), id, FALSE, &mii);
}

void PopupMenu::SetEnabled(UINT id, bool enabled) {
    ::EnableMenuItem(menu_.get(), id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void PopupMenu::SetChecked(UINT id, bool checked) {
    ::CheckMenuItem(menu_.get(), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void PopupMenu::Popup(HWND owner, int x, int y) {
    if (OnPopup) OnPopup();
    const UINT id = static_cast<UINT>(
        ::TrackPopupMenuEx(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, owner, nullptr));
    // Posting lets Popup return before the handler runs from the message loop. An id of 0 means
    // nothing was chosen.
    if (id) ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void TMyExtPopupMenu::Popup(HWND owner, int x, int y) {
    PopupMenu::Popup(owner, x, y);
    // Runs after a dismissal too, and ahead of the chosen command, whose WM_COMMAND is still only
    // posted.
    DoHide();
}

void TMyExtPopupMenu::DoHide() {
    if (OnHide) OnHide();
}

void BuildFromTable(PopupMenu& menu, const menus::Menu& table, const std::function<void(UINT)>& run,
                    const std::function<PopupMenu*(const menus::Menu&)>& submenuOf) {
    for (const menus::Entry& e : table.Entries) {
        if (e.Optional) continue;
        if (e.IsSeparator()) {
            menu.AddSeparator();
        } else if (e.Submenu) {
            PopupMenu* sub = submenuOf ? submenuOf(*e.Submenu) : nullptr;
            // With no menu to fill, the whole submenu entry is left out.
            if (!sub) continue;
            BuildFromTable(*sub, *e.Submenu, run, submenuOf);
            menu.AddSubmenu(std::wstring(e.Caption), sub->Handle());
        } else {
            const UINT id = e.Id;
            // run and id are captured by copy because the handler outlives this call.
            menu.AddItem(std::wstring(e.Caption), [run, id] { run(id); }, id);
        }
    }
}

void ApplyRules(PopupMenu& menu, const menus::Menu& table, const menus::MenuState& state) {
    for (const menus::Entry& e : table.Entries) {
        if (e.Submenu) ApplyRules(menu, *e.Submenu, state);  // by command: submenus are searched too
        // Optional entries that have not been inserted are passed over.
        if (e.Id && !e.IsSeparator() && menu.HasItem(e.Id)) menu.SetEnabled(e.Id, menus::IsEnabled(e.Enabled, state));
    }
}

UINT InsertOptional(PopupMenu& menu, const menus::Menu& table, UINT id, std::function<void()> handler) {
    // A second call keeps the item and handler already there and drops the new handler.
    if (menu.HasItem(id)) return id;
    // The table's order, counting the optional entries before it that are present.
    int position = 0;
    // For a table of A, optional B, a separator and optional C, inserting C while B is absent
    // counts A and the separator and gives position 2; with B present it gives 3.
    for (const menus::Entry& e : table.Entries) {
        if (e.Id == id && e.Optional)
            return menu.InsertItem(position, std::wstring(e.Caption), std::move(handler), id);
        if (!e.Optional || menu.HasItem(e.Id)) ++position;
    }
    // The id names no optional entry of this table, so nothing was inserted.
    return 0;
}

}  // namespace qb::ui
