// The contract between the panel (host) and plug-in libraries in its "plugins" folder.
// Every export uses WINAPI (__stdcall on x86) and is exported undecorated.
#pragma once
#include <windows.h>

// Posted by a plug-in to the host window. wParam = its index: stop me;
// wParam negative: I have stopped, restore your windows. lParam 0.
constexpr UINT WM_PLUGINNOTIFY = 0x8504;

extern "C" {
// Display name, 8-bit text in code page 1251, valid while the library is loaded.
typedef const char*(WINAPI* TGetPluginName)();
// appWindow owns the plug-in's top-level windows; hostWindow receives WM_PLUGINNOTIFY;
// index is the plug-in's place in the host's list.
typedef void(WINAPI* TStartPlugin)(HWND appWindow, HWND hostWindow, INT index);
// byHost: 1 when the host stops it on its own, 0 when answering the plug-in's request.
typedef void(WINAPI* TStopPlugin)(BOOLEAN byHost);
typedef void(WINAPI* TShowForm)();
typedef void(WINAPI* TShowPluginInfo)();  // optional
}

#define QB_PLUGIN_GETNAME "GetPluginName"
#define QB_PLUGIN_START "StartPlugin"
#define QB_PLUGIN_STOP "StopPlugin"
#define QB_PLUGIN_SHOWFORM "ShowForm"
#define QB_PLUGIN_SHOWINFO "ShowPluginInfo"
