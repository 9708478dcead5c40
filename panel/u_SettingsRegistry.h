// The settings window's two registry entries: the autostart value and the explorer's
// context-menu entry for every file. Machine-wide where the user may write there,
// per-user otherwise; both places count when reading and both are cleared on removal.
#pragma once
#include <string>

namespace qb {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"" QB_PRODUCT_NAME;  // from the build
constexpr wchar_t kShellEntryKey[] = L"*\\Shell\\Quillbank";      // under HKEY_CLASSES_ROOT
constexpr wchar_t kUserClassesKey[] = L"Software\\Classes\\";       // its per-user root
constexpr wchar_t kShellEntryText[] = L"Добавить в Quillbank";

// The program file, in quotes so that a path with spaces cannot start another program.
std::wstring AutostartCommand(const std::wstring& program);
std::wstring ExplorerCommand(const std::wstring& program);

bool AutostartExists();
bool ExplorerEntryExists();

// Writes (on) or removes (off) the entry. False with the system's error text when
// neither place could be written, or an existing entry could not be removed.
bool WriteAutostart(bool on, const std::wstring& program, std::wstring& error);
bool WriteExplorerEntry(bool on, const std::wstring& program, std::wstring& error);

}  // namespace qb
