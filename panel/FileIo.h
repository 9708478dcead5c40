// Whole-file reading and replacing writes for the panel's data files.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

std::wstring SystemMessage(DWORD error);

// Reads the whole file; false with the system's error text when it cannot.
bool ReadAll(const std::wstring& path, std::string& bytes, std::wstring& error);

// Writes beside the file and replaces it only when the new one is complete, so a crash
// or power loss mid-write leaves the previous file intact. A failure's text names the file.
bool WriteReplacing(const std::wstring& path, const std::string& bytes, std::wstring& error);

// Puts a data file that could not be used as it was read out of the way of the exit's
// save, as "<file>.bak": copied, or moved when it cannot even be read. The text to add to
// the error message, empty when neither worked.
std::wstring KeepBackup(const std::wstring& path);

}  // namespace qb
