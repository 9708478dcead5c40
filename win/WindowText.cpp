/*
 * Measures the text first, then copies and trims it.
 */
#include "WindowText.h"

namespace qb {

std::wstring WindowText(HWND window) {
    const int n = ::GetWindowTextLengthW(window);
    if (n <= 0) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), n + 1);
    // The measured length can exceed what is copied; a failed copy gives empty text.
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace qb
