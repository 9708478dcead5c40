// Start-up of the real panel with an empty settings file and with 1,000 buttons on 10
// tabs, the time from WM_SHOWPANEL to a visible foreground panel against showing a bare
// popup window, the exclusion lookup with 20 entries, and the working set. Run under
// Wine by tools/bench.sh; prints a table.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillbank.h"
#include "settings_file.h"
#include "u_Funcs.h"

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Row(const char* name, double value, const char* unit, const std::string& note = {}) {
    printf("| %-52s | %12.3f %-4s | %s\n", name, value, unit, note.c_str());
}

void CopyFolder(const std::wstring& from, const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring n = fd.cFileName;
        if (n == L"." || n == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyFolder(from + L"\\" + n, to + L"\\" + n);
        else
            CopyFileW((from + L"\\" + n).c_str(), (to + L"\\" + n).c_str(), FALSE);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &w, nullptr);
    CloseHandle(f);
}

// A 32 x 32 icon file of one colour: a file of its own for each button.
std::string IconFileBytes(uint32_t colour) {
    const uint32_t w = 32, h = 32, xorBytes = w * h * 4, andBytes = h * 4, image = 40 + xorBytes + andBytes;
    std::string b;
    auto u16 = [&b](uint32_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0), u16(1), u16(1);                                  // icon directory, one image
    b += static_cast<char>(w), b += static_cast<char>(h), b += '\0', b += '\0';
    u16(1), u16(32), u32(image), u32(6 + 16);                // its entry
    u32(40), u32(w), u32(h * 2), u16(1), u16(32), u32(0), u32(xorBytes + andBytes), u32(0), u32(0), u32(0), u32(0);
    for (uint32_t i = 0; i < w * h; ++i) u32(0xFF000000u | colour);
    b.append(andBytes, '\0');
    return b;
}

// Buttons of distinct files, each with an icon file of its own (written into folder), or
// links (which share one icon).
std::string SettingsWith(int tabs, int perTab, bool links = false, const std::wstring& folder = {}) {
    qb::SettingsData d;
    d.Opt.UseMouseHook = false;  // no global hook: the bench measures the panel alone
    d.Opt.UseHotKey = false;
    d.Opt.ShowTrayIcon = false;
    for (int t = 0; t < tabs; ++t) {
        qb::TabData tab;
        tab.Name = L"Tab " + std::to_wstring(t);
        for (int b = 0; b < perTab; ++b) {
            const int n = t * perTab + b;
            if (links) {
                tab.Buttons.push_back({L"http://example.org/" + std::to_wstring(n), 1, L"Link " + std::to_wstring(n),
                                       L"", 0, L"", L"", 1});
                continue;
            }
            const std::wstring icon = folder + L"\\icons\\i" + std::to_wstring(n) + L".ico";
            if (!folder.empty()) {
                CreateDirectoryW((folder + L"\\icons").c_str(), nullptr);
                WriteFile(icon, IconFileBytes(static_cast<uint32_t>(n) * 2654435761u & 0xFFFFFFu));
            }
            tab.Buttons.push_back({folder + L"\\docs\\d" + std::to_wstring(n) + L".txt", 0,
                                   L"Button " + std::to_wstring(n), icon, 0, L"", L"", 1});
        }
        d.Tabs.push_back(std::move(tab));
    }
    return qb::SerializeSettings(d);
}

// Committed private memory, region by region (Wine leaves PrivateUsage at 0 for another process).
SIZE_T PrivateBytes(HANDLE process) {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION m{};
    for (const char* at = nullptr; VirtualQueryEx(process, at, &m, sizeof(m)) == sizeof(m) && m.RegionSize;
         at = static_cast<const char*>(m.BaseAddress) + m.RegionSize)
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
    return total;
}

struct Started {
    double seconds = 0;
    SIZE_T workingSet = 0, afterTrim = 0;
    SIZE_T privateBytes = 0, privateAfterTrim = 0;
};

BOOL CALLBACK CountButton(HWND w, LPARAM count) {
    wchar_t name[32];
    if (GetClassNameW(w, name, 32) && std::wstring(name) == L"TMySpeedButton") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int ButtonWindows(HWND panel) {
    int n = 0;
    EnumChildWindows(panel, CountButton, reinterpret_cast<LPARAM>(&n));
    return n;
}

// Starts the panel in a fresh folder and waits until its window is visible; its memory
// is read once it has settled: every button made (tabs not shown are made in idle time,
// icons read after the first paint) and nothing left to do.
Started StartPanel(const std::wstring& dist, const std::wstring& folder, int buttons,
                   const std::function<std::string(const std::wstring&)>& settings) {
    CopyFolder(dist, folder);
    WriteFile(folder + L"\\qbsettings.dat", settings(folder));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + folder + L"\\qbpanel.exe\"";
    Started r;
    const double t0 = Now();
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return r;
    HWND w = nullptr;
    while (Now() - t0 < 60) {
        w = FindWindowW(L"TfrmMain", L"Quillbank 2 beta");
        if (w && IsWindowVisible(w)) break;
        Sleep(1);
    }
    r.seconds = Now() - t0;
    while (ButtonWindows(w) < buttons && Now() - t0 < 60) Sleep(10);
    WaitForInputIdle(pi.hProcess, 10000);
    PROCESS_MEMORY_COUNTERS pmc{};
    GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc));
    r.workingSet = pmc.WorkingSetSize;
    r.privateBytes = PrivateBytes(pi.hProcess);
    // Hidden: the panel trims its working set each time it hides.
    ShowWindow(w, SW_HIDE);
    WaitForInputIdle(pi.hProcess, 10000);
    GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc));
    r.afterTrim = pmc.WorkingSetSize;
    r.privateAfterTrim = PrivateBytes(pi.hProcess);
    PostMessageW(w, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return r;
}

void StartUp(const std::wstring& dist) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::vector<double> empty, full, links;
    Started lastEmpty, lastFull;
    for (int round = 0; round < 3; ++round) {
        const std::wstring base = std::wstring(tmp) + L"qbbench" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                  std::to_wstring(round);
        lastEmpty = StartPanel(dist, base + L"e", 0, [](const std::wstring&) { return SettingsWith(1, 0); });
        empty.push_back(lastEmpty.seconds);
        lastFull = StartPanel(dist, base + L"f", 1000, [](const std::wstring& f) { return SettingsWith(10, 100, false, f); });
        full.push_back(lastFull.seconds);
        links.push_back(
            StartPanel(dist, base + L"l", 1000, [](const std::wstring&) { return SettingsWith(10, 100, true); }).seconds);
    }
    char note[96];
    snprintf(note, sizeof(note), "ratio to an empty settings file: %.2f", Median(full) / Median(empty));
    Row("start-up to visible panel, 1,000 buttons on 10 tabs", Median(full) * 1e3, "ms",
        std::string(note) + "; 1,000 files, each with its own icon (goal: at most 1.5)");
    Row("start-up to visible panel, empty settings file", Median(empty) * 1e3, "ms");
    Row("start-up, 1,000 link buttons (one shared icon)", Median(links) * 1e3, "ms");
    Row("working set, all 1,000 buttons made and idle", lastFull.workingSet / 1024.0, "KiB");
    Row("working set after the trim, 1,000 buttons", lastFull.afterTrim / 1024.0, "KiB");
    Row("working set after start, empty", lastEmpty.workingSet / 1024.0, "KiB");
    Row("working set, 1,000 buttons minus empty",
        (static_cast<double>(lastFull.workingSet) - static_cast<double>(lastEmpty.workingSet)) / 1024.0, "KiB",
        "goal: at most 5,120 KiB");
    Row("private bytes, all 1,000 buttons made and idle", lastFull.privateBytes / 1024.0, "KiB");
    Row("private bytes after the trim, 1,000 buttons", lastFull.privateAfterTrim / 1024.0, "KiB");
    Row("private bytes after start, empty", lastEmpty.privateBytes / 1024.0, "KiB");
}

// The baseline of the show: a bare popup of the panel's size in a process of its own that
// answers WM_SHOWPANEL by showing itself at the cursor and taking the foreground.
LRESULT CALLBACK BareProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == 0x8501) {
        POINT pt;
        GetCursorPos(&pt);
        SetWindowPos(w, HWND_TOPMOST, pt.x - 130, pt.y - 79, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(w);
        return 0;
    }
    if (m == WM_CLOSE) PostQuitMessage(0);
    return DefWindowProcW(w, m, wp, lp);
}

int RunBarePopup(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QbBenchBare";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"bare", WS_POPUP, 100, 100, width, height,
                    nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

struct ShowTime {
    double answered = 0;  // until the message was answered
    double shown = 0;     // until the window was visible and in the foreground
};

// Where the press was, noted in the hook's shared block as the hook notes it before it
// reports a press: the panel takes a report at the noted place of the last one, soon
// after it, for the same press.
void NotePress(POINT at) {
    static HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, QB_HOOK_MAPPING_NAME);
    static auto* block =
        mapping ? static_cast<TSharedHookData*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (!block) return;
    block->PressX = at.x;
    block->PressY = at.y;
}

// Hides a window, sends it WM_SHOWPANEL as the hook does, and times until it is visible
// and in the foreground. The same hide, message and wait for either window.
ShowTime TimeShow(HWND w, HANDLE process, int round) {
    // A press at a new place each time: the panel ignores a repeat at one place.
    const POINT at{400 + (round % 2) * 40, 300};
    SetCursorPos(at.x, at.y);
    NotePress(at);
    ShowWindow(w, SW_HIDE);
    WaitForInputIdle(process, 5000);
    // Whatever the hide left to do (its paint of what was under it) is done first.
    DWORD_PTR res;
    SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &res);
    ShowTime t;
    const double t0 = Now();
    SendMessageTimeoutW(w, 0x8501, 0x207, 0, SMTO_NORMAL, 5000, &res);
    t.answered = Now() - t0;
    while (!(IsWindowVisible(w) && GetForegroundWindow() == w) && Now() - t0 < 5) Sleep(0);
    t.shown = Now() - t0;
    return t;
}

PROCESS_INFORMATION Launch(std::wstring cmd, const std::wstring& folder) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi);
    return pi;
}

void ShowLatency(const std::wstring& dist) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring folder = std::wstring(tmp) + L"qbbenchshow" + std::to_wstring(GetCurrentProcessId());
    CopyFolder(dist, folder);
    WriteFile(folder + L"\\qbsettings.dat", SettingsWith(1, 8, false, folder));
    const PROCESS_INFORMATION pi = Launch(L"\"" + folder + L"\\qbpanel.exe\"", folder);
    if (!pi.hProcess) return;
    WaitForInputIdle(pi.hProcess, 10000);
    HWND panel = nullptr, popup = nullptr;
    for (int i = 0; i < 5000 && !(panel = FindWindowW(L"TfrmMain", L"Quillbank 2 beta")); ++i) Sleep(1);
    // The bare popup has the panel's size.
    RECT r{0, 0, 262, 158};
    if (panel) GetWindowRect(panel, &r);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring bareCmd = L"\"";
    bareCmd.append(self).append(L"\" --bare-popup ");
    bareCmd.append(std::to_wstring(r.right - r.left)).append(L" ").append(std::to_wstring(r.bottom - r.top));
    const PROCESS_INFORMATION bp = Launch(bareCmd, folder);
    if (bp.hProcess) WaitForInputIdle(bp.hProcess, 10000);
    for (int i = 0; i < 5000 && bp.hProcess && !(popup = FindWindowW(L"QbBenchBare", L"bare")); ++i) Sleep(1);
    std::vector<double> real, bare, realAnswer, bareAnswer;
    for (int i = 0; i < 21 && panel && popup; ++i) {
        // Taken in turns, so both see the same state of the machine.
        const ShowTime p = TimeShow(panel, pi.hProcess, i);
        const ShowTime b = TimeShow(popup, bp.hProcess, i);
        if (i == 0) continue;  // the first show of either pages in what it needs
        real.push_back(p.shown);
        realAnswer.push_back(p.answered);
        bare.push_back(b.shown);
        bareAnswer.push_back(b.answered);
    }
    if (!real.empty()) {
        char note[112];
        snprintf(note, sizeof(note), "ratio to a bare popup of another process: %.2f (goal: at most 1.2); answered in %.2f ms",
                 Median(real) / Median(bare), Median(realAnswer) * 1e3);
        Row("WM_SHOWPANEL to visible foreground panel", Median(real) * 1e3, "ms", note);
        snprintf(note, sizeof(note), "same size, same message; answered in %.2f ms", Median(bareAnswer) * 1e3);
        Row("WM_SHOWPANEL to visible foreground bare popup", Median(bare) * 1e3, "ms", note);
    }
    for (const PROCESS_INFORMATION* p : {&pi, &bp}) {
        HWND w = p == &pi ? panel : popup;
        if (w) PostMessageW(w, WM_CLOSE, 0, 0);
        WaitForSingleObject(p->hProcess, 30000);
        CloseHandle(p->hProcess);
        CloseHandle(p->hThread);
    }
}

std::string ReadWhole(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(f);
    bytes.resize(read);
    return bytes;
}

// One change to a panel of 1,000 buttons, written a moment later by the panel's
// coalesced save. Meanwhile middle clicks (WM_SHOWPANEL, sent as the hook sends them)
// keep coming: the longest any of them waited is what the save costs the user.
void CoalescedSave(const std::wstring& dist) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring folder = std::wstring(tmp) + L"qbbenchsave" + std::to_wstring(GetCurrentProcessId());
    CopyFolder(dist, folder);
    const std::wstring file = folder + L"\\qbsettings.dat";
    WriteFile(file, SettingsWith(10, 100, false, folder));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + folder + L"\\qbpanel.exe\"";
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return;
    HWND panel = nullptr;
    for (int i = 0; i < 60000 && !(panel = FindWindowW(L"TfrmMain", L"Quillbank 2 beta")); ++i) Sleep(1);
    WaitForInputIdle(pi.hProcess, 30000);
    // Longest answer to WM_NULL (the UI thread's stall) and to a middle click, polled
    // until `until` holds and at least `atLeast` seconds have passed.
    struct Longest {
        double stall = 0, click = 0;
    };
    auto longestAnswer = [&](const std::function<bool()>& until, double atLeast) {
        Longest l;
        const double t0 = Now();
        while (Now() - t0 < 30 && (!until() || Now() - t0 < atLeast)) {
            DWORD_PTR res;
            double t = Now();
            SendMessageTimeoutW(panel, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &res);
            l.stall = std::max(l.stall, Now() - t);
            t = Now();
            SendMessageTimeoutW(panel, 0x8501, 0x207, 0, SMTO_NORMAL, 5000, &res);
            l.click = std::max(l.click, Now() - t);
            Sleep(1);
        }
        return l;
    };
    std::vector<double> stall, click, idleStall, idleClick, delay;
    for (int i = 0; i < 7 && panel; ++i) {
        const Longest idle = longestAnswer([] { return true; }, 1.0);
        idleStall.push_back(idle.stall);
        idleClick.push_back(idle.click);
        std::string path = "C:\\Bench\\added";  // appended: GCC 12 warns falsely on a literal + temporary
        path.append(std::to_string(i)).append(".exe");
        COPYDATASTRUCT cd{0, static_cast<DWORD>(path.size() + 1), const_cast<char*>(path.c_str())};
        const double changed = Now();
        DWORD_PTR res;
        SendMessageTimeoutW(panel, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd), SMTO_NORMAL, 10000, &res);
        double written = 0;
        const Longest during = longestAnswer(
            [&] {
                if (!written && ReadWhole(file).find(path) != std::string::npos) written = Now();
                return written != 0;
            },
            0);
        stall.push_back(during.stall);
        click.push_back(during.click);
        delay.push_back(written ? written - changed : 0);
    }
    if (!stall.empty()) {
        char note[96];
        snprintf(note, sizeof(note), "longest stall without a save: %.1f ms; written %.2f s after the change",
                 Median(idleStall) * 1e3, Median(delay));
        Row("coalesced save, 1,000 buttons: longest UI stall", Median(stall) * 1e3, "ms", note);
        snprintf(note, sizeof(note), "without a save: %.1f ms", Median(idleClick) * 1e3);
        Row("middle click answered during that save (longest)", Median(click) * 1e3, "ms", note);
    }
    if (panel) PostMessageW(panel, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// The exclusion test of a middle click: the owning process named, then 20 compares.
void ExclusionLookup() {
    HWND own = CreateWindowW(L"STATIC", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::wstring> excluded;
    for (int i = 0; i < 20; ++i) excluded.push_back(L"C:\\Programs\\app" + std::to_wstring(i) + L".exe");
    std::vector<double> owner, full;
    int hits = 0;
    for (int i = 0; i < 50; ++i) {
        double t0 = Now();
        DWORD pid = 0;
        GetWindowThreadProcessId(own, &pid);
        const std::wstring name = qb::GetProcessModuleName(pid, true);
        for (const auto& e : excluded) hits += e == name;
        owner.push_back(Now() - t0);
        t0 = Now();
        const std::wstring all = qb::GetWindowProgram(own);
        for (const auto& e : excluded) hits += e == all;
        full.push_back(Now() - t0);
    }
    DestroyWindow(own);
    char note[80];
    snprintf(note, sizeof(note), "walk over every process instead: %.1f us (%d hits)", Median(full) * 1e6, hits);
    Row("exclusion lookup, 20 excluded programs", Median(owner) * 1e6, "us", note);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 3 && std::wstring(argv[1]) == L"--bare-popup") return RunBarePopup(_wtoi(argv[2]), _wtoi(argv[3]));
    const std::wstring dist = argc > 1 ? argv[1] : L".";
    // A second argument "show" runs the show alone.
    const bool all = argc < 3 || std::wstring(argv[2]) != L"show";
    if (all) StartUp(dist);
    ShowLatency(dist);
    if (!all) return 0;
    CoalescedSave(dist);
    ExclusionLookup();
    return 0;
}
