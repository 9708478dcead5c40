// Where the program's libraries come from: the system folder and the program's own
// folder, never the current folder or the folders on PATH, where anyone may plant one.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// Once, first thing at program start. Windows without the restricting call (before
// Windows 7 with its update KB2533623) keep at least the current folder out.
void RestrictLibrarySearch();

// A library by its full path; what it needs in turn comes from its own folder, then
// the system and program folders.
HMODULE LoadLibraryBeside(const std::wstring& fullPath);

}  // namespace qb
