/*
 * Drives the settings window of a running panel from another process and reads back what it
 * changed. Windows are found by process, class and text, actions go in as window messages or real
 * input, and results come from control state, the registry, the hook's shared block or the screen.
 * Steps whose effect comes later are polled with WaitFor, so callers get a handle or a flag once
 * the effect shows, or an empty result on timeout. Little state is kept: only the access guard,
 * the mapped block and the click target hold resources across calls.
 */
#include "harness_settings.h"

#include <aclapi.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <set>

#include "../../panel/Commands.h"

namespace qbt {

namespace {

// Carries the wanted class in and the matches out through the LPARAM of EnumChildWindows; a local
// is enough because the enumeration ends before the call returns.
struct DescendantQuery {
    std::wstring cls;
    std::vector<HWND> found;
};

// Class names are compared without regard to case, as Windows treats them. Returning TRUE keeps
// the enumeration going, so later matches are collected too.
BOOL CALLBACK CollectDescendant(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<DescendantQuery*>(lp);
    if (_wcsicmp(ClassOf(w).c_str(), q->cls.c_str()) == 0) q->found.push_back(w);
    return TRUE;
}

}  // namespace

HWND SettingsWindow(DWORD pid) { return FindProcessWindow(pid, L"TfrmSettings"); }

// The command is posted, so a handler that stays busy cannot block the test. The final check is
// repeated because after a timeout the variable may still hold a window that exists but is hidden.
HWND OpenSettings(Panel& panel) {
    ::PostMessageW(panel.Window(), WM_COMMAND, qb::kCmdSettings, 0);
    HWND settings = nullptr;
    WaitFor([&] {
        settings = SettingsWindow(panel.Proc().Pid());
        return settings && ::IsWindowVisible(settings);
    });
    return settings && ::IsWindowVisible(settings) ? settings : nullptr;
}

std::vector<HWND> Descendants(HWND root, const wchar_t* className) {
    DescendantQuery q{className, {}};
    ::EnumChildWindows(root, CollectDescendant, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

HWND Descendant(HWND root, const wchar_t* className, const std::wstring& text) {
    for (HWND w : Descendants(root, className))
        if (WindowText(w) == text) return w;
    return nullptr;
}

std::wstring ControlText(HWND control) { return EditText(control); }

HWND SettingsPage(HWND settings, const std::wstring& name) { return Descendant(settings, L"TTabSheet", name); }

// IsWindowVisible also looks at the parents, so a hidden settings window yields an empty name even
// if one of its pages is marked visible.
std::wstring ShownSettingsPage(HWND settings) {
    std::wstring shown;
    int count = 0;
    for (HWND page : Descendants(settings, L"TTabSheet"))
        if (::IsWindowVisible(page)) {
            shown = WindowText(page);
            ++count;
        }
    return count == 1 ? shown : std::wstring();
}

// Needs exactly one tab control below the window, since the index would be ambiguous otherwise.
// The selection is read back, so an index the control did not accept gives an empty name instead
// of the old page's.
std::wstring SelectSettingsTab(HWND settings, int index) {
    const auto tabs = Descendants(settings, WC_TABCONTROLW);
    if (tabs.size() != 1) return {};
    // Moving the focus of a tab control without buttons selects the tab and notifies.
    ::SendMessageW(tabs[0], TCM_SETCURFOCUS, index, 0);
    if (::SendMessageW(tabs[0], TCM_GETCURSEL, 0, 0) != index) return {};
    std::wstring shown;
    WaitFor([&] { return !(shown = ShownSettingsPage(settings)).empty(); }, 5000);
    return shown;
}

bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_CLICK toggles the box and notifies its parent, which BM_SETCHECK would not do. Being sent, it
// returns after the click was handled.
void SetChecked(HWND box, bool on) {
    if (IsChecked(box) != on) ::SendMessageW(box, BM_CLICK, 0, 0);
}

int TrackPosition(HWND bar) { return static_cast<int>(::SendMessageW(bar, TBM_GETPOS, 0, 0)); }

void PostClick(HWND control) { ::PostMessageW(control, BM_CLICK, 0, 0); }

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs) {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindMessageBox(pid)) != nullptr && ::IsWindowVisible(box); }, timeoutMs);
    return box;
}

void AnswerMessageBox(HWND box, int id) { ::PostMessageW(box, WM_COMMAND, id, 0); }

// For Ctrl and A the events are Ctrl down, A down, A up, Ctrl up: two keys make four events. One
// SendInput call keeps other input from slipping in between.
bool PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> in;
    for (WORD k : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    return ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// Only REG_SZ is accepted, and value is left untouched on failure.
bool ReadRegString(HKEY root, const std::wstring& path, const wchar_t* name, std::wstring& value) {
    HKEY k = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
    qb::ui::UniqueKey key(k);
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(k, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    // The size is in bytes, and stored text may lack its terminator, so one character is added.
    // "abc" with its terminator takes 8 bytes, giving 5 characters, and is cut back to 3 below.
    std::wstring s(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(s.data()), &size) != ERROR_SUCCESS)
        return false;
    s.resize(wcslen(s.c_str()));
    value = s;
    return true;
}

bool RegKeyExists(HKEY root, const std::wstring& path) {
    HKEY k = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    ::RegCloseKey(k);
    return true;
}

// Failures are ignored, so it can run when nothing is registered or when the machine's key may not
// be written.
void RemoveRegistryEntries() {
    const wchar_t* run = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY k = nullptr;
        if (::RegOpenKeyExW(root, run, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
            ::RegDeleteValueW(k, L"Quillbank 2 beta");
            ::RegCloseKey(k);
        }
    }
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"*\\Shell\\Quillbank");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\*\\Shell\\Quillbank");
}

// Access is checked when a key is opened, so handles opened earlier keep their rights. A missing
// key is created and stays afterwards. On any failure active_ remains false, which callers should
// check.
DenyKeyWrites::DenyKeyWrites(HKEY root, const std::wstring& path) : root_(root), path_(path) {
    HKEY k = nullptr;
    if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return;
    qb::ui::UniqueKey key(k);
    // The first call has no buffer and only reports the size needed for the old descriptor.
    DWORD size = 0;
    ::RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    if (size == 0 ||
        ::RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS)
        return;

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return;
    EXPLICIT_ACCESSW ea[2] = {};
    ea[0].grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;
    ea[0].grfAccessMode = DENY_ACCESS;
    ea[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea[0].Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    // A list with the denial alone would refuse reading too. Denied entries are placed ahead of
    // granted ones, so reading and WRITE_DAC remain while the three rights above are refused.
    ea[1].grfAccessPermissions = KEY_ALL_ACCESS;
    ea[1].grfAccessMode = GRANT_ACCESS;
    ea[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea[1].Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    if (::SetEntriesInAclW(2, ea, nullptr, &acl) == ERROR_SUCCESS) {
        // The descriptor only points to the list, so the list is freed after the key has taken it.
        SECURITY_DESCRIPTOR sd;
        ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        ::SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
        active_ = ::RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
        ::LocalFree(acl);
    }
    ::FreeSid(everyone);
}

// Reopening works because WRITE_DAC was not among the denied rights.
DenyKeyWrites::~DenyKeyWrites() {
    if (!active_) return;
    HKEY k = nullptr;
    if (::RegOpenKeyExW(root_, path_.c_str(), 0, WRITE_DAC, &k) != ERROR_SUCCESS) return;
    ::RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, saved_.data());
    ::RegCloseKey(k);
}

// Opens an existing mapping and never creates one. If either step fails view_ stays null, so
// Open() must be checked before Data().
HookBlock::HookBlock() {
    map_.reset(::OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, QB_HOOK_MAPPING_NAME));
    if (!map_) return;
    mapped_.reset(::MapViewOfFile(map_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(TSharedHookData)));
    view_ = static_cast<TSharedHookData*>(mapped_.get());
}

// A layered window that uses only a colour key also gives false.
bool LayeredAlpha(HWND window, BYTE& alpha) {
    alpha = 255;
    if (!(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    DWORD flags = 0;
    return ::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA);
}

// As a side effect an existing icon gets this tip; its image and callback message stay, since only
// NIF_TIP is set.
bool TrayIconExists(HWND window, UINT id) {
    NOTIFYICONDATAW d{};
    d.cbSize = NOTIFYICONDATAW_V1_SIZE;
    d.hWnd = window;
    d.uID = id;
    d.uFlags = NIF_TIP;
    wcscpy(d.szTip, L"Quillbank 2 beta");
    return ::Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
}

// GetFocus would only see the calling thread, hence the query by thread id.
HWND FocusIn(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool ClickInside(HWND window) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return false;
    return Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
                   " click 1") == 0;
}

namespace {

// The file name box of the explorer-style dialog (cmb13, an edit inside a combo box).
constexpr int kFileNameId = 0x47C;

HWND FileNameBox(HWND dialog) {
    for (HWND e : Descendants(dialog, L"Edit"))
        if (::GetDlgCtrlID(e) == kFileNameId) return e;
    return nullptr;
}

}  // namespace

// The file name box tells this dialog from a plain message box, and waiting for it ensures that a
// name can be typed.
HWND WaitForFileDialog(DWORD pid) {
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = FindMessageBox(pid);
        return dialog && ::IsWindowVisible(dialog) && FileNameBox(dialog);
    });
    return dialog && FileNameBox(dialog) ? dialog : nullptr;
}

std::wstring FileDialogName(HWND dialog) { return ControlText(FileNameBox(dialog)); }

// The text is sent, so it is in place before the posted OK is handled. False when the dialog is
// still open at the timeout.
bool AcceptFileDialog(HWND dialog, const std::wstring& path) {
    HWND box = FileNameBox(dialog);
    if (!box) return false;
    ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); });
}

HWND OtherPanelWindow(DWORD notPid) {
    for (HWND w : ProcessWindows(0, L"TfrmMain")) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid != notPid && WindowText(w) == L"Quillbank 2 beta") return w;
    }
    return nullptr;
}

ClickTarget::ClickTarget(int x, int y, int width, int height) {
    process_ = Process::Start(Quote(TestBinDir() + L"\\clicktarget.exe") + L" --at " + std::to_wstring(x) + L" " +
                              std::to_wstring(y) + L" --size " + std::to_wstring(width) + L" " +
                              std::to_wstring(height));
    window_ = WaitForProcessWindow(process_.Pid(), L"QbClickTarget");
}

int ClickTarget::Middle() const { return ReadClickCounts(window_).middle; }

// The count is read just before the click and compared with that, so the method can be repeated:
// after 2 earlier clicks it waits for a third.
bool ClickTarget::MiddleClick(int x, int y) {
    if (!MovePointerInto(x, y, [&] { return ReadClickCounts(window_).moves; })) return false;
    const int before = Middle();
    if (Xdotool("click 2") != 0) return false;
    return WaitFor([&] { return Middle() > before; });
}

// Pixels come from the screen, so a window lying on top appears in the picture. The repaint is
// forced first to avoid stale content.
int SaveScreenshot(HWND window, const std::wstring& name) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return 0;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return 0;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::wstring folder = TestBinDir() + L"\\..\\artefacts";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::vector<uint32_t> pixels = SaveScreenPng(r, folder + L"\\" + name + L".png");
    std::set<uint32_t> colours;
    // The top byte is dropped so that it cannot split one colour into two; a blank area counts as
    // 1.
    for (uint32_t p : pixels) colours.insert(p & 0xFFFFFF);
    return static_cast<int>(colours.size());
}

}  // namespace qbt
