// The settings window's menu entries send the fixed ids of the menus' tables in core;
// tests and automation can send the same WM_COMMAND to the settings window.
#pragma once
#include <windows.h>

#include "menu_tables.h"

namespace qb {

// Control ids of the tab "Плагины".
enum : int {
    kIdPluginList = 240,  // ListBox1: one line per plug-in, in the list's order
    kIdPluginPath = 241,  // lblPluginPath: the chosen plug-in's library file
    kIdScanPlugins = 242, // "Поиск плагинов"
};

}  // namespace qb
