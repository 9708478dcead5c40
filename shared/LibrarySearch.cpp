/*
 * Narrows where the process looks for DLLs. RestrictLibrarySearch sets process-wide rules and
 * LoadLibraryBeside loads one library by full path, choosing its flags by whether those rules took
 * effect. g_restricted carries that outcome between them, so the restriction has to run before the
 * first load.
 */
#include "LibrarySearch.h"

#include <type_traits>

#include "DynProc.h"

namespace qb {

namespace {

bool g_restricted = false;

}  // namespace

void RestrictLibrarySearch() {
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    // Typed as the system declares them; bound by name for systems that lack them.
    static_assert(std::is_same_v<SetDllDirectoryFn, decltype(&::SetDllDirectoryW)>);
    static_assert(std::is_same_v<SetDefaultDllDirectoriesFn, decltype(&::SetDefaultDllDirectories)>);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (const auto setDirectory = BindProc<SetDllDirectoryFn>(kernel, "SetDllDirectoryW")) setDirectory(L"");
    if (const auto setDefault = BindProc<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories"))
        g_restricted = setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR) != FALSE;
}

HMODULE LoadLibraryBeside(const std::wstring& fullPath) {
    // The LOAD_LIBRARY_SEARCH flags work only where SetDefaultDllDirectories exists. Elsewhere the
    // altered search path also starts in the library's own folder.
    if (g_restricted)
        return ::LoadLibraryExW(fullPath.c_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    return ::LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace qb
