// Fixed command ids of the main window. A menu item sends its id; tests and automation
// can send the same WM_COMMAND. Commands that act on a button take the button's
// window as lParam, as a control's notification does.
#pragma once
#include <windows.h>

namespace qb {

enum : UINT {
    kCmdEditButton = 100,        // "Редактировать": the item editor for the button in lParam
    kCmdDeleteButton = 101,      // "Удалить"
    kCmdButtonProperties = 102,  // "Свойства"
    kCmdAddFile = 103,           // "Файл"
    kCmdAddFolder = 104,         // "Папку"
    kCmdAddLink = 105,           // "Интернет-ссылку"
    kCmdHidePanel = 106,         // "Свернуть"
    kCmdSettings = 110,          // "Настройки": the settings window
    kCmdControlPanel = 111,      // "Панель управления"
    kCmdExit = 120,              // "Выход"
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

}  // namespace qb
