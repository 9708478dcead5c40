// Paths that reach the panel from outside: a second copy's WM_COPYDATA and names dropped
// on the panel. Only what can be a path becomes a button; anything else is ignored.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The longest path Windows can open, in characters.
inline constexpr size_t kMaxPathText = 32767;

// True when text can name a file or folder: not empty, not longer than kMaxPathText, no
// control character, and none of the characters no Windows name may hold (< > " | * ?;
// '?' only in the prefix "\\?\" of a long path).
bool IsPathText(std::wstring_view text);

// The path of a second copy's WM_COPYDATA payload: the path as 8-bit text in code page
// 1251 and its terminating NUL as the last byte, no other NUL. Nothing when the payload
// is not that or the text is no path.
std::optional<std::wstring> ForwardedPath(std::string_view payload);

}  // namespace qb
