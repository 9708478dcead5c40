// The host side of plug-ins: the list of known plug-ins, its file "qbplugins.dat", the
// menu items every plug-in gets, and starting, showing, stopping and describing them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileIo.h"
#include "Owned.h"
#include "Menu.h"

namespace qb {

struct TPlugin {
    std::wstring FileName;    // in the plug-in folder, without folder
    std::wstring PluginName;  // caption of both menu items and of its settings line
    UniqueModule LibHandle;  // running exactly while it holds the library
    uint8_t AutoStart = 0;
    UINT PanelMenuItem = 0;  // in pmuPlugins
    UINT TrayMenuItem = 0;   // under the tray menu's "Plugins"
    bool StopAsked = false;  // its stop request waits until its code has returned
};

class TPluginsList {
public:
    TPluginsList(HWND appWindow, HWND hostWindow, ui::PopupMenu& panelMenu, ui::PopupMenu& trayMenu)
        : app_(appWindow), host_(hostWindow), panelMenu_(panelMenu), trayMenu_(trayMenu) {}
    ~TPluginsList();

    std::vector<std::unique_ptr<TPlugin>> Items;
    int Count() const { return static_cast<int>(Items.size()); }
    bool Running(int index) const { return static_cast<bool>(Items[index]->LibHandle); }
    // The settings window's list follows the entries, and redraws when one starts or stops.
    std::function<void()> OnListChanged;
    std::function<void(int index)> OnStateChanged;
    // What the list file holds has changed (an entry, an auto-start mark).
    std::function<void()> OnSaveNeeded;

    void AddPlugin(const std::wstring& fileName, const std::wstring& pluginName, int autoStart);
    void RemovePlugin(int index);
    void RemoveAllPlugins();
    // Stops every running plug-in as the exit does (flag true), keeping the entries;
    // the indexes of those stopped.
    std::vector<int> StopRunning();
    // False when the plug-in is not running afterwards or an error was raised inside it.
    bool RunPlugin(int index);
    void EndPlugin(int index, bool byHost);
    // False when an error was raised inside the plug-in.
    bool ShowPlugin(int index);
    void ShowPluginDescription(int index);
    std::wstring QueryPluginName(const std::wstring& fileName);
    void ScanPlugins();
    bool LoadPluginList();  // with the auto-start entries started; true when the file was read
    bool SavePluginList();  // false when the file could not be written (reported)
    // Writes the file when it differs from what is on disk; false with the text to show.
    bool SavePluginListIfChanged(std::wstring& error);
    // WM_PLUGINNOTIFY with an index: the plug-in asks to be stopped. The request may come
    // while its own code still runs below (a message box it opened after posting it), so
    // it is only noted here and carried out by RunAskedStops.
    void StopRequested(int index);
    // From the message loop, between two messages: no plug-in code is running then.
    void RunAskedStops();
    // The running plug-in whose library holds the address; -1 when none does.
    int PluginAt(const void* address) const;
    // Whether the address lies in a library that was given up.
    bool InAbandoned(const void* address) const;
    // A plug-in whose code faulted: its windows are made inert and destroyed, it counts as
    // stopped, and none of its code is called again (its library stays loaded).
    void GiveUp(int index);

private:
    // Calls into the plug-in's code. An error raised there (a C++ exception, or a fault
    // such as an access violation) is reported and gives false; the host goes on.
    template <class Fn>
    bool CallPlugin(const std::wstring& fileName, Fn&& call) const;
    bool CallPluginCode(const std::wstring& fileName, void (*thunk)(void*), void* call) const;
    // A library whose code failed is never unloaded: windows or timers it left may still
    // point into it.
    void KeepLoaded(UniqueModule module) { abandoned_.push_back(module.release()); }
    // The plug-in that holds the library (if any) is not running any more: the library is
    // freed, or kept loaded when its code failed.
    void Unload(HMODULE module, bool keepLoaded);
    void Changed(int index) const {
        if (OnStateChanged) OnStateChanged(index);
        SaveNeeded();
    }
    void SaveNeeded() const {
        if (OnSaveNeeded) OnSaveNeeded();
    }
    std::string ListBytes() const;
    std::wstring LibraryPath(const std::wstring& fileName) const;
    HMODULE Load(const std::wstring& fileName) const;
    HWND Owner() const;
    void Message(const std::wstring& text) const;
    HWND app_, host_;
    ui::PopupMenu& panelMenu_;
    ui::PopupMenu& trayMenu_;
    std::vector<HMODULE> abandoned_;
    int asked_ = 0;  // plug-ins with StopAsked
    DataFile file_;
};

}  // namespace qb
