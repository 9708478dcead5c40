// Loading optional system libraries from the system folder.
#include "DynProc.h"

#include <string>

namespace qb {

HMODULE LoadSystemLibrary(const wchar_t* name) {
    const UINT size = ::GetSystemDirectoryW(nullptr, 0);
    if (size == 0) return nullptr;
    std::wstring full(size, L'\0');
    const UINT n = ::GetSystemDirectoryW(full.data(), size);
    if (n == 0 || n >= size) return nullptr;
    full.resize(n);
    full += L'\\';
    full += name;
    return ::LoadLibraryW(full.c_str());
}

}  // namespace qb
