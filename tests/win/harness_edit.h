// Helpers for the item editor, launch and shortcut tests: settings files with chosen
// buttons, reading the buttons back, driving the editor's controls, the records of the
// launch recorder, another process's start-up values, pixels and screenshots.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

// In a namespace of their own: other suites' helpers carry some of the same names.
namespace qbt::edit {

// One button as "qbsettings.dat" holds it.
struct SavedButton {
    std::wstring Target;
    int Kind = 0;
    std::wstring Hint;
    std::wstring IconFile;
    int IconIndex = 0;
    std::wstring WorkDir;
    std::wstring Params;
    int ShowMode = 1;
    bool operator==(const SavedButton&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SavedButton& b);

// A settings file with one tab holding these buttons; hook, hotkey and tray icon off.
std::string SettingsWithButtons(const std::vector<SavedButton>& buttons, int opacity = 255);
// The buttons of every tab of a settings file, in order.
std::vector<SavedButton> SavedButtons(const std::string& file);

// The buttons of the shown tab, in cell order (their tags are their items' indices).
std::vector<ButtonView> ShownButtons(Panel& panel);

// The editor as "Редактировать" opens it: WM_COMMAND with the button's window. Waits
// until it is shown and answers it (null when it did not show).
HWND OpenEditor(Panel& panel, HWND button);
HWND EditorWindow(DWORD pid);  // shown or not
// A control of a window by its id, at any depth.
HWND ControlById(HWND root, int id);

std::wstring GetText(HWND control);  // WM_GETTEXT: also an edit's content
void SetText(HWND control, const std::wstring& text);
void PressEnter(HWND edit);
void PostClick(HWND control);             // BM_CLICK, not waiting for what it does
void PostMouseClick(HWND window, int x, int y);  // left press and release at a client point

// A shown message box (#32770 with text) of the process; hidden dialogs are passed over.
HWND WaitForBox(DWORD pid, DWORD timeoutMs = 10000);
// The box's text, after which it is closed with OK and gone.
std::wstring TakeBox(DWORD pid, DWORD timeoutMs = 10000);

// The open-file dialog of the process (a #32770 with a file name box), once shown.
HWND WaitForOpenDialog(DWORD pid, DWORD timeoutMs = 10000);
// Types the name into the dialog, accepts it and waits until it has closed.
void AcceptOpenDialog(HWND dialog, const std::wstring& file);

// Reads the folder and each folder above it once. Wine's folder browser finds a folder by
// comparing item ids that hold each folder's last-access time, and Linux moves that time
// at a folder's first read after a change, which may fall between the browser's parse of
// the path and its listing of the tree: read once before, the times stay put.
void SettleFolderTimes(std::wstring folder);
// The shell's folder browser of the process (a #32770 with a folder tree), once shown.
HWND WaitForFolderBrowser(DWORD pid, DWORD timeoutMs = 10000);
// The name its tree shows for the selected folder (empty: none selected, or unreadable).
std::wstring FolderBrowserSelection(HWND dialog);
// Selects the folder (none: keeps what is selected; see SettleFolderTimes), accepts, and waits until it has closed.
void AcceptFolderBrowser(HWND dialog, const std::wstring& folder);
void CancelDialog(HWND dialog);

// The colour of a point of a window's client area as the screen shows it.
COLORREF ScreenPixel(HWND window, int x, int y);
bool IsReddish(COLORREF c);
bool IsGreenish(COLORREF c);
bool IsBluish(COLORREF c);
// Saves what the screen shows of the window as a 24-bit BMP.
bool SaveWindowBitmap(HWND window, const std::wstring& path);
// Folder for test artefacts beside the test programs (not removed).
std::wstring ArtifactDir();

// The launch recorder, copied into a folder; its records, oldest first.
std::wstring CopyRecorder(const std::wstring& folder);
struct LaunchRecord {
    std::wstring CommandLine;
    std::wstring WorkDir;
    int Show = -1;
};
std::vector<LaunchRecord> LaunchRecords(const std::wstring& folder);
// Running processes with this executable name.
std::vector<DWORD> ProcessesNamed(const wchar_t* exeName);

// Command line and current folder of a running process, from its start-up block.
struct ProcessStart {
    std::wstring CommandLine;
    std::wstring CurrentDirectory;
};
bool ReadProcessStart(DWORD pid, ProcessStart& out);

// A key under HKEY_CLASSES_ROOT, removed with everything under it at destruction.
class ClassesKey {
public:
    explicit ClassesKey(std::wstring name) : name_(std::move(name)) {}
    ~ClassesKey();
    bool SetValue(const std::wstring& subKey, const wchar_t* valueName, const std::wstring& value);

private:
    std::wstring name_;
};

// Compares a path without regard to case and a trailing backslash.
bool SamePath(std::wstring a, std::wstring b);

}  // namespace qbt::edit
