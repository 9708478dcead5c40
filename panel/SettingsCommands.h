// Fixed command ids of the settings window's menu entries. A menu entry sends its id;
// tests and automation can send the same WM_COMMAND to the settings window.
#pragma once
#include <windows.h>

namespace qb {

enum : UINT {
    kCmdAddProgram = 230,     // "Добавить": a program over whose windows the middle click is ignored
    kCmdChangeProgram = 231,  // "Изменить": replace the selected program
    kCmdDeleteProgram = 232,  // "Удалить": remove the selected program
    kCmdRunPlugin = 233,      // "Запустить": start the plug-in whose line the menu was opened on
    kCmdStopPlugin = 234,     // "Остановить": stop it
    kCmdDescribePlugin = 235, // "Описание": its description
};

// Control ids of the tab "Плагины".
enum : int {
    kIdPluginList = 240,  // ListBox1: one line per plug-in, in the list's order
    kIdPluginPath = 241,  // lblPluginPath: the chosen plug-in's library file
    kIdScanPlugins = 242, // "Поиск плагинов"
};

}  // namespace qb
