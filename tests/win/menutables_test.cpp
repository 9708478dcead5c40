// Menus built from their tables into real Win32 menus, read back as a user would see
// them; and the tray's toggle reaching the running panel by its fixed id.
#include "harness.h"

#include <gtest/gtest.h>

#include "../../panel/Commands.h"
#include "Menu.h"

using namespace qbt;

namespace {

// One menu entry as plain data, so a whole menu can be written as a nested brace list and compared
// in one go. Read fills it from a live menu, the tests write the expected side by hand, and the
// defaulted operator== also compares the submenus, level by level.
struct Shown {
    Shown() = default;
    // The defaults make {L"-"} equal to what Read yields for a separator: id 0, enabled, no
    // submenu. An entry that opens a submenu is written with id 0 and its entries last.
    Shown(std::wstring caption, UINT id = 0, bool enabled = true, std::vector<Shown> sub = {})
        : Caption(std::move(caption)), Id(id), Enabled(enabled), Sub(std::move(sub)) {}
    std::wstring Caption;  // "-" for a separator
    UINT Id = 0;
    bool Enabled = true;
    std::vector<Shown> Sub;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown;
// otherwise a failed comparison prints raw bytes. A submenu is printed as its entry count.
void PrintTo(const Shown& s, std::ostream* os) {
    // Read cuts captions at 127 characters; in Cyrillic, at two UTF-8 bytes each plus the
    // terminator, that is 255 bytes and still fits.
    char text[256] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, s.Caption.c_str(), -1, text, sizeof(text), nullptr, nullptr);
    *os << '"' << text << "\" id " << s.Id << (s.Enabled ? "" : " disabled");
    if (!s.Sub.empty()) *os << " submenu of " << s.Sub.size();
}

// Walks by position, because separators have no useful id, and calls itself for submenus. For a
// bad handle GetMenuItemCount gives -1, so the loop does not run and the result is empty.
std::vector<Shown> Read(HMENU menu) {
    std::vector<Shown> out;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        Shown s;
        const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            s.Caption = L"-";
        } else {
            wchar_t buf[128] = {};
            ::GetMenuStringW(menu, i, buf, 128, MF_BYPOSITION);
            s.Caption = buf;
            // Windows has two flags for an entry that cannot be chosen, with and without the grey
            // look; either one counts as disabled here.
            s.Enabled = !(state & (MF_GRAYED | MF_DISABLED));
            // GetMenuItemID gives -1 for an entry that opens a submenu, so the id is read for
            // plain entries and stays 0 for the others.
            if (HMENU sub = ::GetSubMenu(menu, i))
                s.Sub = Read(sub);
            else
                s.Id = ::GetMenuItemID(menu, i);
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

// One menu goes through building, two rule states, two optional entries and a removal. The
// expected list is edited along with it, so each index below depends on the edits before it.
TEST(MenuTables, ButtonMenuShowsItsEntriesAndEnablesThemByTheButton) {
    qb::ui::CommandRegistry registry;
    qb::ui::PopupMenu menu(registry), add(registry);
    std::vector<UINT> ran;
    // The first callback receives the id of the command that was run; the second names the popup
    // that a nested table is built into.
    qb::ui::BuildFromTable(menu, qb::menus::kButtonMenu, [&](UINT id) { ran.push_back(id); },
                           [&](const qb::menus::Menu&) { return &add; });
    const std::vector<Shown> addEntries = {
        {L"Файл", qb::kCmdAddFile}, {L"Папку", qb::kCmdAddFolder}, {L"Интернет-ссылку", qb::kCmdAddLink}};
    std::vector<Shown> expected = {{L"Добавить", 0, true, addEntries},
                                   {L"-"},
                                   {L"Редактировать", qb::kCmdEditButton},
                                   {L"Удалить", qb::kCmdDeleteButton},
                                   {L"-"},
                                   {L"Свойства", qb::kCmdButtonProperties},
                                   {L"-"},
                                   {L"Свернуть", qb::kCmdHidePanel}};
    EXPECT_EQ(Read(menu.Handle()), expected);

    // A button that is a link loses "Свойства", at index 5, and nothing else.
    qb::menus::MenuState onLink;
    onLink.OnButton = true;
    onLink.LinkButton = true;
    qb::ui::ApplyRules(menu, qb::menus::kButtonMenu, onLink);
    expected[5].Enabled = false;  // "Свойства" of a link
    EXPECT_EQ(Read(menu.Handle()), expected);
    // Rules are applied to the menu as it stands, without rebuilding it. "Свойства" stays disabled
    // from the step before, while "Добавить" and "Свернуть" stay enabled.
    qb::ui::ApplyRules(menu, qb::menus::kButtonMenu, qb::menus::MenuState{});
    expected[2].Enabled = expected[3].Enabled = false;  // an empty part of the page
    EXPECT_EQ(Read(menu.Handle()), expected);

    // Undoing a move and putting back a deletion are offered right after "Удалить", once
    // each, in the table's order whichever came first.
    qb::ui::InsertOptional(menu, qb::menus::kButtonMenu, qb::kCmdUndoMove, [&] { ran.push_back(0); });
    // Offered after the move although it stands before it in the table, and offered twice: the
    // second call must add nothing.
    qb::ui::InsertOptional(menu, qb::menus::kButtonMenu, qb::kCmdUndoDelete, [&] { ran.push_back(0); });
    qb::ui::InsertOptional(menu, qb::menus::kButtonMenu, qb::kCmdUndoDelete, [&] { ran.push_back(0); });
    // "Удалить" is at index 3, so the two entries take 4 and 5 and push the separator from 4 to 6.
    expected.insert(expected.begin() + 4, Shown{L"Отменить удаление", qb::kCmdUndoDelete});
    expected.insert(expected.begin() + 5, Shown{L"Отменить перемещение", qb::kCmdUndoMove});
    EXPECT_EQ(Read(menu.Handle()), expected);
    menu.RemoveItem(qb::kCmdUndoDelete);
    expected.erase(expected.begin() + 4);
    EXPECT_EQ(Read(menu.Handle()), expected);

    // Every entry runs its own command, also those of the submenu.
    for (UINT id : {qb::kCmdAddLink, qb::kCmdEditButton, qb::kCmdHidePanel}) EXPECT_TRUE(registry.Run(id));
    // The optional entries record 0, so a command wired to the wrong callback would show up here.
    EXPECT_EQ(ran, (std::vector<UINT>{qb::kCmdAddLink, qb::kCmdEditButton, qb::kCmdHidePanel}));
}

TEST(MenuTables, QBAndTrayMenusFillTheirSubmenus) {
    qb::ui::CommandRegistry registry;
    qb::ui::PopupMenu qbMenu(registry), add(registry), windows(registry), tray(registry), plugins(registry);
    const auto none = [](UINT) {};
    // The resolver gets a reference to the nested table itself, so comparing addresses tells the
    // tables apart; whatever is not kQBAddMenu goes to the other popup.
    qb::ui::BuildFromTable(qbMenu, qb::menus::kQBMenu, none, [&](const qb::menus::Menu& sub) {
        return &sub == &qb::menus::kQBAddMenu ? &add : &windows;
    });
    qb::ui::BuildFromTable(tray, qb::menus::kTrayMenu, none, [&](const qb::menus::Menu&) { return &plugins; });
    const std::vector<Shown> addEntries = {
        {L"Файл", qb::kCmdAddFile}, {L"Папку", qb::kCmdAddFolder}, {L"Интернет-ссылку", qb::kCmdAddLink}};
    EXPECT_EQ(Read(qbMenu.Handle()), (std::vector<Shown>{{L"Настройки", qb::kCmdSettings},
                                                      {L"-"},
                                                      {L"Добавить", 0, true, addEntries},
                                                      {L"-"},
                                                      {L"Windows", 0, true, {{L"Панель управления", qb::kCmdControlPanel}}},
                                                      {L"-"},
                                                      {L"Выход", qb::kCmdExit}}));
    // Nothing fills "Plugins" here, so it reads back as an entry with id 0 and no children.
    EXPECT_EQ(Read(tray.Handle()), (std::vector<Shown>{{L"Показать/Скрыть", qb::kCmdTogglePanel},
                                                        {L"-"},
                                                        {L"Plugins", 0, true, {}},
                                                        {L"-"},
                                                        {L"Выход", qb::kCmdExit}}));
}

// Only hibernation is allowed in the state, so one pass shows both outcomes: "Спящий режим"
// enabled and "Ждущий режим" disabled.
TEST(MenuTables, PowerMenuEnablesSleepByWhatThePowerLibraryAllows) {
    qb::ui::CommandRegistry registry;
    qb::ui::PopupMenu menu(registry);
    qb::ui::BuildFromTable(menu, qb::menus::kPowerMenu, [](UINT) {});
    qb::menus::MenuState state;
    state.HibernateAllowed = true;
    qb::ui::ApplyRules(menu, qb::menus::kPowerMenu, state);
    EXPECT_EQ(Read(menu.Handle()), (std::vector<Shown>{{L"Выключить компьютер", qb::kCmdPowerOff},
                                                        {L"Перезагрузить компьютер", qb::kCmdReboot},
                                                        {L"-"},
                                                        {L"Завершение сеанса пользователя", qb::kCmdLogOff},
                                                        {L"-"},
                                                        {L"Ждущий режим", qb::kCmdSuspend, false},
                                                        {L"Спящий режим", qb::kCmdHibernate, true}}));
}

TEST(MenuTables, TrayToggleReachesTheRunningPanelByItsId) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    // The first toggle must find the panel already visible, or it would show the panel and not
    // hide it.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; }));
    ::PostMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(qb::kCmdTogglePanel, 0), 0);
    // Waiting between the two posts makes each change visible; posted back to back they could
    // cancel out unnoticed.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); })) << "\"Показать/Скрыть\" hides it";
    ::PostMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(qb::kCmdTogglePanel, 0), 0);
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; })) << "and shows it again";
    EXPECT_EQ(panel.Close(), 0u);
}
