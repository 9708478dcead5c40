/*
 * Reads and writes whole files and sets damaged ones aside. Reading and writing return false with
 * a text built by SystemMessage, while KeepBackup returns a text to append. Writing goes through a
 * ".tmp" file that takes the target's name only once it is complete.
 */
#include "FileIo.h"

#include "Handles.h"

namespace qb {

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A code the system has no text for, or a failed lookup, gives "Error " and the number.
    std::wstring s = text ? text : (L"Error " + std::to_wstring(error));
    if (text) ::LocalFree(text);
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
    return s;
}

bool ReadAll(const std::wstring& path, std::string& bytes, std::wstring& error) {
    ui::UniqueHandle f(ui::NullIfInvalid(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!f) {
        error = SystemMessage(::GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    // Exactly 256 MB still passes; the limit also keeps the size within the DWORD that ReadFile
    // takes.
    if (!::GetFileSizeEx(f.get(), &size) || size.QuadPart > (256LL << 20)) {
        error = SystemMessage(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read and succeeds with empty bytes.
    if (!bytes.empty() && (!::ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        error = SystemMessage(::GetLastError());
        return false;
    }
    return true;
}

std::wstring KeepBackup(const std::wstring& path) {
    const std::wstring backup = path + L".bak";
    // FALSE lets the copy overwrite an older backup.
    if (!::CopyFileW(path.c_str(), backup.c_str(), FALSE) &&
        !::MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING))
        return {};
    // Only the name is shown: "C:\data\a.txt" gives "a.txt.bak". Without a backslash npos + 1
    // wraps to 0 and the whole string stays.
    return L"\r\n\r\nПоврежденный файл сохранен под именем " + backup.substr(backup.find_last_of(L'\\') + 1) + L".";
}

bool WriteReplacing(const std::wstring& path, const std::string& bytes, std::wstring& error) {
    // The user must learn which file is left as it was, and why.
    auto fail = [&](DWORD code) {
        error = L"Не могу сохранить файл " + path + L"\r\n" + SystemMessage(code);
        return false;
    };
    const std::wstring temp = path + L".tmp";
    {
        ui::UniqueHandle f(ui::NullIfInvalid(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!f) return fail(::GetLastError());
        DWORD written = 0;
        if (!::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !::FlushFileBuffers(f.get())) {
            // The code is taken first, because closing and deleting may change the last error. The
            // handle must be closed before the delete, as it was opened without sharing.
            const DWORD code = ::GetLastError();
            f.reset();
            ::DeleteFileW(temp.c_str());
            return fail(code);
        }
    }
    // The block above has closed the temporary file by now; its open handle would make the move
    // fail.
    if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return fail(code);
    }
    return true;
}

}  // namespace qb
