#include "harness_plugin.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace qbt {

PluginHost::PluginHost(const std::function<void(const TempDir&)>& prepare, bool waitShown) {
    CopyTree(DistDir(), folder_.Path());
    for (const wchar_t* exe : {L"pluginhost.exe", L"marker.exe"})
        ::CopyFileW((TestBinDir() + L"\\" + exe).c_str(), (folder_ / exe).c_str(), FALSE);
    if (prepare) prepare(folder_);
    process_ = Process::Start(Quote(folder_ / L"pluginhost.exe") + L" " + std::to_wstring(kIndex), folder_.Path());
    host_ = WaitForProcessWindow(process_.Pid(), L"QbHostWindow");
    if (waitShown) {
        WaitFor([&] { return (Main() && ::IsWindowVisible(Main())) || FindMessageBox(process_.Pid()); }, 15000);
    }
}

PluginHost::~PluginHost() {
    if (process_.Running()) Close();
}

bool PluginHost::Close() {
    ::PostMessageW(host_, WM_CLOSE, 0, 0);
    const bool ended = process_.WaitExit(15000);
    process_.Terminate();
    return ended;
}

HWND PluginHost::App() const { return FindProcessWindow(process_.Pid(), L"QbHostApp"); }
HWND PluginHost::Main() const { return FindProcessWindow(process_.Pid(), L"TfrmMain", L"Будильник 1.0"); }
HWND PluginHost::Editor() const { return FindProcessWindow(process_.Pid(), L"TfrmAddOrgItem"); }
HWND PluginHost::Reminder() const { return FindProcessWindow(process_.Pid(), L"TfrmShowText"); }

std::vector<std::string> PluginHost::Log() const {
    std::vector<std::string> lines;
    const std::string bytes = ReadBytes(folder_ / L"host.log");
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool PluginHost::HasLogLine(const std::string& line) const {
    const auto lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool PluginHost::WaitLogLine(const std::string& line, DWORD timeoutMs) const {
    return WaitFor([&] { return HasLogLine(line); }, timeoutMs);
}

namespace {
std::wstring ClassOf(HWND w) {
    wchar_t cls[128] = {};
    ::GetClassNameW(w, cls, 128);
    return cls;
}

struct Collect {
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND w, LPARAM lp) {
    reinterpret_cast<Collect*>(lp)->found.push_back(w);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    Collect c{parent, {}};
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&c));
    return c.found;
}
}  // namespace

HWND Grid(HWND main) {
    for (HWND w : Children(main))
        if (ClassOf(w) == L"ListBox" && WindowText(w) == L"StringGrid1") return w;
    return nullptr;
}

std::vector<std::vector<std::wstring>> GridRows(HWND main) {
    std::vector<std::vector<std::wstring>> rows;
    HWND grid = Grid(main);
    const int n = static_cast<int>(::SendMessageW(grid, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[512] = {};
        const LRESULT len = ::SendMessageW(grid, LB_GETTEXTLEN, i, 0);
        if (len < 0 || len >= 512) continue;
        ::SendMessageW(grid, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        std::vector<std::wstring> cells;
        std::wstring row = buf;
        size_t start = 0;
        for (;;) {
            const size_t tab = row.find(L'\t', start);
            cells.push_back(row.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
            if (tab == std::wstring::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<HWND> AlarmBoxes(HWND main) {
    std::vector<HWND> boxes;
    for (HWND w : Children(main))
        if (ClassOf(w) == L"Button" && WindowText(w) == L"Запустить/Остановить") boxes.push_back(w);
    std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) {
        return ::GetWindowLongPtrW(a, GWLP_ID) < ::GetWindowLongPtrW(b, GWLP_ID);
    });
    return boxes;
}

bool Ticked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND Child(HWND parent, const wchar_t* className, const std::wstring& text) {
    for (HWND w : Children(parent))
        if (ClassOf(w) == className && WindowText(w) == text) return w;
    return nullptr;
}

std::wstring OrgText(HWND control) {
    const LRESULT n = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring s(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
    const LRESULT got = ::SendMessageW(control, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

void Click(HWND control) { ::SendMessageW(control, BM_CLICK, 0, 0); }

namespace {
// The picker messages carry a pointer: the record must live in the picker's process.
bool PickerCall(HWND picker, UINT msg, WPARAM wp, SYSTEMTIME& value, bool write) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(picker, &pid);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof(SYSTEMTIME), MEM_COMMIT, PAGE_READWRITE);
    bool ok = remote != nullptr;
    SIZE_T done = 0;
    if (ok && write) ok = ::WriteProcessMemory(process, remote, &value, sizeof(value), &done);
    LRESULT r = 0;
    if (ok) r = ::SendMessageW(picker, msg, wp, reinterpret_cast<LPARAM>(remote));
    if (ok && !write) ok = r == GDT_VALID && ::ReadProcessMemory(process, remote, &value, sizeof(value), &done);
    if (ok && write) ok = r != 0;
    if (remote) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    ::CloseHandle(process);
    return ok;
}
}  // namespace

bool SetPicker(HWND picker, const SYSTEMTIME& value) {
    SYSTEMTIME v = value;
    return PickerCall(picker, DTM_SETSYSTEMTIME, GDT_VALID, v, true);
}

bool GetPicker(HWND picker, SYSTEMTIME& value) { return PickerCall(picker, DTM_GETSYSTEMTIME, 0, value, false); }

size_t AlarmCount(HWND main) {
    const auto rows = GridRows(main);
    return rows.size() == 1 && rows[0].size() == 4 && rows[0][1].empty() ? 0 : rows.size();
}

bool AddAlarmInEditor(HWND main, HWND editor, const SYSTEMTIME& at, const std::wstring& text) {
    const size_t before = AlarmCount(main);
    ::PostMessageW(main, WM_COMMAND, 104, 0);  // "Добавить будильник"
    if (!WaitFor([&] { return ::IsWindowVisible(editor); })) return false;
    HWND panel = Child(editor, L"TPanel", L"Panel1");
    HWND date = nullptr, time = nullptr, memo = nullptr;
    for (HWND w : Children(panel)) {
        const LONG style = ::GetWindowLongW(w, GWL_STYLE);
        if (ClassOf(w) == L"SysDateTimePick32") (style & DTS_UPDOWN ? time : date) = w;
        if (ClassOf(w) == L"Edit" && (style & ES_MULTILINE)) memo = w;
    }
    if (!date || !time || !memo || !SetPicker(date, at) || !SetPicker(time, at)) return false;
    ::SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Click(Child(editor, L"Button", L"ОК"));
    return WaitFor([&] { return AlarmCount(main) == before + 1; });
}

HWND PanelAlarmWindow(DWORD pid) { return FindProcessWindow(pid, L"TfrmMain", L"Будильник 1.0"); }

HWND WaitForMessageBox(DWORD pid, const std::wstring& text, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            HWND box = FindMessageBox(pid);
            if (box && MessageBoxText(box) == text) found = box;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

void Answer(HWND box, int id) { ::PostMessageW(box, WM_COMMAND, id, 0); }

SYSTEMTIME LocalIn(int seconds) {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
    u.QuadPart = u.QuadPart / 10'000'000 * 10'000'000 + static_cast<int64_t>(seconds) * 10'000'000;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    ::FileTimeToSystemTime(&ft, &st);
    return st;
}

std::string RussianDateTime(const SYSTEMTIME& t) {
    char buf[64];
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0)
        wsprintfA(buf, "%02u.%02u.%04u", t.wDay, t.wMonth, t.wYear);
    else
        wsprintfA(buf, "%02u.%02u.%04u %02u:%02u:%02u", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond);
    return buf;
}

bool SaveWindowPng(HWND window, const std::wstring& name) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return false;
    const std::wstring folder = TestBinDir() + L"\\..\\artefacts";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return !SaveScreenPng(r, folder + L"\\" + name + L".png").empty();
}

std::wstring FixturesDir() {
    wchar_t buf[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"QB_FIXTURES", buf, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(buf, n) : TestBinDir() + L"\\..\\fixtures";
}

void PutFixturePlugins(const TempDir& dir, const std::vector<std::pair<std::wstring, std::wstring>>& plugins) {
    const std::wstring folder = dir / L"plugins";
    ::DeleteFileW((folder + L"\\qborganizer.dll").c_str());
    for (const auto& [name, fixture] : plugins)
        ASSERT_TRUE(::CopyFileW((FixturesDir() + L"\\" + fixture + L".dll").c_str(), (folder + L"\\" + name).c_str(),
                                FALSE))
            << "no fixture " << std::string(fixture.begin(), fixture.end());
}

std::vector<std::string> FixtureLog(const TempDir& dir, const std::wstring& name) {
    const std::string text = ReadBytes(dir / (L"plugins\\" + name + L".log"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<uint32_t> ScreenArea(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return {};
    std::vector<uint32_t> pixels = CaptureScreen(r);
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

namespace {

struct MenuQuery {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectMenu(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<MenuQuery*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == q->pid && ::IsWindowVisible(w) && ClassOf(w) == L"#32768") q->found.push_back(w);
    return TRUE;
}

}  // namespace

std::vector<HWND> VisibleMenus(DWORD pid) {
    MenuQuery q{pid, {}};
    ::EnumWindows(CollectMenu, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

}  // namespace qbt
