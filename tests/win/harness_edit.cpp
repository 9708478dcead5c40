/*
 * Drives the item editor, message boxes and common dialogs of another process through window
 * messages, and checks the outcome in settings files, launch records, the process's start-up block
 * or the screen's pixels. Windows are found by process id and class, and polled with WaitFor until
 * they are shown. Commands and clicks are posted, so a modal window they open does not hold the
 * test; text is sent, so it is in place before the next step. Structures that a control fills or
 * reads by pointer are placed in its own process with RemoteBuffer.
 */
#include "harness_edit.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "Commands.h"
#include "cp1251.h"

namespace qbt::edit {

namespace {

std::string Narrow(const std::wstring& s) { return qb::ToCp1251(s); }

// Splits at CRLF. A last line without CRLF is kept and a closing CRLF adds no empty line, so
// "a\r\nb" and "a\r\nb\r\n" both give two lines.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find("\r\n", start);
        if (end == std::string::npos) end = file.size();
        out.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

struct IdQuery {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<IdQuery*>(lp);
    // FALSE ends the enumeration, so among windows with the same id the first one enumerated is
    // the answer.
    if (::GetDlgCtrlID(w) == q->id) {
        q->found = w;
        return FALSE;
    }
    return TRUE;
}

// The first shown dialog (#32770) of the process that is of the kind asked for.
HWND WaitForDialog(DWORD pid, const std::function<bool(HWND)>& kind, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            // Every poll asks kind again, so a dialog shown before its controls exist is taken
            // once they are there.
            for (HWND w : ProcessWindows(pid, L"#32770"))
                if (::IsWindowVisible(w) && kind(w)) return (found = w) != nullptr;
            return false;
        },
        timeoutMs);
    return found;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SavedButton& b) {
    return out << "{" << Narrow(b.Target) << ", kind " << b.Kind << ", \"" << Narrow(b.Hint) << "\", "
               << Narrow(b.IconFile) << ", " << b.IconIndex << ", " << Narrow(b.WorkDir) << ", \"" << Narrow(b.Params)
               << "\", show " << b.ShowMode << "}";
}

// Writes the layout that SavedButtons reads back: \x04 opens a section, \x02 and a name open a
// tab, and each button takes eight lines in a fixed order. A line break inside a field would shift
// everything after it.
std::string SettingsWithButtons(const std::vector<SavedButton>& buttons, int opacity) {
    std::string s;
    auto line = [&s](const std::string& text) { s += text + "\r\n"; };
    line("Quillbank Settings File");
    // The literal is split because a hex escape swallows every hex digit that follows it, and the
    // A of Application is one.
    line("\x04" "Application Settings");
    for (const char* v : {"100", "100"}) line(v);  // top, left: clear of the editor in the middle
    line(std::to_string(opacity));
    for (const char* v : {"FALSE", "FALSE", "145", "0", "7", "FALSE", "TRUE"}) line(v);
    line("\x04" "Program List");
    line("\x04" "Items List");
    line("\x02");
    line("Tab");
    for (const SavedButton& b : buttons) {
        line(Narrow(b.Target));
        line(std::to_string(b.Kind));
        line(Narrow(b.Hint));
        line(Narrow(b.IconFile));
        line(std::to_string(b.IconIndex));
        line(Narrow(b.WorkDir));
        line(Narrow(b.Params));
        line(std::to_string(b.ShowMode));
    }
    return s;
}

std::vector<SavedButton> SavedButtons(const std::string& file) {
    const std::vector<std::string> lines = Lines(file);
    std::vector<SavedButton> out;
    auto it = std::find(lines.begin(), lines.end(), "\x04" "Items List");
    if (it == lines.end()) return out;
    // Each pass starts at a tab marker or at the first line of a button, and moves on by two lines
    // or by eight.
    for (++it; it != lines.end();) {
        if (*it == "\x02") {
            it += (lines.end() - it >= 2) ? 2 : 1;  // the marker and the tab's name
            continue;
        }
        // Fewer than eight lines are no whole button: reading stops there and keeps the buttons
        // already found.
        if (lines.end() - it < 8) break;
        SavedButton b;
        b.Target = qb::FromCp1251(it[0]);
        b.Kind = std::atoi(it[1].c_str());
        b.Hint = qb::FromCp1251(it[2]);
        b.IconFile = qb::FromCp1251(it[3]);
        b.IconIndex = std::atoi(it[4].c_str());
        b.WorkDir = qb::FromCp1251(it[5]);
        b.Params = qb::FromCp1251(it[6]);
        b.ShowMode = std::atoi(it[7].c_str());
        out.push_back(b);
        it += 8;
    }
    return out;
}

std::vector<ButtonView> ShownButtons(Panel& panel) { return Buttons(ShownTabPage(panel.Window())); }

HWND EditorWindow(DWORD pid) {
    // Hidden between edits: look at every top-level window of the process.
    return FindProcessWindow(pid, L"TfrmEdit");
}

HWND OpenEditor(Panel& panel, HWND button) {
    ::PostMessageW(panel.Window(), WM_COMMAND, qb::kCmdEditButton, reinterpret_cast<LPARAM>(button));
    HWND editor = nullptr;
    WaitFor([&] {
        // Looked up at each poll, since the window may not exist yet when the command has just
        // been posted.
        editor = EditorWindow(panel.Proc().Pid());
        return editor && ::IsWindowVisible(editor);
    });
    // Asked again after the wait: on a timeout editor may hold the window while it is still
    // hidden, and that must come back as null.
    return (editor && ::IsWindowVisible(editor)) ? editor : nullptr;
}

// Searches the descendants of root but not root itself; null when none has the id.
HWND ControlById(HWND root, int id) {
    IdQuery q{id, nullptr};
    ::EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

std::wstring GetText(HWND control) { return EditText(control); }

void SetText(HWND control, const std::wstring& text) {
    ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PressEnter(HWND edit) {
    // As the keyboard delivers it: the window's loop translates the key into its character.
    ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

void PostClick(HWND control) { ::PostMessageW(control, BM_CLICK, 0, 0); }

void PostMouseClick(HWND window, int x, int y) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

HWND WaitForBox(DWORD pid, DWORD timeoutMs) {
    // Control 1148 is the file name box by which WaitForOpenDialog knows its dialog, so a window
    // having it is not taken for a message box.
    return WaitForDialog(pid, [](HWND w) { return !ControlById(w, 1148) && !MessageBoxText(w).empty(); }, timeoutMs);
}

std::wstring TakeBox(DWORD pid, DWORD timeoutMs) {
    HWND box = WaitForBox(pid, timeoutMs);
    // The placeholder makes a comparison with the expected text fail with a readable message.
    if (!box) return L"(no message box)";
    // Read before the box is closed, because its window is gone afterwards.
    const std::wstring text = MessageBoxText(box);
    CloseMessageBox(box);
    WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
    return text;
}

HWND WaitForOpenDialog(DWORD pid, DWORD timeoutMs) {
    return WaitForDialog(pid, [](HWND w) { return ControlById(w, 1148) != nullptr; }, timeoutMs);
}

void AcceptOpenDialog(HWND dialog, const std::wstring& file) {
    HWND box = ControlById(dialog, 1148);
    // The edit may lie in a ComboBox nested within the control, or directly beneath the control.
    // The nested place is tried first, then the direct one.
    HWND edit = ::FindWindowExW(box, nullptr, L"ComboBox", nullptr);
    edit = edit ? ::FindWindowExW(edit, nullptr, L"Edit", nullptr) : nullptr;
    if (!edit) edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
    // A failed ASSERT returns from this function only; the calling test runs on unless it checks
    // for a fatal failure.
    ASSERT_NE(edit, nullptr) << "the dialog has no file name box";
    SetText(edit, file);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) << "the dialog stayed open";
}

HWND WaitForFolderBrowser(DWORD pid, DWORD timeoutMs) {
    // Looks for the tree among the direct children, which is also where FolderBrowserSelection
    // looks for it.
    const auto tree = [](HWND w) { return ::FindWindowExW(w, nullptr, L"SysTreeView32", nullptr) != nullptr; };
    return WaitForDialog(pid, tree, timeoutMs);
}

// Taken by value because each pass shortens it: for C:\a\b it lists C:\a\b, then C:\a, and stops
// there.
void SettleFolderTimes(std::wstring folder) {
    for (;;) {
        WIN32_FIND_DATAW found;
        HANDLE list = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (list != INVALID_HANDLE_VALUE) {
            // The names are not needed; going through the whole listing is the purpose.
            while (::FindNextFileW(list, &found)) {
            }
            ::FindClose(list);
        }
        const size_t cut = folder.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut < 3) break;  // a drive has no time in its item id
        folder.resize(cut);
    }
}

std::wstring FolderBrowserSelection(HWND dialog) {
    HWND tree = ::FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
    if (!tree) return {};
    // The handle means something only to the tree that gave it, so it is just passed back in the
    // request below.
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return {};
    // The item and its text are read into a buffer in the dialog's own process.
    DWORD pid = 0;
    ::GetWindowThreadProcessId(dialog, &pid);
    // The request and its text share one block, so a single buffer in the other process serves
    // both. The tree there reads the structure as laid out here, which needs the same pointer size
    // in both programs.
    struct Remote {
        TVITEMW item;
        wchar_t text[MAX_PATH];
    } local{};
    // Allocated before the request is filled in, because pszText needs the buffer's address in the
    // other process.
    RemoteBuffer remote(pid, &local, sizeof(local));
    if (!remote) return {};
    local.item.mask = TVIF_TEXT;
    local.item.hItem = item;
    // This only computes an address. The pointer is valid in the dialog's process and must not be
    // followed here.
    local.item.pszText = static_cast<Remote*>(remote.Get())->text;
    local.item.cchTextMax = MAX_PATH;
    if (!remote.Write(&local, sizeof(local)) ||
        !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Get())) ||
        !remote.Read(&local, sizeof(local)))
        return {};
    // Ends the text even if the name filled the whole buffer.
    local.text[MAX_PATH - 1] = 0;
    return local.text;
}

void AcceptFolderBrowser(HWND dialog, const std::wstring& folder) {
    // The folder must come without a trailing backslash, as the name compared below is what
    // follows the last one.
    if (!folder.empty()) {
        // BFFM_SETSELECTION takes the path in the dialog's own process.
        SettleFolderTimes(folder);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(dialog, &pid);
        // The size is in bytes and takes in the terminator: a path of 10 characters needs 22.
        RemoteBuffer remote(pid, folder.c_str(), (folder.size() + 1) * sizeof(wchar_t));
        ASSERT_TRUE(remote);
        ::SendMessageW(dialog, WM_USER + 103, TRUE, reinterpret_cast<LPARAM>(remote.Get()));  // BFFM_SETSELECTIONW
        // A dialog answers 0 to it whatever happened: the tree tells.
        const std::wstring name = folder.substr(folder.find_last_of(L'\\') + 1);
        // Only the last part is compared: for C:\a\b the tree must have b selected. EXPECT rather
        // than ASSERT lets the function go on and close the dialog.
        EXPECT_EQ(FolderBrowserSelection(dialog), name) << "the browser did not find " << Narrow(folder);
    }
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) << "the dialog stayed open";
}

void CancelDialog(HWND dialog) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) << "the dialog stayed open";
}

COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    // Read from the screen and not from the window, so a window lying over the point gives its own
    // colour.
    HDC screen = ::GetDC(nullptr);
    // A point off the screen gives CLR_INVALID, whose three parts are 255, so none of the colour
    // tests below accepts it.
    const COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// One part must be strong and both others weak, which leaves room for shading: RGB(200, 40, 40)
// passes, while orange such as RGB(255, 128, 0) does not.
bool IsReddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; }
// The bound is lower than for red and blue, so that the dark green RGB(0, 128, 0) passes too.
bool IsGreenish(COLORREF c) { return GetGValue(c) > 110 && GetRValue(c) < 80 && GetBValue(c) < 80; }
bool IsBluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; }

bool SaveWindowBitmap(HWND window, const std::wstring& path) {
    RECT r;
    if (!::GetWindowRect(window, &r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as the file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // A DIB section lets the pixels be read straight from memory after the copy, with no GetDIBits
    // call.
    HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // Rows in a BMP are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    const DWORD imageSize = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    // The letters BM, in the byte order of the file.
    fh.bfType = 0x4D42;
    // The pixels follow directly after the two headers, as a 24-bit image has no colour table.
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + imageSize;
    bi.bmiHeader.biSizeImage = imageSize;
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
    // Copied before DeleteObject, which frees the memory that bits points to.
    bytes.append(static_cast<const char*>(bits), imageSize);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    WriteBytes(path, bytes);
    return FileExists(path);
}

std::wstring ArtifactDir() {
    // If the folder exists already, CreateDirectoryW fails and leaves it alone, so its result is
    // not looked at.
    const std::wstring dir = TestBinDir() + L"\\..\\artifacts";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

std::wstring CopyRecorder(const std::wstring& folder) {
    const std::wstring to = folder + L"\\launchrec.exe";
    // FALSE lets the copy replace a recorder that is already there.
    EXPECT_TRUE(::CopyFileW((TestBinDir() + L"\\launchrec.exe").c_str(), to.c_str(), FALSE));
    return to;
}

// Orders the record files by their last write time, then takes the first three lines of each as
// command line, folder and show mode. Files with equal times come in no particular order.
std::vector<LaunchRecord> LaunchRecords(const std::wstring& folder) {
    struct Found {
        FILETIME written;
        std::wstring name;
    };
    std::vector<Found> files;
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW((folder + L"\\rec-*.txt").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do files.push_back({fd.ftLastWriteTime, fd.cFileName});
        while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    std::sort(files.begin(), files.end(),
              [](const Found& a, const Found& b) { return ::CompareFileTime(&a.written, &b.written) < 0; });
    std::vector<LaunchRecord> out;
    for (const Found& f : files) {
        const std::string bytes = ReadBytes(folder + L"\\" + f.name);
        // The file is read as UTF-16, two bytes to a character; an odd last byte is dropped.
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        std::vector<std::wstring> parts;
        size_t start = 0;
        // Only lines closed by CRLF count, so a record caught half written comes out short and is
        // passed over below.
        for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            parts.push_back(text.substr(start, end - start));
        if (parts.size() < 3) continue;
        out.push_back({parts[0], parts[1], _wtoi(parts[2].c_str())});
    }
    return out;
}

std::vector<DWORD> ProcessesNamed(const wchar_t* exeName) {
    std::vector<DWORD> out;
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return out;
    PROCESSENTRY32W e{};
    // Process32FirstW fails unless the size is set beforehand.
    e.dwSize = sizeof(e);
    for (BOOL more = ::Process32FirstW(snap, &e); more; more = ::Process32NextW(snap, &e))
        if (lstrcmpiW(e.szExeFile, exeName) == 0) out.push_back(e.th32ProcessID);
    ::CloseHandle(snap);
    return out;
}

namespace {

// The start of RTL_USER_PROCESS_PARAMETERS up to the command line; the fields are laid
// out alike on both targets.
struct StartBlock {
    // The fields that are not used hold the places of the others: removing or reordering one would
    // move CurrentDirectory and CommandLine away from their offsets.
    ULONG MaximumLength, Length, Flags, DebugFlags;
    HANDLE ConsoleHandle;
    ULONG ConsoleFlags;
    HANDLE StandardInput, StandardOutput, StandardError;
    UNICODE_STRING CurrentDirectory;
    HANDLE CurrentDirectoryHandle;
    UNICODE_STRING DllPath, ImagePathName, CommandLine;
};

// Length counts bytes without a terminator, so 20 means 10 characters, and Buffer is an address in
// the other process.
bool ReadRemoteString(HANDLE process, const UNICODE_STRING& s, std::wstring& out) {
    out.assign(s.Length / sizeof(wchar_t), L'\0');
    SIZE_T read = 0;
    // An empty string succeeds without a read, as its Buffer may be null.
    return s.Length == 0 || ::ReadProcessMemory(process, s.Buffer, out.data(), s.Length, &read);
}

}  // namespace

// Follows a chain of addresses in the other process: the query gives the PEB, the PEB the
// parameters, and these the two strings. Any step that fails answers false, and out may then be
// partly filled.
bool ReadProcessStart(DWORD pid, ProcessStart& out) {
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    // ntdll is loaded in every process, so its handle can be asked for without loading it.
    const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (!query) return false;
    qb::ui::UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) return false;
    PROCESS_BASIC_INFORMATION info{};
    if (query(process.get(), ProcessBasicInformation, &info, sizeof(info), nullptr) != 0) return false;
    PEB peb{};
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process.get(), info.PebBaseAddress, &peb, sizeof(peb), &read)) return false;
    StartBlock block{};
    if (!::ReadProcessMemory(process.get(), peb.ProcessParameters, &block, sizeof(block), &read)) return false;
    return ReadRemoteString(process.get(), block.CommandLine, out.CommandLine) &&
           ReadRemoteString(process.get(), block.CurrentDirectory, out.CurrentDirectory);
}

ClassesKey::~ClassesKey() { ::RegDeleteTreeW(HKEY_CLASSES_ROOT, name_.c_str()); }

// An empty subKey writes to the key itself, and a null valueName sets the default value. Missing
// keys on the path are created.
bool ClassesKey::SetValue(const std::wstring& subKey, const wchar_t* valueName, const std::wstring& value) {
    HKEY key = nullptr;
    const std::wstring path = subKey.empty() ? name_ : name_ + L"\\" + subKey;
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes with the terminator: "abc" is stored as 8.
    const LONG r = ::RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool SamePath(std::wstring a, std::wstring b) {
    auto norm = [](std::wstring& s) {
        while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
        for (wchar_t& c : s) c = static_cast<wchar_t>(::towlower(c));
    };
    norm(a);
    norm(b);
    return a == b;
}

}  // namespace qbt::edit
