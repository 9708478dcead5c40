/*
 * Chooses how processes are listed by Windows version, turns what each route reports into a
 * program name, and finds names by process id.
 */
#include "process_names.h"

namespace qb {

ProcessRoute ChooseProcessRoute(const WinVersion& v) {
    return (IsWinNT3(v) || IsWinNT4(v)) ? ProcessRoute::ProcessStatus : ProcessRoute::Snapshot;
}

std::wstring ProcessStatusName(const WinVersion& v, uint32_t pid, const std::wstring& moduleName) {
    if (pid == 0) return L"System Idle Process";
    // NT 3.x does not get this fixed name: id 2 there falls through to its module name.
    if (pid == 2 && IsWinNT4(v)) return L"System Process";
    return moduleName;
}

std::wstring SnapshotName(const WinVersion& v, uint32_t pid, const std::wstring& moduleName,
                          const std::wstring& exeName, bool fullPath) {
    if (pid == 0) return L"System Idle Process";
    if (IsWinNT5OrLater(v)) return moduleName.empty() ? exeName : moduleName;
    return fullPath ? exeName : FileNamePart(exeName);
}

std::wstring FindProgramByPid(const ProcessList& list, uint32_t pid) {
    for (const auto& e : list)
        if (e.Pid == pid) return e.Name;
    return {};
}

std::wstring FileNamePart(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    // For "C:\a\b.exe" the last slash is at 4, so the text from 5 is "b.exe"; a trailing slash
    // gives an empty name.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace qb
