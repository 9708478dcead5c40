/*
 * Turns a byte payload into a path in two stages: the NUL framing is checked on the raw bytes, the
 * character rules on the decoded text.
 */
#include "forwarded_path.h"

#include "cp1251.h"

namespace qb {

bool IsPathText(std::wstring_view text) {
    if (text.empty() || text.size() > kMaxPathText) return false;
    // The size check above still counts these four characters; taking them off keeps the prefix's
    // own '?' away from the loop.
    if (text.substr(0, 4) == L"\\\\?\\") text.remove_prefix(4);
    for (wchar_t c : text) {
        if (static_cast<unsigned>(c) < 0x20) return false;
        switch (c) {
        case L'<':
        case L'>':
        case L'"':
        case L'|':
        case L'*':
        case L'?':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::optional<std::wstring> ForwardedPath(std::string_view payload) {
    if (payload.empty() || payload.back() != '\0') return std::nullopt;
    payload.remove_suffix(1);
    if (payload.find('\0') != std::string_view::npos) return std::nullopt;
    std::wstring path = FromCp1251(payload);
    if (!IsPathText(path)) return std::nullopt;
    return path;
}

}  // namespace qb
