/*
 * Compares the menu tables with expected captions, ids and nesting, and checks the rules that
 * enable their entries. ExpectEntries and CollectIds walk a table together with its submenus,
 * while EnabledIn looks at one level only. Entries marked Optional are left out of the ordinary
 * comparisons and have a test of their own, because they shift the positions of the entries after
 * them. Ids are checked per window, since menus of one window share their commands.
 */
#include "file_text.h"
#include "menu_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qb::menus {
namespace {

// What each menu must show, written out by hand from the program's documented menus:
// caption ("-" a separator), command id (0 for separators and submenus), and for a
// submenu its expected entries.
struct Expected {
    // The defaults let a separator be written as {L"-"} and a command as a caption with its id. A
    // submenu passes 0 as its id, which is how ExpectEntries tells it from a command.
    Expected(std::wstring caption, unsigned id = 0, std::vector<Expected> sub = {})
        : Caption(std::move(caption)), Id(id), Sub(std::move(sub)) {}
    std::wstring Caption;
    unsigned Id;
    std::vector<Expected> Sub;
};

// Shared by the button menu and the QB menu, which must offer the same three commands under the
// same ids.
const std::vector<Expected> kAddFileFolderLink = {
    {L"Файл", kCmdAddFile}, {L"Папку", kCmdAddFolder}, {L"Интернет-ссылку", kCmdAddLink}};

struct MenuCase {
    const Menu* Table;
    std::vector<Expected> Entries;
};

// An entry with id 0 and a caption other than "-" must be a submenu, even with an empty list:
// "Plugins" has to point to a submenu table that holds no ordinary entries.
std::vector<MenuCase> Cases() {
    return {
        {&kButtonMenu,
         {{L"Добавить", 0, kAddFileFolderLink},
          {L"-"},
          {L"Редактировать", kCmdEditButton},
          {L"Удалить", kCmdDeleteButton},
          {L"-"},
          {L"Свойства", kCmdButtonProperties},
          {L"-"},
          {L"Свернуть", kCmdHidePanel}}},
        {&kTabMenu,
         {{L"Добавить закладку", kCmdAddTab},
          {L"Удалить закладку", kCmdDeleteTab},
          {L"-"},
          {L"Свойства закладки", kCmdTabProperties},
          {L"-"}}},
        {&kQBMenu,
         {{L"Настройки", kCmdSettings},
          {L"-"},
          {L"Добавить", 0, kAddFileFolderLink},
          {L"-"},
          {L"Windows", 0, {{L"Панель управления", kCmdControlPanel}}},
          {L"-"},
          {L"Выход", kCmdExit}}},
        {&kPowerMenu,
         {{L"Выключить компьютер", kCmdPowerOff},
          {L"Перезагрузить компьютер", kCmdReboot},
          {L"-"},
          {L"Завершение сеанса пользователя", kCmdLogOff},
          {L"-"},
          {L"Ждущий режим", kCmdSuspend},
          {L"Спящий режим", kCmdHibernate}}},
        {&kTrayMenu,
         {{L"Показать/Скрыть", kCmdTogglePanel}, {L"-"}, {L"Plugins", 0, {}}, {L"-"}, {L"Выход", kCmdExit}}},
        {&kProgramMenu,
         {{L"Добавить", kCmdAddProgram}, {L"Изменить", kCmdChangeProgram}, {L"Удалить", kCmdDeleteProgram}}},
        {&kPluginMenu,
         {{L"Запустить", kCmdRunPlugin},
          {L"Остановить", kCmdStopPlugin},
          {L"-"},
          {L"Описание", kCmdDescribePlugin}}},
        {&kAlarmMenu,
         {{L"Добавить будильник", kCmdAddAlarm},
          {L"Изменить", kCmdChangeAlarm},
          {L"Удалить будильник", kCmdDeleteAlarm}}},
    };
}

// Captions are compared as UTF-8 so that a failure prints them as narrow text along with the
// trace.
std::string Utf8(std::wstring_view w) { return qb::ToUtf8(w); }

// The entries a user sees before anything was deleted: the optional ones are left out.
void ExpectEntries(const Menu& table, const std::vector<Expected>& expected) {
    // Traces pile up as the function calls itself, so a failure inside a submenu names the whole
    // way down to it.
    SCOPED_TRACE(Utf8(table.Name));
    std::vector<const Entry*> shown;
    for (const Entry& e : table.Entries)
        if (!e.Optional) shown.push_back(&e);
    // Leaves this function on a mismatch, because the loop below uses the same index for both
    // lists. Only this call ends; the caller goes on with its next entry or table.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " " + Utf8(expected[i].Caption));
        const Entry& e = *shown[i];
        EXPECT_EQ(Utf8(e.Caption), Utf8(expected[i].Caption));
        EXPECT_EQ(e.IsSeparator(), expected[i].Caption == L"-");
        EXPECT_EQ(e.Id, expected[i].Id);
        // Separators also have id 0, so the caption has to be looked at as well.
        const bool isSubmenu = expected[i].Id == 0 && expected[i].Caption != L"-";
        // An assertion rather than an expectation: with the wrong kind of entry, comparing the
        // submenu's contents would only add misleading failures.
        ASSERT_EQ(e.Submenu != nullptr, isSubmenu);
        if (e.Submenu) ExpectEntries(*e.Submenu, expected[i].Sub);
    }
}

TEST(MenuTables, CaptionsOrderSeparatorsAndIdsAreTheDocumentedOnes) {
    for (const MenuCase& c : Cases()) ExpectEntries(*c.Table, c.Entries);
}

// Walks a menu and its submenus with two collections of different lifetime: inThisTree belongs to
// one top-level menu and catches an id used twice in it, while captions spans all the menus of a
// window.
void CollectIds(const Menu& m, std::map<unsigned, std::wstring_view>& captions, std::set<unsigned>& inThisTree,
                const std::string& where) {
    for (const Entry& e : m.Entries) {
        if (e.Submenu) CollectIds(*e.Submenu, captions, inThisTree, where);
        // Separators and submenus send no command of their own, so their id must be 0 and they
        // stay out of both collections.
        if (e.IsSeparator() || e.Submenu) {
            EXPECT_EQ(e.Id, 0u) << where;
            continue;
        }
        EXPECT_NE(e.Id, 0u) << where << " " << Utf8(e.Caption);
        // The second member returned by insert is false when the id is already there.
        EXPECT_TRUE(inThisTree.insert(e.Id).second) << where << ": id " << e.Id << " twice";
        // One window: the same id is the same command wherever it shows.
        auto [it, added] = captions.emplace(e.Id, e.Caption);
        // An id met before in this window is fine as long as the caption agrees: kCmdExit is in
        // both the QB menu and the tray menu, as "Выход" each time.
        if (!added) {
            EXPECT_EQ(Utf8(it->second), Utf8(e.Caption)) << where << ": id " << e.Id;
        }
    }
}

TEST(MenuTables, IdsAreUniqueInAMenuAndMeanOneCommandPerWindow) {
    // Menus are grouped by the window that receives their commands. The same number may mean
    // different things in two groups, but not within one.
    const std::vector<std::vector<const Menu*>> windows = {
        {&kButtonMenu, &kTabMenu, &kQBMenu, &kPowerMenu, &kTrayMenu},
        {&kProgramMenu, &kPluginMenu},
        {&kAlarmMenu},
    };
    for (const auto& menus : windows) {
        std::map<unsigned, std::wstring_view> captions;
        for (const Menu* m : menus) {
            // Fresh for each menu, so that the "add" commands may appear under both the button
            // menu and the QB menu without counting as duplicates.
            std::set<unsigned> inTree;
            CollectIds(*m, captions, inTree, Utf8(m->Name));
        }
    }
    // Ids reach the window in WM_COMMAND's low word; 0 is no command.
    for (const Menu* m : {&kButtonMenu, &kTabMenu, &kQBMenu, &kPowerMenu, &kTrayMenu, &kProgramMenu, &kPluginMenu,
                          &kAlarmMenu})
        for (const Entry& e : m->Entries) EXPECT_LE(e.Id, 0xFFFFu);
}

TEST(MenuTables, UndoingIsOfferedRightAfterTheEntryThatDeletedOnlyWhileThereIsSomethingToUndo) {
    struct Case {
        const Menu* Table;
        std::vector<std::pair<std::wstring, unsigned>> Optional;  // in the table's order
        int Position;                                             // of the first
    } cases[] = {
        // after "Удалить"
        {&kButtonMenu, {{L"Отменить удаление", kCmdUndoDelete}, {L"Отменить перемещение", kCmdUndoMove}}, 4},
        {&kTabMenu, {{L"Отменить удаление", kCmdUndoDelete}}, 2},                 // after "Удалить закладку"
        {&kAlarmMenu, {{L"Отменить удаление", kCmdUndoAlarmDelete}}, 3},          // after "Удалить будильник"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.Table->Name));
        // Positions count from 0 and include separators and submenus. In the button menu
        // "Добавить", a separator, "Редактировать" and "Удалить" take 0 to 3, so the first
        // optional entry goes to 4.
        EXPECT_EQ(PositionOf(*c.Table, c.Optional.front().second), c.Position);
        std::vector<std::pair<std::wstring, unsigned>> optional;
        for (const Entry& e : c.Table->Entries)
            if (e.Optional) optional.emplace_back(std::wstring(e.Caption), e.Id);
        // Comparing the whole list also catches an optional entry that is marked so by mistake, or
        // one in the wrong order.
        EXPECT_EQ(optional, c.Optional);
    }
    // Entries after them move down one place for each that is there.
    EXPECT_EQ(PositionOf(kButtonMenu, kCmdHidePanel), 7);
    // With true the optional entries are counted too: the two of the button menu move "Свернуть"
    // from 7 to 9.
    EXPECT_EQ(PositionOf(kButtonMenu, kCmdHidePanel, true), 9);
    // An id that is not in the menu gives -1, which cannot be mistaken for a position.
    EXPECT_EQ(PositionOf(kButtonMenu, 9999), -1);
}

// Which entries a menu enables in a state, by caption.
std::vector<std::string> EnabledIn(const Menu& m, const MenuState& s) {
    std::vector<std::string> on;
    // Submenu entries are skipped and not entered, so a submenu's own commands are checked by
    // passing its table directly.
    for (const Entry& e : m.Entries)
        if (!e.IsSeparator() && !e.Submenu && !e.Optional && IsEnabled(e.Enabled, s)) on.push_back(Utf8(e.Caption));
    return on;
}

std::vector<std::string> U(std::initializer_list<std::wstring_view> captions) {
    std::vector<std::string> v;
    for (auto c : captions) v.push_back(Utf8(c));
    return v;
}

TEST(MenuTables, EnablingRulesOverTheStatesEachMenuMeets) {
    MenuState onFile;
    onFile.OnButton = true;
    // A link is a button too, so this state keeps OnButton and adds to it. The one difference it
    // makes is that "Свойства" is no longer enabled.
    MenuState onLink = onFile;
    onLink.LinkButton = true;
    MenuState onPage;  // an empty part of a tab page
    MenuState suspendOnly;
    suspendOnly.SuspendAllowed = true;
    MenuState hibernateOnly;
    hibernateOnly.HibernateAllowed = true;
    MenuState selected;
    selected.ProgramSelected = true;
    MenuState stopped;
    stopped.PluginUnderPointer = true;
    // Running builds on the pointer being over a plug-in. It swaps "Запустить" for "Остановить",
    // while "Описание" stays enabled in both states.
    MenuState running = stopped;
    running.PluginRunning = true;
    MenuState noLine;  // below the last line
    MenuState onAlarm;
    onAlarm.AlarmUnderPointer = true;

    // Enabled lists captions in table order, so the comparison fails on a missing entry and on one
    // that is enabled too many. Stand-by and hibernation are tested apart to show that neither
    // permission enables the other's entry. With nothing under the pointer the plug-in menu has no
    // enabled entry, whereas the alarm menu still lets one be added.
    struct Case {
        const char* What;
        const Menu* Table;
        MenuState State;
        std::vector<std::string> Enabled;
    } cases[] = {
        {"file or folder button", &kButtonMenu, onFile, U({L"Редактировать", L"Удалить", L"Свойства", L"Свернуть"})},
        {"link button", &kButtonMenu, onLink, U({L"Редактировать", L"Удалить", L"Свернуть"})},
        {"empty part of a page", &kButtonMenu, onPage, U({L"Свернуть"})},
        {"stand-by only", &kPowerMenu, suspendOnly,
         U({L"Выключить компьютер", L"Перезагрузить компьютер", L"Завершение сеанса пользователя", L"Ждущий режим"})},
        {"hibernation only", &kPowerMenu, hibernateOnly,
         U({L"Выключить компьютер", L"Перезагрузить компьютер", L"Завершение сеанса пользователя", L"Спящий режим"})},
        {"no program selected", &kProgramMenu, MenuState{}, U({L"Добавить"})},
        {"a program selected", &kProgramMenu, selected, U({L"Добавить", L"Изменить", L"Удалить"})},
        {"stopped plug-in", &kPluginMenu, stopped, U({L"Запустить", L"Описание"})},
        {"running plug-in", &kPluginMenu, running, U({L"Остановить", L"Описание"})},
        {"below the last plug-in", &kPluginMenu, noLine, {}},
        {"an alarm's row", &kAlarmMenu, onAlarm, U({L"Добавить будильник", L"Изменить", L"Удалить будильник"})},
        {"below the last alarm", &kAlarmMenu, MenuState{}, U({L"Добавить будильник"})},
        {"tab menu", &kTabMenu, MenuState{}, U({L"Добавить закладку", L"Удалить закладку", L"Свойства закладки"})},
        {"QB menu", &kQBMenu, MenuState{}, U({L"Настройки", L"Выход"})},
        {"tray menu", &kTrayMenu, MenuState{}, U({L"Показать/Скрыть", L"Выход"})},
    };
    for (const Case& c : cases) EXPECT_EQ(EnabledIn(*c.Table, c.State), c.Enabled) << c.What;
    // The "Добавить" submenus are always there to use.
    for (const Menu* m : {&kButtonAddMenu, &kQBAddMenu, &kQBWindowsMenu})
        EXPECT_EQ(EnabledIn(*m, MenuState{}).size(), m->Entries.size()) << Utf8(m->Name);
}

}  // namespace
}  // namespace qb::menus
