// Test harness for the Windows-side tests: runs the real binaries under Wine and
// drives them from outside.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Handles.h"

namespace qbt {

// Folder of the built deliverables (QB_DIST) and of the test helpers (QB_TESTBIN).
std::wstring DistDir();
std::wstring TestBinDir();

// Under an emulator everything is several times slower: the run stretches every wait by
// this (QB_WAIT_SCALE, 1 to 100; 1 when unset).
DWORD WaitScale();

// Polls cond every few milliseconds until it holds or the deadline passes, handling
// this thread's messages meanwhile (sent messages from hooks arrive that way).
bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs = 10000);
void PumpMessages();

// For a check that something did not happen: waits until a rule's own time (the hold of
// the middle button, say) has passed since `since` (GetTickCount64 before the act),
// stretched by the run's wait scale like every other wait.
void WaitPast(ULONGLONG since, DWORD ruleMs);

// A started process, terminated at destruction if still running.
class Process {
public:
    Process() = default;
    Process(Process&&) = default;
    Process& operator=(Process&&) = default;
    ~Process();
    static Process Start(const std::wstring& commandLine, const std::wstring& folder = {});
    // A running process by its id, for one started through a Unix shell.
    static Process Attach(DWORD pid);
    bool Running() const;
    bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;
    void Terminate();
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_.get(); }

private:
    qb::ui::UniqueHandle process_;
    DWORD pid_ = 0;
};

// The settle barrier: waits until the UI thread of the window has handled everything
// queued for it before the call: messages sent and posted to any of its windows, the input
// the display server had given it (a click by xdotool that landed there), and whatever
// that handling queued in turn. A marker posted to the thread arms a timer there, and the
// timer's tick, which comes only when nothing else waits, is what answers (settleprobe.cpp).
// Input meant for another program is proved handled by settling that program's window.
// False when it did not answer in time, or the thread ended first.
bool Settled(HWND window, DWORD timeoutMs = 10000);
// The same for a thread given by its id (a window of it may be gone already).
bool SettledThread(DWORD thread, DWORD timeoutMs = 10000);

// The top-level windows of the process (of every process for pid 0), of the class if given.
std::vector<HWND> ProcessWindows(DWORD pid, const wchar_t* className = nullptr);
// A visible top-level window of the process with the given class (and title, if given).
HWND FindProcessWindow(DWORD pid, const wchar_t* className, const wchar_t* title = nullptr);
HWND WaitForProcessWindow(DWORD pid, const wchar_t* className, const wchar_t* title = nullptr,
                          DWORD timeoutMs = 15000);
std::wstring WindowText(HWND window);
std::wstring ClassOf(HWND window);
// Text as UTF-8, for messages and Unix command lines.
std::string ToUtf8(const std::wstring& s);

// A fresh folder under the temporary folder, removed with its content at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

void CopyTree(const std::wstring& from, const std::wstring& to);
void RemoveTree(const std::wstring& path);

// Makes a folder immutable on the Unix side (root ignores plain permissions, and Wine
// ignores the read-only attribute of a folder), and mutable again at the end.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::wstring& folder);
    ~ImmutableFolder() { Release(); }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool Ok() const { return ok_; }
    void Release();

private:
    std::string unix_;
    bool ok_ = false;
};

// How the panel is started when it needs more than a command line: through a Unix
// shell, with further environment variables and Wine's debug output (which goes to the
// Unix standard error, whatever the Windows handles say) in a file.
struct ShellLaunch {
    std::vector<std::pair<std::string, std::string>> env;
    std::wstring stderrFile;
};

// qbpanel.exe started from a fresh copy of the built folder; prepare may put files
// (a settings file, say) into the folder before the start.
class Panel {
public:
    explicit Panel(const std::vector<std::wstring>& args = {},
                   const std::function<void(const TempDir&)>& prepare = {},
                   const ShellLaunch* shell = nullptr);
    ~Panel();
    HWND Window() const { return window_; }
    const TempDir& Folder() const { return folder_; }
    Process& Proc() { return process_; }
    // Ends the program as a user would (WM_CLOSE) and returns its exit code.
    DWORD Close();
    // Waits until the panel has handled everything queued for it before this call (Settled).
    bool Settle() const;
    // Starts the program again in the same folder (after Close).
    void Restart(const std::vector<std::wstring>& args = {});

private:
    void Start(const std::vector<std::wstring>& args);
    TempDir folder_;
    Process process_;
    HWND window_ = nullptr;
    const ShellLaunch* shell_ = nullptr;
    DWORD thread_ = 0;  // the window's: settled through it also while the window goes
};

// Whole files as bytes.
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

// A button of the panel as seen from outside: its hint, tag and place on its tab.
struct ButtonView {
    HWND window;
    std::wstring hint;
    int tag;
    RECT rect;  // in the tab page's coordinates
};
// The shown tab page (a visible window of class TMyPanel) and its buttons in cell order.
HWND ShownTabPage(HWND panel);
std::vector<HWND> TabPages(HWND panel);
std::vector<ButtonView> Buttons(HWND page);
// The tab bar: the strip between the header and the tab pages that names the shown tab
// (the middle one, from the top, of the panel's own TPanel windows), found at any DPI.
HWND TabBar(HWND panel);
// A screen point on the tab bar, x96 pixels from its left at 96 DPI (scaled to the bar's DPI),
// halfway down.
POINT TabBarPoint(HWND panel, int x96);

// A double click posted to a window at a point of its client area, as the system queues
// one: press, release, double click, release.
void PostDoubleClick(HWND window, int x, int y);

// The first child (at any depth) of the class whose text satisfies the predicate.
HWND FindChild(HWND parent, const wchar_t* className, const std::function<bool(const std::wstring&)>& text);

// The text of a control of another process as the control itself answers it (an edit
// box keeps its text apart from the window caption that GetWindowText reads).
std::wstring EditText(HWND control);

// The shown popup menu (#32768) of the process, if any.
HWND VisibleMenu(DWORD pid);
// The visible menu once its thread tracks it (in menu mode, with the capture): a click
// outside a menu that is shown but not yet tracked would not close it.
HWND MenuReady(DWORD pid);

// The entries of a shown menu as drawn on the screen, top to bottom (separators are not
// entries): the screen row of the middle of each and whether it is drawn greyed. Another
// process's menu cannot be asked for its state, so the picture is read instead. The
// pointer must not be over the menu.
struct MenuRow {
    int y;
    bool grayed;
};
// With entries nonzero, waits until that many are drawn (a menu can be read while only
// its first entries are painted).
std::vector<MenuRow> MenuRows(HWND menu, size_t entries = 0);

// Opens a menu of the process with a real click of the X button (1 left, 3 right) at a
// screen point, reached with a motion first; its entries, read with the pointer moved off.
HWND OpenMenuAt(DWORD pid, POINT at, int button, std::vector<MenuRow>& rows);
// Chooses an entry of a shown menu with a real click and waits until the menu is gone.
void ChooseMenuRow(DWORD pid, HWND menu, const MenuRow& row);

// The presses the click target (clicktarget.exe) has counted, read from its title;
// -1 where the title has no count.
struct ClickCounts {
    int left = -1, middle = -1, right = -1, moves = -1, middleUp = -1;
};
ClickCounts ReadClickCounts(HWND target);

// A window's rectangle on the screen (empty for no window).
RECT WindowRect(HWND window);
// A rectangle as "(x, y) w x h", and a window's rectangle in another's client coordinates.
std::string ShowRect(const RECT& r);
RECT RectIn(HWND window, HWND reference);

// Wine traces calls of the listed functions (WINEDEBUG=+relay) only while this value is set.
class RelayOnly {
public:
    explicit RelayOnly(const wchar_t* functions);
    ~RelayOnly();
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Starts a Unix shell command without waiting for it.
bool StartUnix(const std::string& script);
// Runs a Unix shell command to its end and returns its exit code (-1: did not run or end).
int RunUnix(const std::string& script, DWORD timeoutMs = 15000);

// One Unix shell for a long run of steps (say, thousands of real clicks) instead of one
// shell per step: step i runs commands[i % n] when asked, and Next() waits until it has
// run, so each step can wait for what the one before did. The shell ends with the object,
// or by itself after a minute without a step.
class UnixSteps {
public:
    explicit UnixSteps(const std::vector<std::string>& commands);
    ~UnixSteps();
    UnixSteps(const UnixSteps&) = delete;
    UnixSteps& operator=(const UnixSteps&) = delete;
    bool Ok() const { return ok_; }
    // Runs the next step to its end; false if it failed or did not end in time.
    bool Next(DWORD timeoutMs = 15000);

private:
    TempDir dir_;
    int step_ = 0;
    bool ok_ = false;
};

// Opens the panel's plug-in menu from its hot spot with real clicks and chooses entry
// k of its n entries.
void ChooseFromPluginMenu(Panel& panel, int k, int n);

// Bytes copied into another process's memory, for messages whose pointers the system
// does not carry across processes; freed with this object unless kept.
class RemoteBuffer {
public:
    RemoteBuffer(DWORD pid, const void* bytes, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    explicit operator bool() const { return remote_ != nullptr; }
    void* Get() const { return remote_; }
    bool Write(const void* from, size_t size) const;
    // Reads the bytes back (after the other process wrote into them).
    bool Read(void* to, size_t size) const;
    // Leaves the memory to the other process.
    void* Keep();
    // Frees memory kept before.
    static void Free(DWORD pid, void* remote);

private:
    qb::ui::UniqueHandle process_;
    void* remote_ = nullptr;
};

// Hands files to a window as the shell's drop does: the drop record is built in the
// receiving process, then WM_DROPFILES is posted.
bool DropFiles(HWND target, DWORD pid, const std::vector<std::wstring>& files, void** record = nullptr);
// Frees a drop record DropFiles made in the process, once the process is done with it
// (its DragFinish cannot free memory made by another process).
void FreeDropRecord(DWORD pid, void* record);

// A message box (#32770) of the process, its text, and closing it with OK.
HWND FindMessageBox(DWORD pid);
std::wstring MessageBoxText(HWND box);
void CloseMessageBox(HWND box);

// Runs xdotool on the X display (a real pointer and keyboard as X sees them) and waits
// until it has finished. Returns its exit code.
int Xdotool(const std::string& args);

// Whether X gives its input focus to the top-level window's X window. A window brought to
// the front is in front for Windows at once, for X only once its process has sent X the
// request; until then a click on another program is undone when the request arrives.
bool XFocusOn(HWND topLevel);

// Presses (down) or lets go of a key on the X keyboard, named as xdotool names it, and
// waits until the system's key state has it. Wine puts its Ctrl, Shift and Alt right
// from the X keyboard whenever one of its windows gains the focus or the pointer, so a
// modifier held this way is not let go behind a test's back.
bool XKey(const std::string& name, int vk, bool down);

// Moves the X pointer to (x, y) and wiggles it there until the window under it counts
// a mouse move: then that window is on the X screen and the next click lands on it.
bool MovePointerInto(int x, int y, const std::function<int()>& moveCount, DWORD timeoutMs = 10000);

// Unix path of a Windows path (Wine's own conversion).
std::string UnixPath(const std::wstring& windowsPath);

// The header of a top-down 32-bit DIB of w x h, for reading pixels as 0x00RRGGBB.
BITMAPINFO TopDownDib(int width, int height);
// The screen's pixels of a rectangle, row by row, as the screen DC gives them (0x00RRGGBB).
std::vector<uint32_t> CaptureScreen(const RECT& area);
// An RGB PNG file of such pixels.
std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels);
// Waits until the screen area holds still, then writes it as a PNG file; answers the
// pixels written (none on failure). Menus and windows alike: it is what the screen shows.
std::vector<uint32_t> SaveScreenPng(const RECT& area, const std::wstring& path);

std::wstring Quote(const std::wstring& s);

// A settings file with one tab "Work" holding a program button per name (hook, hotkey and
// tray off), and the hints of the panel's shown buttons in cell order.
std::string WorkTabSettings(const std::vector<std::string>& names);
std::vector<std::wstring> ShownHints(HWND panel);

}  // namespace qbt
