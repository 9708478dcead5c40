// Fixed command ids of the settings window's menu entries. A menu entry sends its id;
// tests and automation can send the same WM_COMMAND to the settings window.
#pragma once
#include <windows.h>

namespace qb {

enum : UINT {
    kCmdAddProgram = 230,     // "Добавить": a program over whose windows the middle click is ignored
    kCmdChangeProgram = 231,  // "Изменить": replace the selected program
    kCmdDeleteProgram = 232,  // "Удалить": remove the selected program
};

}  // namespace qb
