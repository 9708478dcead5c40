// Run-time binding of optional system functions, checked against the declared type,
// so the import table holds only what every supported Windows has.
#pragma once
#include <windows.h>

namespace qb {

template <class Fn>
Fn BindProc(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Loads a DLL from the system folder only, never from the current or program folder.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The export of a module by name; a module that is not loaded yet is loaded from the
// system folder and stays loaded.
template <class Fn>
Fn BindProc(const wchar_t* module, const char* name) {
    HMODULE h = ::GetModuleHandleW(module);
    if (!h) h = LoadSystemLibrary(module);
    return BindProc<Fn>(h, name);
}

}  // namespace qb
