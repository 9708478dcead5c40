// Helpers of the alarm plug-in's tests: the test host with the plug-in in a fresh copy
// of the built folder, and reading and driving the plug-in's windows from outside.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace qbt {

// pluginhost.exe started from a fresh copy of the built folder (with the test host and
// marker.exe beside the deliverables); prepare may put files there first.
class PluginHost {
public:
    static constexpr int kIndex = 2;
    explicit PluginHost(const std::function<void(const TempDir&)>& prepare = {}, bool waitShown = true);
    ~PluginHost();
    DWORD Pid() const { return process_.Pid(); }
    const TempDir& Folder() const { return folder_; }
    HWND Host() const { return host_; }
    HWND App() const;
    HWND Main() const;
    HWND Editor() const;
    HWND Reminder() const;

    std::vector<std::string> Log() const;
    bool HasLogLine(const std::string& line) const;
    bool WaitLogLine(const std::string& line, DWORD timeoutMs = 10000) const;

    void Show() { ::PostMessageW(host_, WM_APP + 1, 0, 0); }
    void StopByHost() { ::PostMessageW(host_, WM_APP + 2, 0, 0); }
    // Ends the host (StopPlugin(true) first) and waits for it.
    bool Close();
    std::string AlarmFile() const { return ReadBytes(folder_ / L"qborganizer.dat"); }

private:
    TempDir folder_;
    Process process_;
    HWND host_ = nullptr;
};

// The grid's rows: the texts of the four columns.
std::vector<std::vector<std::wstring>> GridRows(HWND main);
HWND Grid(HWND main);
// The alarms' check boxes in row order (their control id is the row).
std::vector<HWND> AlarmBoxes(HWND main);
bool Ticked(HWND box);
// The text of a control of another process (WM_GETTEXT: an edit's content, not its caption).
std::wstring OrgText(HWND control);
// A child of the window (any depth) by class and exact text.
HWND Child(HWND parent, const wchar_t* className, const std::wstring& text);
// Clicks a control as the user would (BM_CLICK, sent).
void Click(HWND control);

// The number of alarms the list window shows (an empty list shows one empty row).
size_t AlarmCount(HWND main);
// Adds an alarm as the user does: "Добавить будильник" in the list window, the date and
// time pickers and the text in the editor, then "ОК". True once the list shows it.
bool AddAlarmInEditor(HWND main, HWND editor, const SYSTEMTIME& at, const std::wstring& text);
// The panel's alarm list window (the plug-in's main window), if the plug-in runs.
HWND PanelAlarmWindow(DWORD pid);

// A date-time picker of another process set as a user does: a real click into it, then
// each field's digits typed (SendInput) with the right arrow between fields. True once it
// shows the value; the picker's window text tells, so no memory of its process is needed.
// Knows formats of digit fields (the Russian settings' dd.MM.yyyy and H:mm:ss, say).
::testing::AssertionResult SetPicker(HWND picker, const SYSTEMTIME& value);
// What the picker shows (its window text), and what it shows for a value.
std::wstring PickerText(HWND picker);
std::wstring PickerTextFor(HWND picker, const SYSTEMTIME& value);

// A message box of the process with exactly this text; answered with the button id.
HWND WaitForMessageBox(DWORD pid, const std::wstring& text, DWORD timeoutMs = 10000);
void Answer(HWND box, int id);

// Local time in n seconds, whole seconds.
SYSTEMTIME LocalIn(int seconds);
// Seconds ahead for an alarm that must still be to come after a start: doubled where the
// run's waits are stretched (QB_WAIT_SCALE), since a slow start would find it past.
int Ahead(int seconds);
// "dd.MM.yyyy HH:mm:ss" as the Russian regional settings write it (date only at midnight).
std::string RussianDateTime(const SYSTEMTIME& t);

// Saves the window's screen area as a PNG among the run's artefacts.
bool SaveWindowPng(HWND window, const std::wstring& name);

// The fixture plug-ins (tests/win/fixture_plugin.cpp) and the calls they record.
std::wstring FixturesDir();
// Replaces the folder's plug-ins by fixtures: name in the plug-in folder -> fixture.
void PutFixturePlugins(const TempDir& dir, const std::vector<std::pair<std::wstring, std::wstring>>& plugins);
// The calls that the plug-in of this name recorded, in order.
std::vector<std::string> FixtureLog(const TempDir& dir, const std::wstring& name);
// The line a fixture records for StartPlugin as the panel calls it: the panel's owner and
// the panel (its two windows) and the plug-in's index.
std::string StartLine(HWND panel, int index);
// Whether a recorded log has the line.
bool Has(const std::vector<std::string>& log, const std::string& line);

// Screen pixels of a rectangle, row by row, as 0x00RRGGBB.
std::vector<uint32_t> ScreenArea(const RECT& r);

// The shown popup menus (#32768) of the process, the one on top (a submenu) first.
std::vector<HWND> VisibleMenus(DWORD pid);

}  // namespace qbt
