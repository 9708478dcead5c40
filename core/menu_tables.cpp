/*
 * Holds the fixed menus as constant tables and answers two questions about them: whether a rule
 * enables an entry in a given state, and at which position an entry belongs. Each Menu joins a
 * name to a span over its entry array, and an entry opens a submenu by pointing to another Menu.
 * The tables never change at run time; what varies comes in as arguments, the state for IsEnabled
 * and the presence flag for PositionOf.
 */
#include "menu_tables.h"

namespace qb::menus {

// The caption decides, not the id, because entries that open a submenu have id 0 as well.
bool Entry::IsSeparator() const { return Caption == kSeparator; }

bool IsEnabled(Rule rule, const MenuState& s) {
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::OnButton:
        return s.OnButton;
    case Rule::OnFileOrFolder:
        return s.OnButton && !s.LinkButton;
    case Rule::SuspendAllowed:
        return s.SuspendAllowed;
    case Rule::HibernateAllowed:
        return s.HibernateAllowed;
    case Rule::ProgramSelected:
        return s.ProgramSelected;
    case Rule::PluginStopped:
        // The pointer test matters here: PluginRunning is also false when no plug-in is under the
        // pointer, and the entry would otherwise be enabled there.
        return s.PluginUnderPointer && !s.PluginRunning;
    case Rule::PluginRunning:
        return s.PluginUnderPointer && s.PluginRunning;
    case Rule::PluginUnderPointer:
        return s.PluginUnderPointer;
    case Rule::AlarmUnderPointer:
        return s.AlarmUnderPointer;
    }
    // A rule added to the enum without a case above ends here, leaving its entries disabled.
    return false;
}

// The match comes before the count, so an absent optional entry gets the position to insert it at.
// One flag speaks for all optional entries ahead of the one sought: in kButtonMenu, kCmdUndoMove
// is at 4 without kCmdUndoDelete and at 5 with it. Submenus are not searched.
int PositionOf(const Menu& menu, unsigned id, bool optionalPresent) {
    int position = 0;
    for (const Entry& e : menu.Entries) {
        if (e.Id == id && !e.IsSeparator()) return position;
        if (!e.Optional || optionalPresent) ++position;
    }
    return -1;
}

namespace {

constexpr Entry Separator{kSeparator};

constexpr Entry kButtonAddEntries[] = {
    {L"Файл", kCmdAddFile},
    {L"Папку", kCmdAddFolder},
    {L"Интернет-ссылку", kCmdAddLink},
};

// The submenu pointers can name Menu objects defined further down, since the header declares them
// and the address of a static object is a constant expression.
constexpr Entry kButtonEntries[] = {
    {L"Добавить", 0, Rule::Always, &kButtonAddMenu},
    Separator,
    {L"Редактировать", kCmdEditButton, Rule::OnButton},
    {L"Удалить", kCmdDeleteButton, Rule::OnButton},
    {L"Отменить удаление", kCmdUndoDelete, Rule::Always, nullptr, true},
    {L"Отменить перемещение", kCmdUndoMove, Rule::Always, nullptr, true},
    Separator,
    {L"Свойства", kCmdButtonProperties, Rule::OnFileOrFolder},
    Separator,
    {L"Свернуть", kCmdHidePanel},
};

// The closing separator divides these entries from the radio entries of the tabs that follow them.
constexpr Entry kTabEntries[] = {
    {L"Добавить закладку", kCmdAddTab},
    {L"Удалить закладку", kCmdDeleteTab},
    {L"Отменить удаление", kCmdUndoDelete, Rule::Always, nullptr, true},
    Separator,
    {L"Свойства закладки", kCmdTabProperties},
    Separator,
};

// The QB menu's "Добавить" does what the button menu's does.
constexpr Entry kQBAddEntries[] = {
    {L"Файл", kCmdAddFile},
    {L"Папку", kCmdAddFolder},
    {L"Интернет-ссылку", kCmdAddLink},
};

constexpr Entry kQBWindowsEntries[] = {
    {L"Панель управления", kCmdControlPanel},
};

constexpr Entry kQBEntries[] = {
    {L"Настройки", kCmdSettings},
    Separator,
    {L"Добавить", 0, Rule::Always, &kQBAddMenu},
    Separator,
    {L"Windows", 0, Rule::Always, &kQBWindowsMenu},
    Separator,
    {L"Выход", kCmdExit},
};

constexpr Entry kPowerEntries[] = {
    {L"Выключить компьютер", kCmdPowerOff},
    {L"Перезагрузить компьютер", kCmdReboot},
    Separator,
    {L"Завершение сеанса пользователя", kCmdLogOff},
    Separator,
    {L"Ждущий режим", kCmdSuspend, Rule::SuspendAllowed},
    {L"Спящий режим", kCmdHibernate, Rule::HibernateAllowed},
};

constexpr Entry kTrayEntries[] = {
    {L"Показать/Скрыть", kCmdTogglePanel},
    Separator,
    {L"Plugins", 0, Rule::Always, &kTrayPluginsMenu},
    Separator,
    {L"Выход", kCmdExit},
};

constexpr Entry kProgramEntries[] = {
    {L"Добавить", kCmdAddProgram},
    {L"Изменить", kCmdChangeProgram, Rule::ProgramSelected},
    {L"Удалить", kCmdDeleteProgram, Rule::ProgramSelected},
};

// Start and stop need opposite values of PluginRunning, so at most one of them is enabled at a
// time.
constexpr Entry kPluginEntries[] = {
    {L"Запустить", kCmdRunPlugin, Rule::PluginStopped},
    {L"Остановить", kCmdStopPlugin, Rule::PluginRunning},
    Separator,
    {L"Описание", kCmdDescribePlugin, Rule::PluginUnderPointer},
};

// These ids overlap those of the panel: kCmdChangeAlarm and kCmdButtonProperties are both 102. An
// id therefore has a meaning only together with the window that receives it.
constexpr Entry kAlarmEntries[] = {
    {L"Добавить будильник", kCmdAddAlarm},
    {L"Изменить", kCmdChangeAlarm, Rule::AlarmUnderPointer},
    {L"Удалить будильник", kCmdDeleteAlarm, Rule::AlarmUnderPointer},
    {L"Отменить удаление", kCmdUndoAlarmDelete, Rule::Always, nullptr, true},
};

}  // namespace

// The extern declarations in the header give these const objects external linkage; without them
// each would be private to this source file.
const Menu kButtonMenu{L"pmuButtons", kButtonEntries};
const Menu kButtonAddMenu{L"N5", kButtonAddEntries};
const Menu kTabMenu{L"pmuPanels", kTabEntries};
const Menu kQBMenu{L"pmuQB", kQBEntries};
const Menu kQBAddMenu{L"N14", kQBAddEntries};
const Menu kQBWindowsMenu{L"Windows1", kQBWindowsEntries};
const Menu kPowerMenu{L"pmuOFF", kPowerEntries};
const Menu kTrayMenu{L"pmuTray", kTrayEntries};
const Menu kTrayPluginsMenu{L"pmiPlugins", {}};
const Menu kProgramMenu{L"pmuPrograms", kProgramEntries};
const Menu kPluginMenu{L"pmuPlugin", kPluginEntries};
const Menu kAlarmMenu{L"pmuOrganizer", kAlarmEntries};

}  // namespace qb::menus
