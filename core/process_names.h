// Naming the program that owns a process: the rules that pick a name from what the
// system could tell, and the lookup by process id. The enumeration itself is Win32.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win_version.h"

namespace qb {

struct ProcessEntry {
    std::wstring Name;
    uint32_t Pid = 0;
};
using ProcessList = std::vector<ProcessEntry>;

enum class ProcessRoute {
    ProcessStatus,  // EnumProcesses: Windows NT 3.x and 4.0
    Snapshot        // ToolHelp: Windows 95, 98, Me, 2000 and later
};

ProcessRoute ChooseProcessRoute(const WinVersion& v);

// Most ids EnumProcesses can return on the process-status route.
constexpr size_t kMaxEnumProcesses = 1025;

// Process-status route. moduleName is what the process's main module reported
// (empty when it could not be opened). An empty result means: leave the entry out.
std::wstring ProcessStatusName(const WinVersion& v, uint32_t pid, const std::wstring& moduleName);

// Snapshot route. exeName is the snapshot's executable name (a full path on 95/98/Me).
// The entry is added whatever the result, also when empty.
std::wstring SnapshotName(const WinVersion& v, uint32_t pid, const std::wstring& moduleName,
                          const std::wstring& exeName, bool fullPath);

// Name of the first entry carrying pid, or empty.
std::wstring FindProgramByPid(const ProcessList& list, uint32_t pid);

// The file-name part of a path (after the last '\' or '/').
std::wstring FileNamePart(const std::wstring& path);

}  // namespace qb
