// Fixed command ids of the main window. A menu item sends its id; tests and automation
// can send the same WM_COMMAND. Commands that act on a button take the button's
// window as lParam, as a control's notification does.
#pragma once
#include <windows.h>

namespace qb {

enum : UINT {
    kCmdEditButton = 100,      // "Редактировать": the item editor for the button in lParam
    kCmdDeleteButton = 101,    // "Удалить"
    kCmdButtonProperties = 102,  // "Свойства"
    kCmdSettings = 110,        // the hot spot "Настройки": the settings window
    kCmdExit = 120,            // "Выход"
};

}  // namespace qb
