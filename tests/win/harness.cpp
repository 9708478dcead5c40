/*
 * Drives a panel process from the outside for gtest tests: it copies the built program to a
 * temporary folder, starts it, finds its windows by class and title, feeds it mouse and key input,
 * and reads back texts, menus and screen pixels. Polling goes through WaitFor, which keeps the
 * driver's own messages moving and stretches its limits by WaitScale. Input and other shell work
 * go through StartUnix under Wine, which yields no process to wait on, so RunUnix and UnixSteps
 * learn the outcome from marker files. Panel::Start holds a test back until the main window and
 * then the settings window, or a message box, has appeared. Values read from the screen count only
 * once two captures agree, because another process paints at its own pace.
 */
#include "harness.h"

#include "harness_dpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>

namespace qbt {

namespace {

// Every program a test starts ends with the driver, also when the driver is killed (a
// timeout): a panel left running would hold its mutex and turn the next one into a
// second copy.
struct EndChildrenWithDriver {
    EndChildrenWithDriver() {
        job = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        // The driver puts itself in the job, and processes it creates later join the same job by
        // inheritance. The job handle is not inheritable, so the driver's end closes the last one
        // and triggers the kill.
        if (job && ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
            ::AssignProcessToJobObject(job, ::GetCurrentProcess());
    }
    HANDLE job = nullptr;  // closed by the system when the driver ends
} g_endChildren;

// Gives an empty string for an unset variable and also for one too long for the buffer: in that
// case the API returns the size it needs, which fails the upper check.
std::wstring EnvVar(const wchar_t* name) {
    wchar_t buf[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableW(name, buf, static_cast<DWORD>(std::size(buf)));
    return (n > 0 && n < std::size(buf)) ? std::wstring(buf, n) : std::wstring();
}

// The result has no trailing backslash, so callers put one in front of what they append.
std::wstring ExeFolder() {
    wchar_t buf[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring p(buf, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

}  // namespace

// Works depth first, because RemoveDirectoryW takes only an empty folder. Errors are not reported:
// a file that is still in use stays, and so do the folders above it.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = path + L"\\" + name;
            // A read-only file refuses deletion, so its attributes are reset before DeleteFileW.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(full.c_str());
            }
        } while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

// ok_ becomes true only when the path has a Unix form and chattr exits with 0, which needs the
// privilege and a file system that knows the flag. A test can tell from it whether the folder is
// really locked.
ImmutableFolder::ImmutableFolder(const std::wstring& folder) : unix_(UnixPath(folder)) {
    ok_ = !unix_.empty() && RunUnix("chattr +i '" + unix_ + "'") == 0;
}

// Undoes the flag only if it was set, and clearing ok_ makes a second call do nothing. It has to
// run before the folder is removed, since entries of an immutable folder cannot be deleted.
void ImmutableFolder::Release() {
    if (ok_) RunUnix("chattr -i '" + unix_ + "'");
    ok_ = false;
}

// QB_DIST wins when it is set; otherwise the program is expected in a dist folder beside the one
// that holds the driver.
std::wstring DistDir() {
    const std::wstring d = EnvVar(L"QB_DIST");
    return d.empty() ? ExeFolder() + L"\\..\\dist" : d;
}

std::wstring TestBinDir() {
    const std::wstring d = EnvVar(L"QB_TESTBIN");
    return d.empty() ? ExeFolder() : d;
}

// Takes what is queued and returns without blocking. PeekMessageW also delivers messages sent from
// other threads, so a program that sends one to a driver window is not left hanging during a wait.
void PumpMessages() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

// Read once, at the first call; later changes of the variable have no effect. Values outside 1 to
// 100, and text that is no number, count as 1: "4" turns a limit of 2000 ms into 8000 ms, while
// "0" and "250" leave it at 2000.
DWORD WaitScale() {
    static const DWORD scale = [] {
        wchar_t text[16] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"QB_WAIT_SCALE", text, 16);
        const long v = (n > 0 && n < 16) ? wcstol(text, nullptr, 10) : 1;
        return static_cast<DWORD>(v >= 1 && v <= 100 ? v : 1);
    }();
    return scale;
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0, and a
// success on the last round still counts. Between rounds the thread sleeps up to 10 ms, or less
// when a message arrives. The condition runs many times and must bear that.
bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs) {
    // Widened to 64 bits before the multiplication, so a long limit times the scale does not wrap.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs) * WaitScale();
    for (;;) {
        PumpMessages();
        if (cond()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Waits until strictly more than the scaled time has gone by since the given tick. With since
// 10000, ruleMs 500 and a scale of 2, the end is 11000. The limit passed on is 1500, which WaitFor
// doubles to 3000 ms, enough for any start that is not in the future.
void WaitPast(ULONGLONG since, DWORD ruleMs) {
    const ULONGLONG end = since + static_cast<ULONGLONG>(ruleMs) * WaitScale();
    WaitFor([&] { return ::GetTickCount64() > end; }, ruleMs + 1000);
}

// The object owns the program's life, not just the handle: letting it go out of scope ends a
// program that still runs, also one taken over with Attach.
Process::~Process() { Terminate(); }

// The program is named by the first part of the command line, so a path with spaces must come in
// quotes. An empty folder means the driver's current one. On failure the test is marked failed and
// the returned object holds no process, so Running gives false.
Process Process::Start(const std::wstring& commandLine, const std::wstring& folder) {
    Process p;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    std::wstring cmd = commandLine;
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        ADD_FAILURE() << "cannot start process, error " << ::GetLastError();
        return p;
    }
    ::CloseHandle(pi.hThread);
    p.process_.reset(pi.hProcess);
    p.pid_ = pi.dwProcessId;
    return p;
}

// The rights match what the class does with the handle: SYNCHRONIZE for the waits, terminate for
// Terminate, and limited query for the exit code. If the process cannot be opened, the object
// stays without one.
Process Process::Attach(DWORD pid) {
    Process p;
    p.process_.reset(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (p.process_) p.pid_ = pid;
    return p;
}

// A process handle is signalled when the process ends, so a wait of 0 ms that times out means it
// still runs. The exit code would be no sure sign, as a program may end with the very value that
// stands for "still active".
bool Process::Running() const {
    return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

// On a timeout, or without a process, exitCode is left untouched; Panel::Close relies on this to
// return its own preset value.
bool Process::WaitExit(DWORD timeoutMs, DWORD* exitCode) const {
    if (!process_) return false;
    const bool ended = WaitFor([&] { return !Running(); }, timeoutMs);
    if (ended && exitCode) ::GetExitCodeProcess(process_.get(), exitCode);
    return ended;
}

// TerminateProcess returns before the process is gone. The wait keeps the next step, such as
// removing the folder, from meeting files it still holds open. Without a running process only the
// handle is dropped, so repeated calls do no harm.
void Process::Terminate() {
    if (Running()) {
        ::TerminateProcess(process_.get(), 255);
        ::WaitForSingleObject(process_.get(), 5000 * WaitScale());
    }
    process_.reset();
}

namespace {
// A pid of 0 matches windows of any process and a null cls matches any class; found collects the
// hits.
struct WindowQuery {
    DWORD pid;
    const wchar_t* cls;
    std::vector<HWND> found;
};

// Returning TRUE keeps the enumeration going after a hit, so the list is complete.
BOOL CALLBACK CollectWindow(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<WindowQuery*>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    if ((q->pid == 0 || owner == q->pid) && (!q->cls || ClassOf(w) == q->cls)) q->found.push_back(w);
    return TRUE;
}
}  // namespace

// Covers top-level windows, hidden ones included; callers that need a visible one check for it.
// EnumWindows calls back before it returns, so the query can live on the stack.
std::vector<HWND> ProcessWindows(DWORD pid, const wchar_t* className) {
    WindowQuery q{pid, className, {}};
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// The title must match exactly, and null accepts any title. Among several matches the first in
// enumeration order is returned.
HWND FindProcessWindow(DWORD pid, const wchar_t* className, const wchar_t* title) {
    for (HWND w : ProcessWindows(pid, className))
        if (!title || WindowText(w) == title) return w;
    return nullptr;
}

// The limit is stretched by WaitScale inside WaitFor. Null means that no such window came up in
// time; nothing is reported to gtest here.
HWND WaitForProcessWindow(DWORD pid, const wchar_t* className, const wchar_t* title, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindProcessWindow(pid, className, title)) != nullptr; }, timeoutMs);
    return found;
}

// The first call measures and the second converts. The length is passed explicitly, so no
// terminator is counted in n and the string has exactly the converted bytes; empty input gives n =
// 0 and an empty result.
std::string ToUtf8(const std::wstring& s) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), r.data(), n, nullptr, nullptr);
    return r;
}

// Text beyond 511 characters is cut off. A window that is gone gives an empty string, which cannot
// be told from an empty title.
std::wstring WindowText(HWND window) {
    wchar_t buf[512];
    const int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? n : 0);
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // Creating a folder that exists fails, so a leftover from an earlier driver with the same
    // process id is passed over and the next number is tried. The atomic counter keeps objects
    // made on several threads apart.
    for (;;) {
        path_ = std::wstring(base) + L"qbt" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                std::to_wstring(counter++);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

// Merges into a folder that already exists and overwrites files of the same name. The parent of
// the target must exist, because only the last level is created. A source that cannot be listed
// leaves an empty target, without an error.
void CopyTree(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            ::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (::FindNextFileW(find, &fd));
    ::FindClose(find);
}

// Adds the quotes and escapes nothing, so the text must hold no quote and must not end in a
// backslash, which would escape the closing one.
std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

// Each panel runs in its own copy, so tests cannot disturb the built files or one another. prepare
// works on that copy before the first start, in time for files the program reads while starting.
// The shell pointer is kept and read again by Restart, so what it points to must outlive the
// panel.
Panel::Panel(const std::vector<std::wstring>& args, const std::function<void(const TempDir&)>& prepare,
             const ShellLaunch* shell)
    : shell_(shell) {
    CopyTree(DistDir(), folder_.Path());
    if (prepare) prepare(folder_);
    Start(args);
}

// A panel still running is asked to close in the normal way, so a program that hangs at its end
// fails the test even when the test did not close it.
Panel::~Panel() {
    if (process_.Running()) Close();
}

// Uses the same folder again, so the new run sees the files the earlier one wrote. Close the
// earlier run first.
void Panel::Restart(const std::vector<std::wstring>& args) { Start(args); }

namespace {
// Inside single quotes sh takes everything literally except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

void Panel::Start(const std::vector<std::wstring>& args) {
    const std::wstring exe = folder_ / L"qbpanel.exe";
    if (!shell_) {
        std::wstring cmd = Quote(exe);
        for (const auto& a : args) cmd += L" " + Quote(a);
        process_ = Process::Start(cmd, folder_.Path());
        window_ = WaitForProcessWindow(process_.Pid(), L"TfrmMain", L"Quillbank 2 beta");
    } else {
        // exec replaces the shell with env, and env replaces itself with Wine, so no sh stays
        // behind to wait. The cd gives the program its own folder as the working folder, as the
        // direct start does.
        std::string script = "cd " + ShellQuote(UnixPath(folder_.Path())) + " && exec env";
        // Only the values are quoted; the names go in as they are and must be plain variable
        // names.
        for (const auto& [name, value] : shell_->env) script += " " + name + "=" + ShellQuote(value);
        script += " /usr/lib/wine/wine64 " + ShellQuote(ToUtf8(exe));
        for (const auto& a : args) script.append(" ").append(ShellQuote(ToUtf8(a)));
        // Appends, so the output of a run after Restart follows that of the run before.
        if (!shell_->stderrFile.empty()) script += " 2>>" + ShellQuote(UnixPath(shell_->stderrFile));
        // Dropped before the launch, so a failed start does not leave the test with the handle and
        // window of the earlier run.
        process_ = Process();
        window_ = nullptr;
        if (!StartUnix(script)) return;
        // The shell hands back no process: the panel is known by its window.
        window_ = WaitForProcessWindow(0, L"TfrmMain", L"Quillbank 2 beta");
        // The search above takes a window of any process, so no other panel may be open at the
        // time. Without a window pid stays 0, Attach cannot open that, and the failure below is
        // reported.
        DWORD pid = 0;
        if (window_) ::GetWindowThreadProcessId(window_, &pid);
        process_ = Process::Attach(pid);
        if (!process_.Running()) ADD_FAILURE() << "the panel started through the shell cannot be followed";
    }
    // 0 when no window was found, which makes Settle return false.
    thread_ = window_ ? ::GetWindowThreadProcessId(window_, nullptr) : 0;
    // The window exists from the start of its start-up sequence; it is shown at its
    // end, unless a message box of the sequence waits for the user.
    WaitFor([&] { return ::IsWindowVisible(window_) || FindMessageBox(process_.Pid()); }, 15000);
    // The settings window is made after that and loads the plug-in list: a test must not
    // act before (a message sent is answered once the program takes messages again).
    WaitFor([&] { return FindProcessWindow(process_.Pid(), L"TfrmSettings") || FindMessageBox(process_.Pid()); },
            15000);
    Settle();
}

bool Panel::Settle() const { return thread_ && SettledThread(thread_); }

// WM_CLOSE is posted, not sent, so the driver does not block when the program answers it with a
// question. The result is the exit code, or 0xFFFFFFFF if the panel did not end in time; Terminate
// then kills it, and otherwise just releases the handle.
DWORD Panel::Close() {
    DWORD code = 0xFFFFFFFF;
    if (window_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    if (!process_.WaitExit(15000, &code)) ADD_FAILURE() << "the panel did not end after WM_CLOSE";
    process_.Terminate();
    return code;
}

std::string UnixPath(const std::wstring& windowsPath) {
    using Fn = char*(CDECL*)(const wchar_t*);
    // Looked up once. Only Wine's kernel32 exports this function, so on Windows the result is
    // empty, which callers take as "no Unix path".
    static const auto convert = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    // The string is allocated on the process heap and belongs to the caller, hence the HeapFree
    // after the copy.
    char* p = convert(windowsPath.c_str());
    if (!p) return {};
    std::string r(p);
    ::HeapFree(::GetProcessHeap(), 0, p);
    return r;
}

// Names the functions that Wine's relay trace is limited to. The setting lives in the user's
// registry, so it reaches other processes, and it lasts until the destructor deletes it.
RelayOnly::RelayOnly(const wchar_t* functions) {
    // The size of a REG_SZ value is in bytes and includes the terminator.
    ok_ = ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", L"RelayInclude", REG_SZ, functions,
                            static_cast<DWORD>((wcslen(functions) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

RelayOnly::~RelayOnly() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", L"RelayInclude"); }

// True means that the shell was started, and says nothing of how the script ends; RunUnix and
// UnixSteps add that.
bool StartUnix(const std::string& script) {
    // The script goes to sh as one quoted argument, by the usual rules of the Windows
    // command line: a quote is escaped, and so are the backslashes just before one.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, script.data(), static_cast<int>(script.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, script.data(), static_cast<int>(script.size()), wide.data(), n);
    std::wstring arg;
    size_t slashes = 0;
    for (wchar_t c : wide) {
        if (c == L'\\') {
            ++slashes;
        } else {
            // The pending backslashes are already in arg; as many again and one for the quote are
            // added. The text a\"b becomes a\\\"b, which is read back as one backslash and a
            // quote. Backslashes not followed by a quote stay single, as the rules read those
            // literally.
            if (c == L'"') arg.append(slashes + 1, L'\\');
            slashes = 0;
        }
        arg += c;
    }
    arg.append(slashes, L'\\');  // before the closing quote
    // Wine maps drive Z: to the root of the Unix file system, so this is /bin/sh.
    std::wstring cmd = L"Z:\\bin\\sh -c \"" + arg + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    if (pi.hThread) ::CloseHandle(pi.hThread);
    return true;
}

// Returns the exit code of the script's last command, or -1 with a gtest failure if the script
// could not be started or did not finish in time. A script that calls exit itself would end the
// shell before the marker is written and so run into the timeout.
int RunUnix(const std::string& script, DWORD timeoutMs) {
    // Wine starts Unix programs but hands back no process handle to wait on, so the
    // command leaves its exit code in a file when it is done.
    TempDir dir;
    const std::wstring marker = dir / L"unix.done";
    const std::string unixMarker = UnixPath(marker);
    if (unixMarker.empty()) {
        ADD_FAILURE() << "no Unix path for " << std::string(marker.begin(), marker.end());
        return -1;
    }
    // The code goes to a .tmp name first and is then renamed, so the marker never shows up half
    // written. The semicolons make a failing script report its code too.
    const std::string wrapped = script + "; echo $? > '" + unixMarker + ".tmp'; mv '" + unixMarker + ".tmp' '" +
                                unixMarker + "'";
    if (!StartUnix(wrapped)) {
        ADD_FAILURE() << "cannot start the shell for: " << script;
        return -1;
    }
    if (!WaitFor([&] { return ::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs)) {
        ADD_FAILURE() << "did not finish: " << script;
        return -1;
    }
    return atoi(ReadBytes(marker).c_str());
}

// One shell stays alive for all steps, so a step costs a file and a short poll instead of the
// start of a new shell.
UnixSteps::UnixSteps(const std::vector<std::string>& commands) {
    const std::string d = UnixPath(dir_.Path());
    if (d.empty() || commands.empty()) return;
    // Waits for go<i> (polling, as a shell can), runs the step, leaves its exit code in
    // done<i>. Gone folder, "end" or a minute of nothing: the shell ends.
    std::string script = "exec >/dev/null 2>&1; d=" + ShellQuote(d) + "; i=0; while :; do n=0; " +
                         "while [ ! -e \"$d/go$i\" ]; do { [ -e \"$d/end\" ] || [ ! -d \"$d\" ] || [ $n -gt 6000 ]; } " +
                         "&& exit 0; n=$((n+1)); sleep 0.01; done; case $((i % " + std::to_string(commands.size()) +
                         ")) in ";
    // The step number modulo the count picks the branch, so the commands repeat in order: with
    // three commands, the fourth call of Next runs the first one again.
    for (size_t k = 0; k < commands.size(); ++k) script += std::to_string(k) + ") " + commands[k] + ";; ";
    // As in RunUnix, the code is written under another name and renamed, so Next never reads an
    // empty done file.
    script += "esac; echo $? > \"$d/t$i\"; mv \"$d/t$i\" \"$d/done$i\"; i=$((i+1)); done";
    ok_ = StartUnix(script);
}

// Lets the waiting shell leave at its next poll; if the folder is removed before it sees the file,
// the missing folder ends it as well.
UnixSteps::~UnixSteps() {
    if (ok_) WriteBytes(dir_ / L"end", "");
}

// Runs the next command in turn and tells whether it exited with 0; a timeout also gives false.
// step_ moves on in either case and stays in line with the shell's own i, which takes the go files
// strictly in order.
bool UnixSteps::Next(DWORD timeoutMs) {
    if (!ok_) return false;
    const std::wstring n = std::to_wstring(step_++);
    const std::wstring done = dir_ / (L"done" + n);
    WriteBytes(dir_ / (L"go" + n), "");
    if (!WaitFor([&] { return FileExists(done); }, timeoutMs)) return false;
    const bool passed = atoi(ReadBytes(done).c_str()) == 0;
    ::DeleteFileW((dir_ / (L"go" + n)).c_str());
    ::DeleteFileW(done.c_str());
    return passed;
}

int Xdotool(const std::string& args) { return RunUnix("xdotool " + args); }

// Compares the X window that has the input focus with the one behind this window; the exit code of
// the shell's test carries the answer. A window without the property gives false.
bool XFocusOn(HWND topLevel) {
    // Wine keeps the X window of each top-level window in this property.
    const auto x = reinterpret_cast<uintptr_t>(::GetPropW(topLevel, L"__wine_x11_whole_window"));
    return x != 0 && RunUnix("[ \"$(xdotool getwindowfocus)\" = " + std::to_string(x) + " ]") == 0;
}

// name is the key as X knows it and vk the same key as Windows knows it. xdotool returns once the
// event is sent, so the wait holds until the key state has caught up; the top bit of
// GetAsyncKeyState means down.
bool XKey(const std::string& name, int vk, bool down) {
    if (Xdotool(std::string(down ? "keydown " : "keyup ") + name) != 0) return false;
    return WaitFor([&] { return ((::GetAsyncKeyState(vk) & 0x8000) != 0) == down; });
}

// k counts from 0 and n is the number of entries. The ASSERT macros leave only this function, so a
// caller that must stop has to check for a fatal failure itself.
void ChooseFromPluginMenu(Panel& panel, int k, int n) {
    RECT r;
    ::GetWindowRect(panel.Window(), &r);
    // Moved there from aside: a click without a motion before it may not reach the window.
    const std::string spot = std::to_string(r.left + 187) + " " + std::to_string(r.top + 32);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 150) + " " + std::to_string(r.top + 32) + " mousemove " +
                      spot + " click 1"),
              0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = MenuReady(panel.Proc().Pid())) != nullptr; }));
    RECT m;
    ::GetWindowRect(menu, &m);
    // The middle of entry k among n of equal height. With top 100, height 60, n = 3 and k = 1 this
    // is 100 + 60 * 3 / 6 = 130, halfway through the entry from 120 to 140.
    const int y = m.top + (m.bottom - m.top) * (2 * k + 1) / (2 * n);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(m.left + 20) + " " + std::to_string(y) + " click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
}

// Shares reading, writing and deleting, so a file that another program holds open can still be
// read. A missing file gives the same empty string as an empty one.
std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    char buf[65536];
    DWORD read = 0;
    while (::ReadFile(f, buf, sizeof(buf), &read, nullptr) && read > 0) bytes.append(buf, read);
    ::CloseHandle(f);
    return bytes;
}

// Replaces an existing file. It returns nothing because ASSERT_NE works only in a void function.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(f);
}

// True for folders as well.
bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Empty when the window is already gone, so comparing it with a class name simply fails.
std::wstring ClassOf(HWND w) {
    wchar_t cls[128] = {};
    ::GetClassNameW(w, cls, 128);
    return cls;
}

namespace {
// Unlike in WindowQuery, cls must not be null here.
struct ChildQuery {
    HWND parent;
    const wchar_t* cls;
    bool direct;
    std::vector<HWND> found;
};

BOOL CALLBACK MatchChild(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<ChildQuery*>(lp);
    // EnumChildWindows walks through all descendants, so direct children are picked out by their
    // parent.
    if ((!q->direct || ::GetParent(w) == q->parent) && ClassOf(w) == q->cls) q->found.push_back(w);
    return TRUE;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls, bool direct) {
    ChildQuery q{parent, cls, direct, {}};
    ::EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&q));
    return q.found;
}
}  // namespace

// Lists the pages at any depth, hidden ones included; ShownTabPage picks the visible one.
std::vector<HWND> TabPages(HWND panel) { return ChildrenOfClass(panel, L"TMyPanel", false); }

HWND ShownTabPage(HWND panel) {
    for (HWND page : TabPages(panel))
        if (::IsWindowVisible(page)) return page;
    return nullptr;
}

// The panel has three strips as direct children, and the tab bar is the middle one from top to
// bottom: with tops at 0, 30 and 400 the strip at 30 is taken. Any other number gives null rather
// than a guess.
HWND TabBar(HWND panel) {
    std::vector<std::pair<LONG, HWND>> strips;
    for (HWND w : ChildrenOfClass(panel, L"TPanel", true)) {
        RECT r;
        ::GetWindowRect(w, &r);
        strips.emplace_back(r.top, w);
    }
    if (strips.size() != 3) return nullptr;
    std::sort(strips.begin(), strips.end());
    return strips[1].second;
}

// x96 is an offset from the bar's left edge at 96 dpi and is scaled to the dpi in use; the result
// is in screen coordinates, halfway down the bar.
POINT TabBarPoint(HWND panel, int x96) {
    HWND bar = TabBar(panel);
    RECT r{};
    if (bar) ::GetWindowRect(bar, &r);
    return POINT{r.left + AtDpi(x96, StartDpi()), (r.top + r.bottom) / 2};
}

std::vector<ButtonView> Buttons(HWND page) {
    std::vector<ButtonView> out;
    for (HWND b : ChildrenOfClass(page, L"TMySpeedButton", true)) {
        RECT r;
        ::GetWindowRect(b, &r);
        ::MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&r), 2);
        out.push_back({b, WindowText(b), static_cast<int>(::GetWindowLongPtrW(b, GWLP_ID)), r});
    }
    // Enumeration follows the stacking order, which says nothing of the layout, so the buttons are
    // put in reading order. Those at (left 40, top 5), (10, 5) and (0, 30) come out as (10, 5),
    // (40, 5), (0, 30).
    std::sort(out.begin(), out.end(), [](const ButtonView& a, const ButtonView& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });
    return out;
}

// The same sequence Windows delivers for a real double click, where the second press arrives as
// WM_LBUTTONDBLCLK. The position is in client coordinates, and the real pointer does not move.
void PostDoubleClick(HWND window, int x, int y) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Searches at any depth and leaves the choice to the caller's test on the text; the first match
// wins.
HWND FindChild(HWND parent, const wchar_t* className, const std::function<bool(const std::wstring&)>& text) {
    for (HWND w : ChildrenOfClass(parent, className, false))
        if (text(WindowText(w))) return w;
    return nullptr;
}

std::wstring MessageBoxText(HWND box);

// Only once it is shown with its text: the box exists a moment before it is filled in.
HWND FindMessageBox(DWORD pid) {
    // #32770 is the system's class for dialogs in general, and only the first such window of the
    // process is looked at.
    HWND box = FindProcessWindow(pid, L"#32770");
    return (box && ::IsWindowVisible(box) && !MessageBoxText(box).empty()) ? box : nullptr;
}

std::wstring MessageBoxText(HWND box) {
    // The text control's id differs between Windows and Wine: take the static with text.
    for (HWND s : ChildrenOfClass(box, L"Static", true)) {
        const std::wstring t = WindowText(s);
        if (!t.empty()) return t;
    }
    return {};
}

// Posts what a press of OK would send and returns at once, so the box may still be there for a
// moment.
void CloseMessageBox(HWND box) { ::PostMessageW(box, WM_COMMAND, IDOK, 0); }

// GetWindowTextW does not fetch the text of a control in another process, so WM_GETTEXT is sent;
// the system carries the buffer across. A hung program or a wait over 5 seconds gives an empty
// string, and longer text is cut at 4095 characters.
std::wstring EditText(HWND control) {
    wchar_t buf[4096] = {};
    DWORD_PTR n = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &n))
        return {};
    return std::wstring(buf, std::min<size_t>(n, 4095));
}

// #32768 is the system's class for popup menus.
HWND VisibleMenu(DWORD pid) {
    for (HWND w : ProcessWindows(pid, L"#32768"))
        if (::IsWindowVisible(w)) return w;
    return nullptr;
}

// A menu window can be visible before its thread takes menu input. The thread's menu flags are
// checked too, so a click that follows is not lost.
HWND MenuReady(DWORD pid) {
    const HWND menu = VisibleMenu(pid);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!menu || !::GetGUIThreadInfo(::GetWindowThreadProcessId(menu, nullptr), &info)) return nullptr;
    return info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE) ? menu : nullptr;
}


namespace {
// The entries of a menu picture taken at r.
std::vector<MenuRow> RowsOfPicture(const RECT& r, std::vector<uint32_t> px) {
    std::vector<MenuRow> rows;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The top byte of a screen pixel is no part of the colour and would make equal colours differ.
    for (auto& p : px) p &= 0xFFFFFF;
    // Inside the frame, the commonest colour is the menu's background.
    const RECT inner{4, 4, w - 4, h - 4};
    std::vector<std::pair<uint32_t, int>> counts;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x) {
            const uint32_t c = px[y * w + x];
            auto it = std::find_if(counts.begin(), counts.end(), [c](const auto& e) { return e.first == c; });
            if (it == counts.end())
                counts.emplace_back(c, 1);
            else
                ++it->second;
        }
    // MenuRows lets through only pictures of at least 20 x 10, which leaves 12 x 2 pixels inside
    // the frame, so counts is never empty here.
    const uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50; };
    // A band of rows with something drawn on them (gaps of up to two rows, as between an
    // accent and its letter, do not end it) is an entry when it is taller than a
    // separator's etched line; black ink in it means it is enabled.
    int start = -1, last = -1;
    bool anyDark = false;
    // Goes one row past the inner area, where no pixel is read, to close a band that reaches down
    // to the last row.
    for (int y = inner.top; y <= inner.bottom; ++y) {
        bool ink = false, rowDark = false;
        if (y < inner.bottom)
            for (int x = inner.left; x < inner.right; ++x) {
                const uint32_t c = px[y * w + x];
                if (c != background) ink = true;
                if (dark(c)) rowDark = true;
            }
        if (ink) {
            if (start < 0) start = y, anyDark = false;
            anyDark = anyDark || rowDark;
            last = y;
        } else if (start >= 0 && (y - last > 2 || y == inner.bottom)) {
            // For ink on rows 10 to 18 the band closes at row 21, is 9 rows high and gives an
            // entry at r.top + 14. A separator of two rows is dropped here.
            if (last + 1 - start >= 4) rows.push_back({r.top + (start + last) / 2, !anyDark});
            start = -1;
        }
    }
    return rows;
}
}  // namespace

// entries is the number to wait for, and 0 accepts any number above none. When the time runs out,
// the last reading is returned, which may be empty or of another size, so callers check the count.
std::vector<MenuRow> MenuRows(HWND menu, size_t entries) {
    RECT r;
    if (!::GetWindowRect(menu, &r) || r.right - r.left < 20 || r.bottom - r.top < 10) return {};
    // Read once the menu is drawn: entries on it, and the same picture twice running.
    std::vector<uint32_t> px, previous;
    std::vector<MenuRow> rows;
    WaitFor([&] {
        previous.swap(px);
        px = CaptureScreen(r);
        // The first round compares with an empty picture, so at least two captures are needed
        // before a reading counts.
        if (px != previous) return false;
        rows = RowsOfPicture(r, px);
        return entries ? rows.size() == entries : !rows.empty();
    });
    return rows;
}

namespace {
std::string Pos(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
}  // namespace

// Returns null when no menu comes up; rows is then left as it was. EXPECT_EQ is used because
// ASSERT_EQ cannot stand in a function that returns a value.
HWND OpenMenuAt(DWORD pid, POINT at, int button, std::vector<MenuRow>& rows) {
    // Moved there from aside: a click without a motion before it may not reach the window.
    EXPECT_EQ(Xdotool("mousemove " + Pos(at.x - 4, at.y) + " mousemove " + Pos(at.x, at.y) + " click " +
                      std::to_string(button)),
              0);
    HWND menu = nullptr;
    if (!WaitFor([&] { return (menu = MenuReady(pid)) != nullptr; })) return nullptr;
    // An entry under the pointer is drawn highlighted, and the highlight would be taken for ink,
    // so the pointer is moved off before the picture is read.
    EXPECT_EQ(Xdotool("mousemove 1000 700"), 0);
    rows = MenuRows(menu);
    return menu;
}

// row.y is already a screen coordinate, so only the horizontal position comes from the menu's
// window. The pointer is parked again afterwards, for the next menu picture.
void ChooseMenuRow(DWORD pid, HWND menu, const MenuRow& row) {
    RECT m;
    ::GetWindowRect(menu, &m);
    ASSERT_EQ(Xdotool("mousemove " + Pos(m.left + 30, row.y) + " click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(pid) == nullptr; }));
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
}

ClickCounts ReadClickCounts(HWND target) {
    ClickCounts c;
    // The target shows its counters in its window text. swscanf stops at the first part that does
    // not match, and the fields after it keep their initial values.
    swscanf(WindowText(target).c_str(), L"clicks L=%d M=%d R=%d V=%d U=%d", &c.left, &c.middle, &c.right, &c.moves,
            &c.middleUp);
    return c;
}

RECT WindowRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

// For failure messages: left 10, top 20, right 110, bottom 70 reads "(10, 20) 100 x 50".
std::string ShowRect(const RECT& r) {
    std::ostringstream o;
    o << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x " << r.bottom - r.top;
    return o.str();
}

// The window's rectangle in client coordinates of the reference window.
RECT RectIn(HWND window, HWND reference) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Builds the record a file drop carries, the header and then the paths, inside the target's
// process, because the message holds just an address that must be valid there. pid must therefore
// be the process that owns the target window.
bool DropFiles(HWND target, DWORD pid, const std::vector<std::wstring>& files, void** record) {
    struct DropHeader {  // DROPFILES
        DWORD pFiles;
        POINT pt;
        BOOL fNC;
        BOOL fWide;
    };
    std::vector<BYTE> buf(sizeof(DropHeader));
    for (const auto& f : files) {
        const BYTE* p = reinterpret_cast<const BYTE*>(f.c_str());
        // The extra character copies each path's terminator; the list as a whole ends with one
        // more below. Paths of 1 and 2 characters take (2 + 3 + 1) * 2 = 12 bytes.
        buf.insert(buf.end(), p, p + (f.size() + 1) * sizeof(wchar_t));
    }
    buf.insert(buf.end(), sizeof(wchar_t), 0);
    auto* h = reinterpret_cast<DropHeader*>(buf.data());
    h->pFiles = sizeof(DropHeader);
    // With fNC FALSE the point is in the target's client area.
    h->pt = POINT{10, 10};
    h->fNC = FALSE;
    h->fWide = TRUE;
    RemoteBuffer remote(pid, buf.data(), buf.size());
    if (!remote) return false;
    // The target reads the record after this function has returned, so ownership is taken from the
    // buffer, whose destructor would free it. The caller gets the address through record, for
    // FreeDropRecord.
    void* kept = remote.Keep();
    if (record) *record = kept;
    return ::PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(kept), 0) != FALSE;
}

void FreeDropRecord(DWORD pid, void* record) { RemoteBuffer::Free(pid, record); }

// Ends up with either a fully written block or none: if the copy fails, the memory is given back
// at once.
RemoteBuffer::RemoteBuffer(DWORD pid, const void* bytes, size_t size)
    : process_(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)) {
    if (!process_) return;
    remote_ = ::VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote_ && !Write(bytes, size)) {
        ::VirtualFreeEx(process_.get(), remote_, 0, MEM_RELEASE);
        remote_ = nullptr;
    }
}

RemoteBuffer::~RemoteBuffer() {
    if (remote_) ::VirtualFreeEx(process_.get(), remote_, 0, MEM_RELEASE);
}

// The size must stay within the one given to the constructor, as it is not kept to check against.
bool RemoteBuffer::Write(const void* from, size_t size) const {
    return remote_ && ::WriteProcessMemory(process_.get(), remote_, from, size, nullptr);
}

bool RemoteBuffer::Read(void* to, size_t size) const {
    return remote_ && ::ReadProcessMemory(process_.get(), remote_, to, size, nullptr);
}

// After this the destructor frees nothing; the memory lasts until Free is called or the process
// ends.
void* RemoteBuffer::Keep() {
    void* kept = remote_;
    remote_ = nullptr;
    return kept;
}

// Opens the process anew, because the buffer object and its handle may be long gone. If the
// process has ended, the open fails and there is nothing left to free.
void RemoteBuffer::Free(DWORD pid, void* remote) {
    qb::ui::UniqueHandle process(::OpenProcess(PROCESS_VM_OPERATION, FALSE, pid));
    if (process && remote) ::VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
}

// Repeats the motion until the caller's counter shows that the window has noticed it, since one
// sent too early may reach no window.
bool MovePointerInto(int x, int y, const std::function<int()>& moveCount, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    const int before = moveCount();
    for (int step = 0; ::GetTickCount64() < deadline; ++step) {
        // Switches between x and x + 1, because moving the pointer to where it already stands
        // produces no motion event.
        const std::string to = std::to_string(x + step % 2) + " " + std::to_string(y);
        if (Xdotool("mousemove " + to) != 0) return false;
        if (WaitFor([&] { return moveCount() > before; }, 200)) {
            // Come to rest on the point itself.
            return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)) == 0;
        }
    }
    return false;
}

namespace {

// The usual CRC-32 as PNG uses it. The inversion on entry and exit lets a result be passed back in
// as crc to continue over more data.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and 0 otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBE32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data. type must
// have four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
    PutBE32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBE32(png, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

// An RGB PNG with stored (uncompressed) deflate blocks: no library needed to write it.
std::string EncodePng(int width, int height, const std::vector<uint32_t>& bgra) {
    // bgra must hold width * height pixels, top row first. The top byte of each is dropped and the
    // rest is written in the order red, green, blue.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = bgra[static_cast<size_t>(y) * width + x];
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
        }
    }
    std::string z = "\x78\x01";
    // Adler-32 over the bytes before they are cut into blocks, as the zlib format asks for at its
    // end.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so it holds at most 65535 bytes: 70000 bytes make one
    // block of 65535 and a last one of 4465. The test for at == 0 writes one final block even when
    // there is no data.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first and is followed by its complement; the other numbers in a
        // PNG are high byte first.
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
        if (last) break;
    }
    PutBE32(z, (b << 16) | a);
    std::string header;
    PutBE32(header, static_cast<uint32_t>(width));
    PutBE32(header, static_cast<uint32_t>(height));
    // The explicit length is needed because the string holds zero bytes.
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}


BITMAPINFO TopDownDib(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order EncodePng and RowsOfPicture
    // expect. Rows of 32-bit pixels have no padding, so y * width + x finds a pixel.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// CAPTUREBLT takes layered windows along. GDI may batch its drawing, so GdiFlush has to come
// before the pixels are read directly.
std::vector<uint32_t> CaptureScreen(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO bi = TopDownDib(w, h);
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    // Copied while the bitmap exists, because DeleteObject takes the memory behind bits with it.
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Returns the same pixels that went into the file, so a test can check them without reading it
// back. An empty result means an empty area or a file that was not written.
std::vector<uint32_t> SaveScreenPng(const RECT& area, const std::wstring& path) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return {};
    // Painting and its way to the screen take their time: wait until the picture has
    // held still for a while (a busy program paints late, not partly).
    std::vector<uint32_t> pixels = CaptureScreen(area), previous;
    ULONGLONG stillSince = ::GetTickCount64();
    // Each change restarts the 300 ms of stillness. A picture that keeps changing is saved as it
    // stands when the limit is reached.
    WaitFor([&] {
        previous.swap(pixels);
        pixels = CaptureScreen(area);
        if (pixels != previous) stillSince = ::GetTickCount64();
        return ::GetTickCount64() - stillSince >= 300;
    }, 5000);
    WriteBytes(path, EncodePng(w, h, pixels));
    return FileExists(path) ? pixels : std::vector<uint32_t>{};
}

std::string WorkTabSettings(const std::vector<std::string>& names) {
    // The literals are split after \x04 because a hex escape takes in every hex digit that
    // follows, and the A of Application is one.
    std::string s = "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n"
                    "145\r\n0\r\n7\r\nFALSE\r\nTRUE\r\n\x04" "Program List\r\n\x04" "Items List\r\n\x02\r\nWork\r\n";
    // Each name adds eight lines, one of them empty. The format goes by the order of lines, so
    // none may be left out.
    for (const auto& n : names)
        s += "C:\\Tools\\" + n + ".exe\r\n0\r\n" + n + "\r\nC:\\Tools\\" + n + ".exe\r\n0\r\nC:\\Tools\r\n\r\n1\r\n";
    return s;
}

// The texts come in the reading order that Buttons sets up, so a test can compare them with a
// plain list.
std::vector<std::wstring> ShownHints(HWND panel) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(ShownTabPage(panel))) out.push_back(b.hint);
    return out;
}

}  // namespace qbt
