// Cost of the mouse hook on the path every mouse move takes, and of one
// window-to-program lookup. Prints a table; run under Wine by tools/bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hook_proc.h"
#include "u_Funcs.h"

namespace {

// The frequency is fixed while the system runs, so the lambda asks for it once, on the first call.
// That happens before the counter is read, so it does not count in the first timed round.
double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Gives the time of one whole call of f, so a caller that loops inside f divides by its own count.
// Rounds must be at least 1, and an odd number has a true middle: 15 sorted times give t[7], with
// seven on each side. One slow round therefore cannot shift the result as it would a mean.
template <class F>
double MedianSeconds(int rounds, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        const double s = Now();
        f();
        t.push_back(Now() - s);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Null will do here because CallNextHookEx ignores its hook handle.
LRESULT CALLBACK BareProc(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }

// Value and unit take 12 + 1 + 4 = 17 characters, the width of the "median" column in the header
// wmain prints.
void Row(const char* name, double value, const char* unit, const std::string& note = {}) {
    printf("| %-52s | %12.3f %-4s | %s\n", name, value, unit, note.c_str());
}

// The hook procedure called directly: the same code as in quillbank.dll, on a block
// whose panel is this process's window.
void DirectCall(HWND panel) {
    // Everything but the panel is zero. Window handles have only 32 significant bits, so the DWORD
    // holds one whole even in a 64-bit build.
    TSharedHookData block{};
    block.PanelWindow = static_cast<DWORD>(HandleToLong(panel));
    MOUSEHOOKSTRUCT info{};
    // Volatile makes each result count as used, so the compiler cannot drop the loops.
    volatile LRESULT sink = 0;
    constexpr int kCalls = 200000;
    const double real = MedianSeconds(15, [&] {
        for (int i = 0; i < kCalls; ++i) sink = sink + qb::hook::HandleMouseEvent(&block, HC_ACTION, WM_MOUSEMOVE,
                                                                                  reinterpret_cast<LPARAM>(&info));
    });
    const double bare = MedianSeconds(15, [&] {
        for (int i = 0; i < kCalls; ++i) sink = sink + BareProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&info));
    });
    char note[64];
    snprintf(note, sizeof(note), "ratio to a bare pass-through: %.2f", real / bare);
    // Seconds for the batch become nanoseconds for one call: 0.004 s / 200,000 * 1e9 = 20 ns.
    Row("MouseHookProc, mouse move, called directly", real / kCalls * 1e9, "ns", note);
    Row("bare pass-through hook, called directly", bare / kCalls * 1e9, "ns");
}

// Mouse moves through the system: SendInput, then the message is taken from the queue,
// which runs every installed WH_MOUSE hook. Rounds alternate so drift hits both alike.
double QueuedMoves(int moves) {
    // The median is for a whole batch of moves; SystemPath divides it by the count.
    return MedianSeconds(9, [&] {
        for (int i = 0; i < moves; ++i) {
            INPUT in{};
            in.type = INPUT_MOUSE;
            // Even turns go left and odd ones right, so the cursor stays about one spot instead of
            // running to a screen edge.
            in.mi.dx = (i & 1) ? 1 : -1;
            in.mi.dwFlags = MOUSEEVENTF_MOVE;
            SendInput(1, &in, sizeof(in));
            // The queue is emptied after each move, as Windows merges unread mouse moves into one
            // message.
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
    });
}

void SystemPath(HWND panel, const std::wstring& dist) {
    HMODULE hookDll = LoadLibraryW((dist + L"\\quillbank.dll").c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // barehook.dll is looked for beside the running program, not in dist: C:\b\x.exe gives
    // C:\b\barehook.dll.
    std::wstring bareDll = self;
    bareDll = bareDll.substr(0, bareDll.find_last_of(L'\\')) + L"\\barehook.dll";
    HMODULE bare = LoadLibraryW(bareDll.c_str());
    // The step through void* avoids the compiler's warning about casting between unlike function
    // types.
    auto setHook = reinterpret_cast<SetMouseHookFn>(reinterpret_cast<void*>(GetProcAddress(hookDll, "SetMouseHook")));
    auto removeHook =
        reinterpret_cast<RemoveMouseHookFn>(reinterpret_cast<void*>(GetProcAddress(hookDll, "RemoveMouseHook")));
    using InstallFn = BOOL (*)(BOOL);
    auto installBare = reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(bare, "InstallBareHook")));
    if (!setHook || !removeHook || !installBare) {
        printf("| system path: cannot load quillbank.dll or barehook.dll\n");
        return;
    }
    constexpr int kMoves = 500;
    double real = 0, baseline = 0;
    // Each hook is removed before the other goes in, so a batch never pays for both.
    for (int round = 0; round < 3; ++round) {
        setHook(panel);
        real += QueuedMoves(kMoves);
        removeHook();
        installBare(TRUE);
        baseline += QueuedMoves(kMoves);
        installBare(FALSE);
    }
    char note[64];
    snprintf(note, sizeof(note), "ratio to a bare pass-through hook: %.2f", real / baseline);
    // real is the sum of three batch medians: 0.03 s / 3 / 500 * 1e6 = 20 us a move.
    Row("mouse move through the system with quillbank.dll", real / 3 / kMoves * 1e6, "us", note);
    Row("mouse move through the system with a bare hook", baseline / 3 / kMoves * 1e6, "us");
}

// pid is what to look for; w stays null until FindWindowOf meets a window of that process.
struct Find {
    DWORD pid;
    HWND w;
};
BOOL CALLBACK FindWindowOf(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->pid) return TRUE;
    f->w = w;
    return FALSE;
}

void Lookup() {
    wchar_t sys[MAX_PATH];
    GetSystemDirectoryW(sys, MAX_PATH);
    // Quoted in case the path has spaces, and kept in a string because CreateProcessW may write to
    // its command line.
    std::wstring cmd = L"\"" + std::wstring(sys) + L"\\notepad.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    WaitForInputIdle(pi.hProcess, 10000);
    Find f{pi.dwProcessId, nullptr};
    // The window may appear late, so this tries for about 5 s (500 * 10 ms).
    for (int i = 0; i < 500 && !f.w; ++i) {
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
        Sleep(10);
    }
    // The list is only counted for the note; the timed lookup does not use it.
    qb::ProcessList list;
    qb::GetProcessList(list, true);
    std::wstring name;
    constexpr int kLookups = 20;
    const double t = MedianSeconds(9, [&] {
        for (int i = 0; i < kLookups; ++i) name = qb::GetWindowProgram(f.w);
    });
    char note[96];
    snprintf(note, sizeof(note), "%zu processes in the session; found: %s", list.size(), name.empty() ? "no" : "yes");
    Row("GetWindowProgram, one lookup", t / kLookups * 1e6, "us", note);
    // Ending the process is asynchronous, hence the wait, and closing the handles alone would
    // leave it running.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring dist = argc > 1 ? argv[1] : L".";
    // The panel must outlive DirectCall and SystemPath, which both hand its handle to the hook
    // code.
    HWND panel = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"bench panel", WS_POPUP | WS_VISIBLE, 900, 700, 100, 80,
                                 nullptr, nullptr, nullptr, nullptr);
    printf("| %-52s | %17s | %s\n", "benchmark", "median", "note");
    DirectCall(panel);
    SystemPath(panel, dist);
    Lookup();
    DestroyWindow(panel);
    return 0;
}
