// Reading what a window holds as text, whole, however long it is.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// The window's text (an edit's contents, a button's caption, a control's hint); empty
// for no window.
std::wstring WindowText(HWND window);

}  // namespace qb
