// System services shared by the panel and the alarm plug-in: the program that owns a
// window, and trimming a process's working set.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "process_names.h"

namespace qb {

// Version numbers read once, at first use.
const WinVersion& SystemVersion();
bool IsWinNT4();
bool IsWinNT5OrLater();

// Full path of the executable of the process owning the window, or empty.
std::wstring GetWindowProgram(HWND window);

// Fills list with the running processes; false when they could not be enumerated.
bool GetProcessList(ProcessList& list, bool fullPath);

// The two routes behind GetProcessList, reachable on their own for tests.
bool GetProcessListByProcessStatus(ProcessList& list, bool fullPath);
bool GetProcessListBySnapshot(ProcessList& list, bool fullPath);

// Main module path (or file name) of one process, or empty.
std::wstring GetProcessModuleName(DWORD pid, bool fullPath);

// Gives as many pages as possible of the window's process back to the system (NT only).
void TrimWindowProcess(HWND window);

}  // namespace qb

#include "file_info.h"

namespace qb {

// A received file name as a new button's values; shortcuts are read.
TMyFileInfo ReadFileInfo(const std::wstring& name);
TMyFileInfo ReadShortcut(const std::wstring& name);
// What the shell's link object reads from a shortcut file, unconverted.
ShortcutData ReadShortcutData(const std::wstring& name);

// The shell's own properties dialog for a file or folder; nothing is reported.
void ShowFileProperties(const std::wstring& path);
// The same through the given ShellExecuteEx (tests record the request).
using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOW* info);
void ShowFileProperties(const std::wstring& path, ShellExecuteExFn execute);

}  // namespace qb

namespace qb {
// The shell's own properties dialog for a path.
void ShowFileProperties(const std::wstring& path);
}  // namespace qb
