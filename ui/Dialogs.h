// Message boxes with the program's title.
#pragma once
#include <windows.h>

#include <string>

namespace qb::ui {

constexpr const wchar_t* kAppTitle = L"Quillbank 2 beta";

void ShowError(HWND owner, const std::wstring& text);
bool AskYesNo(HWND owner, const std::wstring& text);

}  // namespace qb::ui
