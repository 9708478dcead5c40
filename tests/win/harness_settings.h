// Helpers for driving the settings window of a running panel from outside, and for
// reading what it changed: registry entries, the hook's shared block, screenshots.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"
#include "quillbank.h"

namespace qbt {

// Opens the settings window as the panel's hot spot "Настройки" does, and waits for it.
HWND OpenSettings(Panel& panel);
HWND SettingsWindow(DWORD pid);  // the settings window, shown or not

// Descendants of a class (any depth), and the first one with exactly this text.
std::vector<HWND> Descendants(HWND root, const wchar_t* className);
HWND Descendant(HWND root, const wchar_t* className, const std::wstring& text);

// The text of a control as it shows it (WM_GETTEXT: an edit keeps its own text).
std::wstring ControlText(HWND control);

// The page of the page control with this tab name (a page's text is its tab's name).
HWND SettingsPage(HWND settings, const std::wstring& name);
// The page shown now; empty when none or more than one is shown.
std::wstring ShownSettingsPage(HWND settings);
// Chooses the tab at this index as a click on it would (the tab control tells the
// window) and answers the name of the page shown then.
std::wstring SelectSettingsTab(HWND settings, int index);

bool IsChecked(HWND box);
void SetChecked(HWND box, bool on);  // clicks the box when it differs
int TrackPosition(HWND bar);

// Clicks a link label or button without waiting for what it does (it may open a box).
void PostClick(HWND control);

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs = 10000);
void AnswerMessageBox(HWND box, int id);  // IDOK, IDYES, IDNO

// Keys pressed down in order and released in reverse, as real keyboard input; false when
// the system took fewer events than were given.
bool PressKeys(const std::vector<WORD>& keys);

// Registry.
bool ReadRegString(HKEY root, const std::wstring& path, const wchar_t* name, std::wstring& value);
bool RegKeyExists(HKEY root, const std::wstring& path);
// Removes the autostart value and the explorer entry from both places.
void RemoveRegistryEntries();

// Denies writing to a key (values and subkeys) for everyone while it lives, as for a
// user without administrator rights; the key's previous access list comes back after.
class DenyKeyWrites {
public:
    DenyKeyWrites(HKEY root, const std::wstring& path);
    ~DenyKeyWrites();
    DenyKeyWrites(const DenyKeyWrites&) = delete;
    DenyKeyWrites& operator=(const DenyKeyWrites&) = delete;
    bool Active() const { return active_; }

private:
    HKEY root_;
    std::wstring path_;
    std::vector<BYTE> saved_;
    bool active_ = false;
};

// The hook library's shared block, mapped read-write.
class HookBlock {
public:
    HookBlock();
    bool Open() const { return view_ != nullptr; }
    TSharedHookData& Data() { return *view_; }

private:
    qb::ui::UniqueHandle map_;
    qb::ui::UniqueView mapped_;
    TSharedHookData* view_ = nullptr;
};

// Whether the shell holds a tray icon for this window and id (NIM_MODIFY succeeds only then).
bool TrayIconExists(HWND window, UINT id);

// The window that has the keyboard focus in the thread of this window.
HWND FocusIn(HWND anyWindowOfThread);

// A real left click (X pointer) in the middle of a window.
bool ClickInside(HWND window);

// The open-file dialog of the process: a file name typed into it and accepted.
HWND WaitForFileDialog(DWORD pid);
std::wstring FileDialogName(HWND dialog);
bool AcceptFileDialog(HWND dialog, const std::wstring& path);

// The main window of another panel process than this one (a restarted copy).
HWND OtherPanelWindow(DWORD notPid);

// A program window that counts the clicks it gets (tests/win/clicktarget.cpp).
class ClickTarget {
public:
    ClickTarget(int x, int y, int width, int height);
    HWND Window() const { return window_; }
    Process& Proc() { return process_; }
    int Middle() const;
    // Middle click at the point, waiting until the program under it has it: whatever
    // the hook sent the panel for it has been handled by then.
    bool MiddleClick(int x, int y);

private:
    Process process_;
    HWND window_ = nullptr;
};

// Alpha of a layered window; 255 and false when it is not layered.
bool LayeredAlpha(HWND window, BYTE& alpha);

// Saves the screen area of the window as a PNG among the run's artefacts (the build
// folder's "artefacts"); returns the number of distinct colours in it (0 on failure).
int SaveScreenshot(HWND window, const std::wstring& name);

}  // namespace qbt
