// What a path names on the disk, from its attributes: a file, a folder, or nothing.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// The path names something (file or folder) that can be seen.
bool PathExists(const std::wstring& path);
// A file, not a folder.
bool IsFile(const std::wstring& path);
bool IsFolder(const std::wstring& path);

}  // namespace qb
