// Helpers shared by the panel and the plug-in: the tray icon, the program folder and
// the text of a list box entry.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// First-version record; a tip of 64 characters or more is cut to its first 63.
bool AddTrayIcon(HWND window, UINT id, HICON icon, const std::wstring& tip, UINT callbackMessage);
bool RemoveTrayIcon(HWND window, UINT id);

// Folder of the running executable, with its trailing backslash. For a plug-in this is
// the panel's folder, since the plug-in runs in the panel's process.
std::wstring ExePath();  // the program file, whole
std::wstring ExeDir();

// The text of a list box entry; empty when there is no such entry.
std::wstring ListText(HWND list, int index);

}  // namespace qb
