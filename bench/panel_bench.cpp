// Start-up of the real panel with an empty settings file and with 1,000 buttons on 10
// tabs, the time from WM_SHOWPANEL to a visible foreground panel against showing a bare
// popup window, the exclusion lookup with 20 entries, and the working set. Run under
// Wine by tools/bench.sh; prints a table.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <functional>
#include <vector>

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

// Buttons for notepad.exe (each extracts its icon), or links (which share one icon).
std::string SettingsWith(int tabs, int perTab, bool links = false) {
    qb::SettingsData d;
    d.UseMouseHook = false;  // no global hook: the bench measures the panel alone
    d.UseHotKey = false;
    d.ShowTrayIcon = false;
    for (int t = 0; t < tabs; ++t) {
        qb::TabData tab;
        tab.Name = L"Tab " + std::to_wstring(t);
        for (int b = 0; b < perTab; ++b)
            tab.Buttons.push_back(links ? qb::ButtonData{L"http://example.org/" + std::to_wstring(b), 1,
                                                         L"Link " + std::to_wstring(b), L"", 0, L"", L"", 1}
                                        : qb::ButtonData{L"C:\\windows\\notepad.exe", 0, L"Button " + std::to_wstring(b),
                                                         L"", 0, L"", L"", 1});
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

// Starts the panel in a fresh folder and waits until its window is visible.
Started StartPanel(const std::wstring& dist, const std::wstring& folder, const std::string& settings) {
    CopyFolder(dist, folder);
    WriteFile(folder + L"\\qbsettings.dat", settings);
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
        lastEmpty = StartPanel(dist, base + L"e", SettingsWith(1, 0));
        empty.push_back(lastEmpty.seconds);
        lastFull = StartPanel(dist, base + L"f", SettingsWith(10, 100));
        full.push_back(lastFull.seconds);
        links.push_back(StartPanel(dist, base + L"l", SettingsWith(10, 100, true)).seconds);
    }
    char note[96];
    snprintf(note, sizeof(note), "ratio to an empty settings file: %.2f", Median(full) / Median(empty));
    Row("start-up to visible panel, 1,000 buttons on 10 tabs", Median(full) * 1e3, "ms", note);
    Row("start-up to visible panel, empty settings file", Median(empty) * 1e3, "ms");
    Row("start-up, 1,000 link buttons (one shared icon)", Median(links) * 1e3, "ms",
        "the rest of the 1,000-button figure is icon extraction");
    Row("working set after start, 1,000 buttons", lastFull.workingSet / 1024.0, "KiB");
    Row("working set after the trim, 1,000 buttons", lastFull.afterTrim / 1024.0, "KiB");
    Row("working set after start, empty", lastEmpty.workingSet / 1024.0, "KiB");
    Row("private bytes after start, 1,000 buttons", lastFull.privateBytes / 1024.0, "KiB");
    Row("private bytes after the trim, 1,000 buttons", lastFull.privateAfterTrim / 1024.0, "KiB");
    Row("private bytes after start, empty", lastEmpty.privateBytes / 1024.0, "KiB");
}

LRESULT CALLBACK BareProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

void ShowLatency(const std::wstring& dist) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring folder = std::wstring(tmp) + L"qbbenchshow" + std::to_wstring(GetCurrentProcessId());
    CopyFolder(dist, folder);
    WriteFile(folder + L"\\qbsettings.dat", SettingsWith(1, 8));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + folder + L"\\qbpanel.exe\"";
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return;
    WaitForInputIdle(pi.hProcess, 10000);
    HWND panel = nullptr;
    for (int i = 0; i < 5000 && !(panel = FindWindowW(L"TfrmMain", L"Quillbank 2 beta")); ++i) Sleep(1);
    std::vector<double> real, bare;
    WNDCLASSW wc{};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QbBenchBare";
    RegisterClassW(&wc);
    HWND popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"bare", WS_POPUP, 100, 100, 260,
                                 158, nullptr, nullptr, wc.hInstance, nullptr);
    for (int i = 0; i < 15 && panel; ++i) {
        ShowWindow(panel, SW_HIDE);
        WaitForInputIdle(pi.hProcess, 5000);
        const double t0 = Now();
        DWORD_PTR res;
        SendMessageTimeoutW(panel, 0x8501, 0x207, 0, SMTO_NORMAL, 5000, &res);
        while (!(IsWindowVisible(panel) && GetForegroundWindow() == panel) && Now() - t0 < 5) Sleep(0);
        real.push_back(Now() - t0);

        ShowWindow(popup, SW_HIDE);
        const double t1 = Now();
        ShowWindow(popup, SW_SHOW);
        SetForegroundWindow(popup);
        while (!(IsWindowVisible(popup) && GetForegroundWindow() == popup) && Now() - t1 < 5) Sleep(0);
        bare.push_back(Now() - t1);
    }
    DestroyWindow(popup);
    if (!real.empty()) {
        char note[64];
        snprintf(note, sizeof(note), "ratio to a bare popup window: %.2f", Median(real) / Median(bare));
        Row("WM_SHOWPANEL to visible foreground panel", Median(real) * 1e3, "ms", note);
        Row("bare popup window to visible foreground", Median(bare) * 1e3, "ms");
    }
    if (panel) PostMessageW(panel, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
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
    WriteFile(file, SettingsWith(10, 100));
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
        const std::string path = "C:\\Bench\\added" + std::to_string(i) + ".exe";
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
    const std::wstring dist = argc > 1 ? argv[1] : L".";
    StartUp(dist);
    ShowLatency(dist);
    CoalescedSave(dist);
    ExclusionLookup();
    return 0;
}
