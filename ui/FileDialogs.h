// The common open-file dialog and the shell's folder browser.
#pragma once
#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>

namespace qb::ui {

class TOpenDialog {
public:
    // Pairs of caption and patterns separated by '|': "Программы|*.exe;*.com|Все|*.*".
    std::wstring Filter;
    // The name the dialog starts with; after a successful Execute, the chosen file.
    std::wstring FileName;
    // Only a file and folder that exist are accepted.
    bool MustExist = false;
    bool Execute(HWND owner);
};

// The file-system path of a shell item, however long; nothing when it has none.
std::optional<std::wstring> PathOfItem(const ITEMIDLIST* item);

// The folder browser: caption, new dialog style, no button for a new folder, rooted at
// the desktop, starting at initial when that is an existing folder. Nothing when cancelled.
std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& caption, const std::wstring& initial = {});

}  // namespace qb::ui
