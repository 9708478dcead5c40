// Rules of the plug-in host that need no window: which file names the plug-in list may
// hold, and the menu command ids handed out to dynamic menu items.
#pragma once
#include <cstdint>
#include <set>
#include <string_view>

namespace qb {

// A plug-in list entry names a library directly inside the plug-in folder: a bare file
// name, never a path ("..\x.dll", "C:\x.dll", "sub\x.dll" and "\\server\x.dll" are not).
bool IsBarePluginFileName(std::wstring_view name);

// Command ids of menu items made at run time. A menu command reaches its window as the
// low 16 bits of WM_COMMAND's wParam, so every id stays within [first, last] and an id
// is handed out again only after it was given back: ids neither wrap onto the fixed ids
// below first nor collide with each other, however many items come and go.
class CommandIdPool {
public:
    CommandIdPool(uint32_t first, uint32_t last) : next_(first), last_(last) {}
    // The lowest free id; 0 when every id of the range is in use.
    uint32_t Take();
    // An id taken from this pool; anything else is ignored.
    void Give(uint32_t id);
    size_t InUse() const { return inUse_.size(); }

private:
    uint32_t next_;  // lowest id never handed out
    uint32_t last_;
    std::set<uint32_t> given_;  // handed out once and given back
    std::set<uint32_t> inUse_;
};

}  // namespace qb
