// Every fixed menu of the program as a table: caption, command id and the rule that
// enables the entry. The windows build their menus from these tables and apply the rules
// when a menu opens, so captions, order and enabling live in one place per menu.
#pragma once
#include <span>
#include <string_view>

namespace qb {

// Command ids of the panel's main window. A menu entry sends its id; tests and automation
// can send the same WM_COMMAND. Commands that act on a button take the button's window
// as lParam, as a control's notification does.
enum : unsigned {
    kCmdEditButton = 100,        // "Редактировать": the item editor for the button in lParam
    kCmdDeleteButton = 101,      // "Удалить"
    kCmdButtonProperties = 102,  // "Свойства"
    kCmdAddFile = 103,           // "Файл"
    kCmdAddFolder = 104,         // "Папку"
    kCmdAddLink = 105,           // "Интернет-ссылку"
    kCmdHidePanel = 106,         // "Свернуть"
    kCmdUndoMove = 107,          // "Отменить перемещение": puts the button dragged last back
    kCmdSettings = 110,          // "Настройки": the settings window
    kCmdControlPanel = 111,      // "Панель управления"
    kCmdExit = 120,              // "Выход"
    kCmdTogglePanel = 121,       // "Показать/Скрыть"
    kCmdAddTab = 130,            // "Добавить закладку"
    kCmdDeleteTab = 131,         // "Удалить закладку"
    kCmdTabProperties = 132,     // "Свойства закладки"
    kCmdUndoDelete = 133,        // "Отменить удаление": puts back what the last deletion took
    kCmdPowerOff = 140,          // "Выключить компьютер"
    kCmdReboot = 141,            // "Перезагрузить компьютер"
    kCmdLogOff = 142,            // "Завершение сеанса пользователя"
    kCmdSuspend = 143,           // "Ждущий режим"
    kCmdHibernate = 144,         // "Спящий режим"
};

// Command ids of the settings window's menus.
enum : unsigned {
    kCmdAddProgram = 230,      // "Добавить": a program over whose windows the middle click is ignored
    kCmdChangeProgram = 231,   // "Изменить": replace the selected program
    kCmdDeleteProgram = 232,   // "Удалить": remove the selected program
    kCmdRunPlugin = 233,       // "Запустить": start the plug-in whose line the menu was opened on
    kCmdStopPlugin = 234,      // "Остановить": stop it
    kCmdDescribePlugin = 235,  // "Описание": its description
};

// Command ids of the alarm list window's menu (the alarm plug-in's own window).
enum : unsigned {
    kCmdChangeAlarm = 102,      // "Изменить"
    kCmdDeleteAlarm = 103,      // "Удалить будильник"
    kCmdAddAlarm = 104,         // "Добавить будильник"
    kCmdUndoAlarmDelete = 105,  // "Отменить удаление"
};

namespace menus {

// What a menu's enabling rules look at, gathered by its window when the menu opens.
struct MenuState {
    bool OnButton = false;           // the button menu was opened on a button
    bool LinkButton = false;         // ... and that button is an Internet link
    bool SuspendAllowed = false;     // the power library allows stand-by
    bool HibernateAllowed = false;   // ... and hibernation
    bool ProgramSelected = false;    // an entry of the program list is selected
    bool PluginUnderPointer = false; // the plug-in menu was opened on a plug-in's line
    bool PluginRunning = false;      // ... and that plug-in runs
    bool AlarmUnderPointer = false;  // the alarm menu was opened on an alarm's row
};

enum class Rule {
    Always,
    OnButton,             // "Редактировать", "Удалить"
    OnFileOrFolder,       // "Свойства": a button that is not an Internet link
    SuspendAllowed,
    HibernateAllowed,
    ProgramSelected,
    PluginStopped,        // "Запустить"
    PluginRunning,        // "Остановить"
    PluginUnderPointer,   // "Описание"
    AlarmUnderPointer,
};

bool IsEnabled(Rule rule, const MenuState& state);

struct Menu;

struct Entry {
    std::wstring_view Caption;     // kSeparator for a separator
    unsigned Id = 0;               // 0 for separators and submenus
    Rule Enabled = Rule::Always;
    const Menu* Submenu = nullptr; // the entries of a submenu
    // Present only while its command can do something; inserted and removed by its window.
    bool Optional = false;

    bool IsSeparator() const;
};

inline constexpr std::wstring_view kSeparator = L"-";

struct Menu {
    std::wstring_view Name;  // the menu's component name, for messages of tests
    std::span<const Entry> Entries;
};

// Where an entry goes among the entries present: the table's order, counting the optional
// entries before it only when present. -1 when the id is not in the menu itself.
int PositionOf(const Menu& menu, unsigned id, bool optionalPresent = false);

// The panel's main window.
extern const Menu kButtonMenu;      // pmuButtons: context menu of the buttons and tab pages
extern const Menu kButtonAddMenu;   // its "Добавить"
extern const Menu kTabMenu;         // pmuPanels: the fixed entries before the tabs' radio entries
extern const Menu kQBMenu;          // pmuQB
extern const Menu kQBAddMenu;       // its "Добавить"
extern const Menu kQBWindowsMenu;   // its "Windows"
extern const Menu kPowerMenu;       // pmuOFF
extern const Menu kTrayMenu;        // pmuTray
extern const Menu kTrayPluginsMenu; // its "Plugins": filled with the plug-ins at run time
// The settings window.
extern const Menu kProgramMenu;     // pmuPrograms
extern const Menu kPluginMenu;      // pmuPlugin
// The alarm plug-in's list window.
extern const Menu kAlarmMenu;       // pmuOrganizer

}  // namespace menus
}  // namespace qb
