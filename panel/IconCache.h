// The icons of the buttons, one per source: a thousand buttons of one program extract its
// icon once and share it; the icon is destroyed with the last button that shows it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace qb {

// What a button's icon is chosen from (the rules of ResolveIcon).
struct IconSource {
    std::wstring Target;
    std::wstring IconFile;
    uint8_t Kind = 0;
    int32_t IconIndex = 0;
};

class CachedIcon {
public:
    CachedIcon(HICON icon, bool shared) : icon_(icon), shared_(shared) {}
    ~CachedIcon();
    CachedIcon(const CachedIcon&) = delete;
    CachedIcon& operator=(const CachedIcon&) = delete;
    HICON Handle() const { return icon_; }

private:
    HICON icon_;
    bool shared_;  // a system or resource icon, never destroyed
};

class IconCache {
public:
    // size: the side in pixels (the icons of one source at two sizes are two icons).
    std::shared_ptr<const CachedIcon> Get(const IconSource& source, int size = 32);
    int Extractions() const { return extractions_; }

private:
    // The file and icon index, and what the fallbacks need when the file gives none; the size.
    using Key = std::tuple<std::wstring, int32_t, std::wstring, bool, int>;
    std::map<Key, std::weak_ptr<const CachedIcon>> icons_;
    int extractions_ = 0;
};

}  // namespace qb
