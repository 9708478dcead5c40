// Fixed command ids of the main window (kept with the menus' tables in core). A menu item
// sends its id; tests and automation can send the same WM_COMMAND. Commands that act on
// a button take the button's window as lParam, as a control's notification does.
#pragma once
#include <windows.h>

#include "menu_tables.h"
