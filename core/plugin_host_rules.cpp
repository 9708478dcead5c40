/*
 * Checks plug-in file names by their characters alone and hands out menu command ids, reusing
 * returned ones first.
 */
#include "plugin_host_rules.h"

namespace qb {

bool IsBarePluginFileName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return false;
    return true;
}

uint32_t CommandIdPool::Take() {
    uint32_t id = 0;
    if (!given_.empty()) {
        // Returned ids all lie below next_, so the smallest of them is the lowest free id.
        id = *given_.begin();
        given_.erase(given_.begin());
    } else if (next_ != 0 && next_ <= last_) {
        // If last_ is the largest 32-bit value, next_ wraps to 0, which the condition above treats
        // as used up.
        id = next_++;
    } else {
        return 0;
    }
    inUse_.insert(id);
    return id;
}

void CommandIdPool::Give(uint32_t id) {
    if (inUse_.erase(id)) given_.insert(id);
}

}  // namespace qb
