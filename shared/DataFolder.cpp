#include "DataFolder.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "FileKind.h"
#include "MyCtrls.h"
#include "data_folder.h"

namespace qb {

namespace {

// Whether a new file can be made in the folder: what a save needs (it writes a new
// file beside the old one and then puts it in place). The folder's read-only attribute
// says nothing about that, so the folder is asked by trying.
bool CanWriteIn(const std::wstring& folder) {
    const std::wstring probe = folder + L"qbwrite-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                               std::to_wstring(::GetTickCount()) + L".tmp";
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
    ::CloseHandle(h);
    return true;
}

std::wstring AppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

std::vector<std::wstring> PresentIn(const std::wstring& folder) {
    std::vector<std::wstring> present;
    for (const auto& name : DataFileNames())
        if (PathExists(folder + name)) present.push_back(name);
    return present;
}

std::wstring FindDataDir() {
    const std::wstring program = ExeDir();
    const DataFolderChoice choice = ChooseDataFolder(program, CanWriteIn(program), AppDataFolder());
    if (!choice.userFolder) return choice.folder;
    if (!::CreateDirectoryW(choice.folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return program;  // nowhere better: the saves beside the program report their failure
    // Copy, never move: the files beside the program stay as they were. A copy that
    // fails leaves that file to be read from nowhere, so the program's folder is kept.
    for (const auto& name : FilesToCarry(PresentIn(program), PresentIn(choice.folder)))
        if (!::CopyFileW((program + name).c_str(), (choice.folder + name).c_str(), TRUE) &&
            ::GetLastError() != ERROR_FILE_EXISTS)
            return program;
    return choice.folder;
}

}  // namespace

const std::wstring& DataDir() {
    static const std::wstring folder = FindDataDir();
    return folder;
}

}  // namespace qb
