// The programs' message boxes: every one carries the product's name, as the build sets it,
// as its caption. Errors, notes and questions each have one call.
#pragma once
#include <windows.h>

#include <string>

#ifndef QB_PRODUCT_NAME
#error "QB_PRODUCT_NAME comes from the build (CMakeLists.txt)"
#endif

namespace qb {

// The product's name: the panel's window title and every box's caption.
inline constexpr wchar_t kProductName[] = L"" QB_PRODUCT_NAME;

// A box with the product's name as its caption and the given buttons and icon; its answer.
int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags);

// An error: OK, the error icon, above every window.
void ShowError(HWND owner, const std::wstring& text);
// A question with Yes and No; true for Yes.
bool AskYesNo(HWND owner, const std::wstring& text);

}  // namespace qb
