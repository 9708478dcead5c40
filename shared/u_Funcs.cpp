/*
 * Finds out which processes run, what their program files are and which one owns a window.
 * GetWindowProgram takes the window's process id, has GetProcessList build a full list by the
 * route suited to the Windows version, and looks the id up there. Both routes get names from
 * GetProcessModuleName, which asks the system first and PSAPI second. Functions that some systems
 * lack are bound by name, so each pointer is tested before use.
 */
#include "u_Funcs.h"

#include <tlhelp32.h>

#include <type_traits>

#include "DynProc.h"
#include "Owned.h"

namespace qb {

namespace {

// Longer than any path Windows takes (32,767 characters).
constexpr DWORD kLongestPath = 65536;

// PSAPI stays loaded once found; a failed load is retried on the next call.
struct Psapi {
    using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
    using GetModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
    EnumProcessesFn EnumProcesses = nullptr;
    GetModuleNameFn GetModuleFileNameEx = nullptr;
    GetModuleNameFn GetModuleBaseName = nullptr;

    // Null means the library could not be loaded. A non-null result may still hold null pointers
    // for exports that were not found, so callers test the one they need.
    static const Psapi* Get() {
        static Psapi p;
        static HMODULE dll = nullptr;
        if (!dll) {
            dll = LoadSystemLibrary(L"psapi.dll");
            if (!dll) return nullptr;
            p.EnumProcesses = BindProc<EnumProcessesFn>(dll, "EnumProcesses");
            p.GetModuleFileNameEx = BindProc<GetModuleNameFn>(dll, "GetModuleFileNameExW");
            p.GetModuleBaseName = BindProc<GetModuleNameFn>(dll, "GetModuleBaseNameW");
        }
        return &p;
    }
};

struct ToolHelp {
    using SnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
    using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);
    static_assert(std::is_same_v<SnapshotFn, decltype(&::CreateToolhelp32Snapshot)>);
    static_assert(std::is_same_v<WalkFn, decltype(&::Process32FirstW)> &&
                  std::is_same_v<WalkFn, decltype(&::Process32NextW)>);
    SnapshotFn CreateSnapshot = nullptr;
    WalkFn First = nullptr;
    WalkFn Next = nullptr;

    // Bound once with no retry: kernel32 is already in every process, so a name not found the
    // first time will not appear later.
    static const ToolHelp& Get() {
        static const ToolHelp t = [] {
            ToolHelp r;
            HMODULE k = ::GetModuleHandleW(L"kernel32.dll");
            r.CreateSnapshot = BindProc<SnapshotFn>(k, "CreateToolhelp32Snapshot");
            r.First = BindProc<WalkFn>(k, "Process32FirstW");
            r.Next = BindProc<WalkFn>(k, "Process32NextW");
            return r;
        }();
        return t;
    }
};

}  // namespace

const WinVersion& SystemVersion() {
    static const WinVersion v = [] {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ::GetVersionExW(&info);
#pragma GCC diagnostic pop
        return WinVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
    }();
    return v;
}

bool IsWinNT4() { return qb::IsWinNT4(SystemVersion()); }
bool IsWinNT5OrLater() { return qb::IsWinNT5OrLater(SystemVersion()); }

// The image name asked of the system itself (Vista and later): unlike psapi and ToolHelp
// it names a 64-bit program for a 32-bit caller, and needs only limited query rights.
static std::wstring ImageName(DWORD pid, bool fullPath) {
    using QueryFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    static_assert(std::is_same_v<QueryFn, decltype(&::QueryFullProcessImageNameW)>);
    // Null on systems without the function. The empty result then sends GetProcessModuleName on to
    // PSAPI.
    static const QueryFn query = BindProc<QueryFn>(::GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW");
    if (!query) return {};
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    std::wstring buffer(kLongestPath, L'\0');
    // Goes in as the buffer's capacity and comes back as the length without the NUL.
    DWORD n = static_cast<DWORD>(buffer.size());
    if (!query(process.get(), 0, buffer.data(), &n) || n == 0) return {};
    buffer.resize(n);
    if (fullPath) return buffer;
    const size_t slash = buffer.find_last_of(L"\\/");
    return slash == std::wstring::npos ? buffer : buffer.substr(slash + 1);
}

// An empty answer from ImageName, whatever the cause, leads to the PSAPI attempt, which needs
// wider access rights to the process.
std::wstring GetProcessModuleName(DWORD pid, bool fullPath) {
    if (std::wstring name = ImageName(pid, fullPath); !name.empty()) return name;
    const Psapi* psapi = Psapi::Get();
    const auto query = psapi ? (fullPath ? psapi->GetModuleFileNameEx : psapi->GetModuleBaseName) : nullptr;
    if (!query) return {};
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) return {};
    // A program deeper than MAX_PATH must still match its entry in ExcludedPrograms: a
    // name that filled the buffer may have been cut, so it is asked again with more room.
    for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD n = query(process.get(), nullptr, buffer.data(), size);
        if (n == 0) return {};
        // At size 260 a length of 258 is accepted, while 259 or 260 may be a cut name and is asked
        // again at 520. Doubling ends at 33,280, the last size within kLongestPath.
        if (n + 1 < size) return std::wstring(buffer.c_str());  // up to the first NUL
    }
    return {};
}

bool GetProcessListByProcessStatus(ProcessList& list, bool fullPath) {
    const Psapi* psapi = Psapi::Get();
    if (!psapi || !psapi->EnumProcesses) return false;
    DWORD ids[kMaxEnumProcesses];
    DWORD bytes = 0;
    if (!psapi->EnumProcesses(ids, sizeof(ids), &bytes)) return false;
    const WinVersion& v = SystemVersion();
    // bytes is the size of what was written, not a count: 40 bytes are 10 ids.
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        const DWORD pid = ids[i];
        // These ids are never opened; ProcessStatusName gets an empty module name for them.
        // Processes left without a name are not listed.
        const bool named = pid == 0 || (pid == 2 && qb::IsWinNT4(v));
        std::wstring name = ProcessStatusName(v, pid, named ? std::wstring() : GetProcessModuleName(pid, fullPath));
        if (!name.empty()) list.push_back({std::move(name), pid});
    }
    return true;
}

bool GetProcessListBySnapshot(ProcessList& list, bool fullPath) {
    const ToolHelp& th = ToolHelp::Get();
    if (!th.CreateSnapshot || !th.First || !th.Next) return false;
    // A failed snapshot is INVALID_HANDLE_VALUE rather than null, so it is converted before the
    // null test below.
    UniqueHandle snapshot(NullIfInvalid(th.CreateSnapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snapshot) return false;
    const WinVersion& v = SystemVersion();
    PROCESSENTRY32W entry{};
    // The walk fails unless the record's size is set before the first call.
    entry.dwSize = sizeof(entry);
    for (BOOL more = th.First(snapshot.get(), &entry); more; more = th.Next(snapshot.get(), &entry)) {
        const DWORD pid = entry.th32ProcessID;
        entry.szExeFile[MAX_PATH - 1] = L'\0';
        // Process 0 and systems before NT 5 get an empty module name, leaving SnapshotName the
        // name from the snapshot entry to work with.
        const std::wstring module =
            (pid != 0 && qb::IsWinNT5OrLater(v)) ? GetProcessModuleName(pid, fullPath) : std::wstring();
        list.push_back({SnapshotName(v, pid, module, entry.szExeFile, fullPath), pid});
    }
    return true;
}

// Both routes append to the list and do not clear it, so the caller should pass an empty one.
bool GetProcessList(ProcessList& list, bool fullPath) {
    return ChooseProcessRoute(SystemVersion()) == ProcessRoute::ProcessStatus
               ? GetProcessListByProcessStatus(list, fullPath)
               : GetProcessListBySnapshot(list, fullPath);
}

std::wstring GetWindowProgram(HWND window) {
    if (!::IsWindow(window)) return {};
    DWORD pid = static_cast<DWORD>(-1);  // stays so when the window has no process: no entry matches
    ::GetWindowThreadProcessId(window, &pid);
    ProcessList list;
    if (!GetProcessList(list, true)) return {};
    return FindProgramByPid(list, pid);
}

// For a window that no longer exists pid stays 0, which OpenProcess refuses, so nothing happens.
void TrimWindowProcess(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (SystemVersion().Platform != kPlatformWin32NT) return;
    UniqueHandle process(::OpenProcess(PROCESS_SET_QUOTA, FALSE, pid));
    // Passing -1 for both sizes asks the system to empty the working set. PROCESS_SET_QUOTA is the
    // right this call needs.
    if (process) ::SetProcessWorkingSetSize(process.get(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace qb
