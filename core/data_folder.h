// Where the data files live: beside the program while its folder can be written (a
// portable copy, a per-user install), in the user's application-data folder when it
// cannot (an install for all users, run by a standard user).
#pragma once
#include <string>
#include <vector>

namespace qb {

inline constexpr const wchar_t* kDataFolderName = L"" QB_PRODUCT_NAME;  // from the build

// The data files the panel and its alarm plug-in keep; the ones carried over to the
// user's folder.
std::vector<std::wstring> DataFileNames();

// Folder names end with a backslash.
struct DataFolderChoice {
    std::wstring folder;
    bool userFolder = false;  // not beside the program: create it, carry the files over
};

// `appData` is the user's application-data folder, empty when the system gave none.
// Without one, the data stays beside the program (and a save there is reported).
DataFolderChoice ChooseDataFolder(const std::wstring& programFolder, bool programFolderWritable,
                                  const std::wstring& appData);

// The files to copy from beside the program into the user's folder: those found beside
// the program that the user's folder does not have yet. Whatever the user's folder has
// is newer and is never replaced.
std::vector<std::wstring> FilesToCarry(const std::vector<std::wstring>& besideProgram,
                                       const std::vector<std::wstring>& inUserFolder);

}  // namespace qb
