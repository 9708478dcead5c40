/*
 * Looks up, writes and deletes registry entries through small helpers that pass Win32 error codes
 * upwards; only WriteAutostart and WriteExplorerEntry turn a code into text for the user. Opened
 * keys are held in UniqueKey, so each early return also closes them. Deleting something absent
 * counts as success throughout, which lets an entry be switched off repeatedly. No state is kept
 * between calls: the registry itself is asked each time.
 */
#include "u_SettingsRegistry.h"

#include <windows.h>

#include <vector>

#include "FileIo.h"
#include "Owned.h"

namespace qb {

namespace {

// Returns an empty UniqueKey on failure and leaves the reason in rc, so callers can test the key
// and still report the error.
UniqueKey OpenKey(HKEY root, const std::wstring& path, REGSAM access, LONG& rc) {
    HKEY k = nullptr;
    rc = ::RegOpenKeyExW(root, path.c_str(), 0, access, &k);
    return UniqueKey(rc == ERROR_SUCCESS ? k : nullptr);
}

// Opens the key if it already exists, leaving its values alone, so writing an entry a second time
// works like the first.
UniqueKey CreateKey(HKEY root, const std::wstring& path, REGSAM access, LONG& rc) {
    HKEY k = nullptr;
    rc = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, access, nullptr, &k, nullptr);
    return UniqueKey(rc == ERROR_SUCCESS ? k : nullptr);
}

// A null name sets the key's default value. The size is in bytes and includes the closing null:
// "abc" is stored as (3 + 1) * 2 = 8 bytes.
LONG SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Asks for neither type nor data, so a value of any kind counts. A key that cannot be opened for
// reading gives false as well.
bool ValueExists(HKEY root, const std::wstring& path, const wchar_t* name) {
    LONG rc;
    UniqueKey k = OpenKey(root, path, KEY_QUERY_VALUE, rc);
    return k && ::RegQueryValueExW(k.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    LONG rc;
    return static_cast<bool>(OpenKey(root, path, KEY_READ, rc));
}

// Success also when there is nothing to delete.
LONG DeleteValueIfPresent(HKEY root, const std::wstring& path, const wchar_t* name) {
    // Checked with read access first: a user who may not write to the machine's key would
    // otherwise be refused even though there is nothing to delete.
    if (!ValueExists(root, path, name)) return ERROR_SUCCESS;
    LONG rc;
    UniqueKey k = OpenKey(root, path, KEY_SET_VALUE, rc);
    if (!k) return rc;
    rc = ::RegDeleteValueW(k.get(), name);
    ::RegFlushKey(k.get());
    // The value may have vanished since the check; that is the wanted result too.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// A key with everything below it; success also when it is not there. Written out
// rather than RegDeleteTree, which older systems lack.
LONG DeleteTree(HKEY root, const std::wstring& path) {
    // RegDeleteKey refuses a key that still has subkeys, so the tree is removed from the leaves
    // upwards by recursion.
    LONG rc;
    {
        // The inner block closes this handle before the key itself is deleted.
        UniqueKey k = OpenKey(root, path, KEY_READ, rc);
        if (!k) return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
        // The names are collected before any deletion, because removing subkeys during the
        // enumeration would shift the indices and skip some.
        std::vector<std::wstring> children;
        // A key name has at most 255 characters, which leaves room for the closing null.
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // Holds the buffer size on entry and the name's length on return, so it has to be set
            // again for each subkey.
            DWORD n = 256;
            if (::RegEnumKeyExW(k.get(), i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            children.emplace_back(name, n);
        }
        for (const auto& child : children)
            if ((rc = DeleteTree(root, path + L"\\" + child)) != ERROR_SUCCESS) return rc;
    }
    rc = ::RegDeleteKeyW(root, path.c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// These two joined by a backslash must spell kShellEntryKey: WriteShellEntry creates the entry by
// these parts, while the lookup and the removal use the whole.
constexpr wchar_t kShellKey[] = L"*\\Shell";
constexpr wchar_t kEntryName[] = L"Quillbank";
const std::wstring kUserShellKey = std::wstring(kUserClassesKey) + kShellKey;
const std::wstring kUserShellEntry = std::wstring(kUserClassesKey) + kShellEntryKey;

// The parent is opened for creating subkeys first, so that a user who may not add keys
// there is refused here rather than finding out half-way.
LONG WriteShellEntry(HKEY root, const std::wstring& shellKey, const std::wstring& command) {
    // The entry's default value is the caption in the menu, and the default value of its Command
    // subkey is the command line to run.
    LONG rc;
    UniqueKey shell = CreateKey(root, shellKey, KEY_CREATE_SUB_KEY, rc);
    if (!shell) return rc;
    UniqueKey entry = CreateKey(shell.get(), kEntryName, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, rc);
    if (!entry) return rc;
    if ((rc = SetString(entry.get(), nullptr, kShellEntryText)) != ERROR_SUCCESS) return rc;
    UniqueKey cmd = CreateKey(entry.get(), L"Command", KEY_SET_VALUE, rc);
    if (!cmd) return rc;
    return SetString(cmd.get(), nullptr, command);
}

}  // namespace

std::wstring AutostartCommand(const std::wstring& program) { return L"\"" + program + L"\""; }

// The explorer puts the clicked file's path in place of %1; its own quotes keep a path with spaces
// in one argument.
std::wstring ExplorerCommand(const std::wstring& program) { return L"\"" + program + L"\" \"%1\""; }

bool AutostartExists() {
    return ValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValue) || ValueExists(HKEY_CURRENT_USER, kRunKey, kRunValue);
}

bool ExplorerEntryExists() {
    return KeyExists(HKEY_CLASSES_ROOT, kShellEntryKey) || KeyExists(HKEY_CURRENT_USER, kUserShellEntry);
}

bool WriteAutostart(bool on, const std::wstring& program, std::wstring& error) {
    LONG rc;
    if (on) {
        // The machine's Run key is opened, never created: it is the system's own.
        if (UniqueKey k = OpenKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_SET_VALUE, rc)) {
            rc = SetString(k.get(), kRunValue, AutostartCommand(program));
            ::RegFlushKey(k.get());
            // One entry is enough: a per-user copy would start the program twice.
            if (rc == ERROR_SUCCESS) {
                // The result is not looked at: the machine's value is already written, and that
                // decides the outcome.
                DeleteValueIfPresent(HKEY_CURRENT_USER, kRunKey, kRunValue);
                return true;
            }
        }
        if (UniqueKey k = CreateKey(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE, rc)) {
            rc = SetString(k.get(), kRunValue, AutostartCommand(program));
            ::RegFlushKey(k.get());
            if (rc == ERROR_SUCCESS) return true;
        }
        // By now rc belongs to the per-user attempt, the last one made, so that is the error
        // shown.
        error = SystemMessage(static_cast<DWORD>(rc));
        return false;
    }
    // Stops at the first refusal, so the per-user value may already be gone when the machine's
    // cannot be removed.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if ((rc = DeleteValueIfPresent(root, kRunKey, kRunValue)) != ERROR_SUCCESS) {
            error = SystemMessage(static_cast<DWORD>(rc));
            return false;
        }
    }
    return true;
}

bool WriteExplorerEntry(bool on, const std::wstring& program, std::wstring& error) {
    LONG rc;
    if (on) {
        const std::wstring command = ExplorerCommand(program);
        if ((rc = WriteShellEntry(HKEY_CLASSES_ROOT, kShellKey, command)) == ERROR_SUCCESS) return true;
        if ((rc = WriteShellEntry(HKEY_CURRENT_USER, kUserShellKey, command)) == ERROR_SUCCESS) return true;
        error = SystemMessage(static_cast<DWORD>(rc));
        return false;
    }
    // The per-user entry first: where the classes are merged it hides the machine's.
    if ((rc = DeleteTree(HKEY_CURRENT_USER, kUserShellEntry)) != ERROR_SUCCESS ||
        (rc = DeleteTree(HKEY_CLASSES_ROOT, kShellEntryKey)) != ERROR_SUCCESS) {
        // The || stops at the first failure, so rc is the code of the deletion that failed.
        error = SystemMessage(static_cast<DWORD>(rc));
        return false;
    }
    return true;
}

}  // namespace qb
